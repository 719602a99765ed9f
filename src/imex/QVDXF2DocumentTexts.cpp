// TEXT and MTEXT into text fields, and INSERT into a group holding a fresh copy of its block.
#include "imex/QVDXF2DocumentImporter.h"

#include "database/FieldFormat.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "foundation/ZQGraphicUtilities.h"
#include "platform/PointText.h"
#include "shapes/QVGroup.h"
#include "text/QVTextfield.h"

#include <QLineF>

#include <cmath>
#include <numbers>

namespace
{

// A TEXT or MTEXT field as both start: the alignment is set by the caller, then the font, the
// text, the entity's colour and no fill.
std::shared_ptr<QVTextfield> newTextfield()
{
    auto field = std::make_shared<QVTextfield>();
    field->initForAlgorithm();
    return field;
}

// A flipped page: the group turned its members as an unflipped page would, which turns a text
// field's centre the way the drawing means but its own angle (clockwise on the page either
// way) the wrong way round. Sets back the angle of every text within by twice the turn.
void turnTextsBack(const QVGroup &group, double degrees)
{
    for (const auto &member : group.objects()) {
        if (auto *field = dynamic_cast<QVTextfield *>(member.get()))
            field->setRotation(normalizeDegrees(field->rotation() - 2 * degrees));
        else if (const auto *inner = dynamic_cast<const QVGroup *>(member.get()))
            turnTextsBack(*inner, degrees);
    }
}

// The size at which the label font sets the text nearest to the span's length. Widths grow in
// proportion to the size, but a font is drawn at whole pixels of its device, so whole points on
// a 72-dot one: of the proportional size and the whole sizes about it, the nearest, whole on a
// tie.
double fittedFontSize(const QString &text, double size, double span)
{
    const auto miss = [&text, span](double points) {
        return std::abs(PointText::metrics(QVTextfield::labelFontOfSize(points)).horizontalAdvance(text) -
                        span);
    };
    const double width = PointText::metrics(QVTextfield::labelFontOfSize(size)).horizontalAdvance(text);
    if (!(width > 0))
        return size;
    double best = size * span / width;
    for (const double whole : {std::floor(best), std::ceil(best)})
        if (whole > 0 && miss(whole) <= miss(best))
            best = whole;
    return best;
}

// The direction of the vector in the drawing's degrees, counter-clockwise from its x-axis; none
// for a vector of no length.
std::optional<double> degreesAlong(double dx, double dy)
{
    if (!(dx != 0 || dy != 0) || !std::isfinite(dx) || !std::isfinite(dy))
        return std::nullopt;
    return std::atan2(dy, dx) * 180 / std::numbers::pi;
}

// An MTEXT's own value of the code. Newer drawings follow its pairs with an embedded object
// (code 101) that uses codes 10, 11, 40, 71 and others again for other things: its code 11 is
// the insertion point, not the text's direction.
std::optional<QString> mtextValue(const QVDXFSection &entity, int code)
{
    for (const QVDXFMember &member : entity.objects()) {
        const QVDXFPair *pair = member.pair();
        if (!pair)
            continue;
        if (pair->code() == 101)
            break;
        if (pair->code() == code)
            return pair->value();
    }
    return std::nullopt;
}

} // namespace

void QVDXF2DocumentImporter::turnText(QVTextfield &field, const QPointF &pivot, double degrees) const
{
    // The field lies on no layer yet, so its centre turns as on an unflipped page: on a flipped
    // one the drawing's counter-clockwise is the other sense. Its own angle runs clockwise on
    // the page either way.
    const double turn = normalizeDegrees(degrees);
    field.rotateAboutPoint(pivot, isFlipped() ? turn : normalizeDegrees(-turn));
    field.setRotation(normalizeDegrees(-turn));
}

double QVDXF2DocumentImporter::justifyText(const QVDXFSection &entity, QVTextfield &field,
                                           bool atAlignmentPoint) const
{
    // The alignment now; the offset as a share of the width, known once the text is set.
    switch (dxfInteger(entity.valueForCode(72))) {
    case 0:
        field.setAlignment(QVTextfield::AlignLeft);
        return 0;
    case 1:
        return 0.5;
    case 2:
        field.setAlignment(QVTextfield::AlignRight);
        return 1;
    case 4:
        // A middle text is centred on its alignment point; without one it starts at its point.
        return atAlignmentPoint ? 0.5 : 0;
    default:
        return 0;
    }
}

double QVDXF2DocumentImporter::baselineBelowAlignmentPoint(int justification, int vertical)
{
    // A middle text (72 = 4, whatever code 73 says) has its point halfway up the whole text,
    // from the descenders' foot a third of the height under the baseline to the height over it:
    // a third of the height over the baseline.
    if (justification == 4)
        return 1.0 / 3.0;
    // Bottom: the descenders' foot, a third of the height under the baseline, as CAD programs
    // write it; middle: half the height over it; top: the whole height over it.
    switch (vertical) {
    case 1:
        return -1.0 / 3.0;
    case 2:
        return 0.5;
    case 3:
        return 1;
    default:
        return 0;
    }
}

std::optional<QPointF> QVDXF2DocumentImporter::placeText(const QVDXFSection &entity, QVTextfield &field,
                                                         const QFont &font, const QString &text,
                                                         double height, QPointF point, double share,
                                                         bool atAlignmentPoint, double baselineBelow,
                                                         bool onBaseline) const
{
    field.setFont(font);
    field.setText(text);
    field.setStrokeColor(colorForEntity(entity));
    field.setDrawFill(false);
    const QSizeF size = field.bounds().size();
    QPointF location = point;
    if (atAlignmentPoint) {
        location.rx() -= share * size.width();
        location.ry() -= baselineBelow;
    } else {
        location.rx() += share * size.width();
        point = location;
    }
    // The text is drawn with its baseline above the field's lower edge, by the font's descent
    // and whatever the box has more than the line: the field goes down by that much.
    if (onBaseline)
        location.ry() -= field.baselineAboveFoot();
    if (!isSaneCoordinate(height) || !isSaneCoordinate(location.x()) || !isSaneCoordinate(location.y()))
        return std::nullopt;
    // The field's lower edge on the point on either page: on a flipped one it is measured down
    // by the field's own height, which is more than the font's.
    const QVDocumentWorldSpace *world = delegate() ? delegate()->world() : nullptr;
    field.setLocation(
        QPointF(location.x(), world ? world->flipYifNeeded(location.y(), size.height()) : location.y()));
    return point;
}

bool QVDXF2DocumentImporter::addTextEntity(const QVDXFSection &entity, QVShapeContainer *container,
                                           const CG3df &translate, const CG3df &scale)
{
    const std::optional<QString> text = entity.valueForCode(1);
    const auto x = dxfNumber(entity, 10), y = dxfNumber(entity, 20), height = dxfNumber(entity, 40);
    if (!text || !x || !y || !height)
        return false;
    // An empty text is a text all the same, only one that shows nothing.
    if (text->isEmpty())
        return true;
    const double h = convert(*height, scale.y);
    // A centred, right-aligned or middle text, or one aligned by its bottom, middle or top, is
    // placed from its alignment point (code 11) when it has one: the writer computed code 10,
    // the baseline's start, in its own font, which is not ours (and some writers leave code 10
    // equal to code 11). The point is the text's left end, centre or right end by code 72, and
    // lies on the baseline or off it by code 73 (a middle text's by 72 alone); the glyphs'
    // baseline goes on the baseline.
    const int justification = dxfInteger(entity.valueForCode(72));
    const int vertical = dxfInteger(entity.valueForCode(73));
    const auto alignX = dxfNumber(entity, 11), alignY = dxfNumber(entity, 21);
    const bool atAlignmentPoint = (justification == 1 || justification == 2 || justification == 4 ||
                                   (justification == 0 && vertical >= 1 && vertical <= 3)) &&
                                  alignX && alignY;
    const QPointF at =
        atAlignmentPoint
            ? QPointF(convert(*alignX, scale.x) + translate.x, convert(*alignY, scale.y) + translate.y)
            : QPointF(convert(*x, scale.x) + translate.x, convert(*y, scale.y) + translate.y);
    // An aligned text (72 = 3) runs from code 10 to code 11, its height following its length; a
    // fitted one (72 = 5) at its own height, its characters narrowed or widened to fit. Without
    // a width factor, the font of either takes the size that makes it as long. Its baseline
    // runs that way too: code 50 is optional for them.
    double size = h;
    std::optional<double> degrees = dxfNumber(entity, 50);
    if ((justification == 3 || justification == 5) && alignX && alignY) {
        const QLineF baseline(convert(*x, scale.x), convert(*y, scale.y), convert(*alignX, scale.x),
                              convert(*alignY, scale.y));
        const double span = baseline.length();
        if (isSaneCoordinate(span) && span > 0) {
            size = fittedFontSize(*text, h, span);
            if (!degrees)
                degrees = degreesAlong(baseline.dx(), baseline.dy());
        }
    }
    auto field = newTextfield();
    const auto point =
        placeText(entity, *field, QVTextfield::labelFontOfSize(size), *text, h, at,
                  justifyText(entity, *field, atAlignmentPoint), atAlignmentPoint,
                  atAlignmentPoint ? baselineBelowAlignmentPoint(justification, vertical) * h : 0, true);
    if (!point)
        return false;
    // About the text's point on the page, which on a flipped page is the field's lower corner.
    if (degrees && *degrees != 0)
        turnText(*field, QPointF(point->x(), flipYifNeeded(point->y())), *degrees);
    addShape(field, container);
    return true;
}

bool QVDXF2DocumentImporter::addMTextEntity(const QVDXFSection &entity, QVShapeContainer *container,
                                            const CG3df &translate, const CG3df &scale)
{
    const std::optional<QString> code1 = entity.valueForCode(1);
    if (!code1)
        return false;
    if (code1->isEmpty())
        return true;
    // A text longer than 250 characters is written in chunks: the code-3 values, then code 1.
    const QString formatted = entity.valuesForCode(3).join(QString()) + *code1;
    const std::optional<QString> fontName = fontNameFromMTextString(formatted);
    const QString plain = stripFormatFromMtextString(formatted);
    const auto number = [&entity](int code) { return dxfNumber(mtextValue(entity, code)); };
    const auto x = number(10), y = number(20), height = number(40);
    if (!x || !y || !height)
        return false;
    const double h = convert(*height, scale.y);
    // The attachment point, code 71 (1 to 9, top left when absent or out of range), is the point
    // of the text's box on code 10: rows top, middle and bottom of columns left, centre and
    // right; the column aligns the text too. Code 72 is the drawing direction, which moves
    // nothing here, and the box is the field's one line.
    int attachment = dxfInteger(mtextValue(entity, 71));
    if (attachment < 1 || attachment > 9)
        attachment = 1;
    const int column = (attachment - 1) % 3, row = (attachment - 1) / 3;
    constexpr qint64 alignments[] = {QVTextfield::AlignLeft, QVTextfield::AlignCenter,
                                     QVTextfield::AlignRight};
    auto field = newTextfield();
    field->setAlignment(alignments[column]);
    const auto point = placeText(
        entity, *field,
        FieldFormat::fontWithName(fontName.value_or(QString()), h).value_or(QVTextfield::labelFontOfSize(h)),
        plain, h, QPointF(convert(*x, scale.x) + translate.x, convert(*y, scale.y) + translate.y),
        column / 2.0, true);
    if (!point)
        return false;
    // The box's lower edge is on the point now: it moves down the page by the part of its height
    // above the attachment point (all of it from the top row, half from the middle one), which
    // on a flipped page is towards larger y.
    const double below = (1 - row / 2.0) * field->bounds().height();
    field->offsetLocationByX(0, isFlipped() ? below : -below);
    // Turned about code 10 by code 50, or without it along the text's direction, codes 11 and 21.
    std::optional<double> degrees = number(50);
    if (const auto dx = number(11), dy = number(21); !degrees && dx && dy)
        degrees = degreesAlong(convert(*dx, scale.x), convert(*dy, scale.y));
    if (degrees && *degrees != 0)
        turnText(*field, QPointF(point->x(), flipYifNeeded(point->y())), *degrees);
    addShape(field, container);
    return true;
}

// ---- Block inserts ----

const QVDXFBlock *QVDXF2DocumentImporter::blockNamed(const QString &name)
{
    if (!blocks())
        return nullptr;
    if (!_blocksByName) {
        _blocksByName.emplace();
        for (const QVDXFMember &member : blocks()->objects()) {
            auto *block = dynamic_cast<const QVDXFBlock *>(member.section());
            // The first of a name wins, as the search in order finds it.
            if (block && !_blocksByName->contains(block->name().toCaseFolded()))
                _blocksByName->insert(block->name().toCaseFolded(), block);
        }
    }
    return _blocksByName->value(name.toCaseFolded());
}

void QVDXF2DocumentImporter::refuseInsert(const QString &message)
{
    ++_incomplete;
    tell(message);
}

bool QVDXF2DocumentImporter::addInsertEntity(const QVDXFSection &entity, QVShapeContainer *container,
                                             const CG3df &translate, const CG3df &scale, double)
{
    const std::optional<QString> name = entity.valueForCode(2);
    const auto x = dxfNumber(entity, 10), y = dxfNumber(entity, 20);
    if (!name || !x || !y)
        return false;
    const QVDXFBlock *block = blockNamed(*name);
    if (!block)
        return true;
    if (std::find(_blocksInUse.begin(), _blocksInUse.end(), block) != _blocksInUse.end()) {
        refuseInsert(SelfInsertMessage.arg(*name));
        return true;
    }
    if (_blocksInUse.size() >= std::size_t(MaximumInsertDepth)) {
        refuseInsert(InsertDepthMessage.arg(*name));
        return true;
    }
    if (_blockEntities >= _maximumBlockEntities) {
        ++_incomplete;
        return true;
    }
    const CG3df factors{dxfNumber(entity, 41).value_or(1), dxfNumber(entity, 42).value_or(1),
                        dxfNumber(entity, 43).value_or(1)};
    const CG3df blockScale{scale.x * factors.x, scale.y * factors.y, scale.z * factors.z};
    const CG3df blockTranslate{-convert(dxfNumber(*block, 10).value_or(0), blockScale.x),
                               -convert(dxfNumber(*block, 20).value_or(0), blockScale.y),
                               -convert(dxfNumber(*block, 30).value_or(0), blockScale.z)};
    const QPointF at(translate.x + convert(*x, scale.x), translate.y + convert(*y, scale.y));
    // The block's entities are converted where the insert puts them, its base point on the
    // insertion point: no group is moved afterwards, which in blocks nested n deep moved every
    // shape n times. Only a turn moves them.
    const CG3df walkTranslate{at.x() + blockTranslate.x, at.y() + blockTranslate.y, blockTranslate.z};
    if (!isSaneCoordinate(at.x()) || !isSaneCoordinate(at.y()) || !isSaneCoordinate(walkTranslate.x) ||
        !isSaneCoordinate(walkTranslate.y) || !isSaneCoordinate(walkTranslate.z))
        return false;
    // Only the insert's own rotation: the group of an enclosing insert is turned afterwards and
    // turns this one with it.
    const std::optional<double> turn = dxfNumber(entity, 50);
    const double degrees = turn ? normalizeDegrees(-*turn) : 0;

    auto group = std::make_shared<QVGroup>();
    group->initForAlgorithm();
    {
        // Restored however the walk ends.
        struct InUse {
            std::vector<const QVDXFBlock *> &blocks;
            ~InUse() { blocks.pop_back(); }
        } inUse{_blocksInUse};
        _blocksInUse.push_back(block);
        const int importedBefore = importedSoFar();
        try {
            importEntities(block->entities(), walkTranslate, blockScale, degrees, group.get());
        } catch (const std::exception &) {
            // The conversion stops and the group is dropped: what its walk made never lands.
            _incomplete += importedSoFar() - importedBefore;
            throw;
        }
    }
    // Complete now: its outline is built once, from its members as they stand.
    group->setBoundsFromMembers();
    const QVDocumentWorldSpace *world = delegate() ? delegate()->world() : nullptr;
    if (degrees != 0 && world && world->flip()) {
        group->rotateAboutPoint(QPointF(at.x(), world->flipY(at.y())), normalizeDegrees(-degrees));
        turnTextsBack(*group, normalizeDegrees(-degrees));
    } else if (degrees != 0) {
        group->rotateAboutPoint(at, degrees);
    }
    addShape(group, container);
    return true;
}
