#include "text/QVTitleBlock.h"

#include "document/QVDocument.h"
#include "document/QVDocumentInfo.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVGeneratedBlocks.h"
#include "document/QVLayer.h"
#include "foundation/ZQGraphicUtilities.h"
#include "platform/Geometry.h"
#include "platform/SharedState.h"
#include "platform/UndoGuards.h"
#include "shapes/QVLineShape.h"
#include "text/QVDocumentInfoTextField.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace
{

constexpr double kSpacing = QVTitleBlock::Spacing;
// Between a label and its value.
constexpr double kLabelGap = 10;

std::function<QDateTime()> &dateClock()
{
    static std::function<QDateTime()> source;
    return source;
}

std::optional<QLocale> &chosenLocale()
{
    static std::optional<QLocale> chosen;
    return chosen;
}

std::shared_ptr<QVTextfield> textField(const QString &text, double pointSize, qint64 alignment)
{
    return QVTextfield::captionWithText(text, QVTextfield::labelFontOfSize(pointSize), alignment);
}

// Reads the document information through the bottom layer before it belongs to the block.
std::shared_ptr<QVDocumentInfoTextField> infoField(const QString &key, QVLayer *home, double pointSize,
                                                   qint64 alignment)
{
    auto field = QVDocumentInfoTextField::documentInfoTextFieldWithField(key);
    if (home)
        field->setContainer(home);
    field->setUpAsCaption(QVTextfield::labelFontOfSize(pointSize), alignment);
    return field;
}

double width(const QVShape &shape)
{
    return shape.bounds().width();
}

double height(const QVShape &shape)
{
    return shape.bounds().height();
}

// The largest y of the box: its bottom when y grows downward, its top otherwise.
double farY(const QVShape &shape)
{
    return maxY(shape.bounds());
}

// A label and its value on one row whose low edge is at y; the block's width grows to fit.
void placeRow(QVTextfield &label, QVTextfield &value, double y, double &W)
{
    label.centerOnPoint(QPointF(kSpacing, y + height(label) / 2));
    value.centerOnPoint(QPointF(kSpacing + width(label) + kLabelGap, y + height(value) / 2));
    W = std::max(W, maxX(value.bounds()) + 2 * kSpacing);
}

} // namespace

std::shared_ptr<QVShape> QVTitleBlock::newInstance() const
{
    return std::make_shared<QVTitleBlock>();
}

QString QVTitleBlock::dateText()
{
    const QDateTime now = dateClock() ? dateClock()() : QDateTime::currentDateTime();
    return chosenLocale().value_or(QLocale()).toString(now.date(), QLocale::ShortFormat);
}

void QVTitleBlock::setClock(std::function<QDateTime()> source)
{
    dateClock() = std::move(source);
    SharedState::addReset(&dateClock(), [] { dateClock() = nullptr; });
}

void QVTitleBlock::setLocale(std::optional<QLocale> chosen)
{
    chosenLocale() = std::move(chosen);
    SharedState::addReset(&chosenLocale(), [] { chosenLocale().reset(); });
}

QVGroup::ShapeList QVTitleBlock::titleBlockObjectsWithDocument(QVDocument *document)
{
    // The members are new objects of a block not yet built: nothing to undo about them.
    UndoManager *undo = document ? document->undoManager() : nullptr;
    const KeptUndoActionName named(undo);
    const DisabledUndoRegistration quiet(undo);
    QVLayer *home = document ? document->bottomLayer() : nullptr;
    const bool flipped = document && document->world() && document->world()->flip();

    auto show = infoField(QVDocumentInfo::ShowField, home, LargeFontSize, QVTextfield::AlignCenter);
    auto venue = infoField(QVDocumentInfo::VenueField, home, 12, QVTextfield::AlignLeft);
    auto venueLabel = textField(QStringLiteral("Venue:"), 12, QVTextfield::AlignLeft);
    auto designer = infoField(QVDocumentInfo::DesignerField, home, 12, QVTextfield::AlignLeft);
    auto designerLabel = textField(QStringLiteral("Designer:"), 12, QVTextfield::AlignLeft);
    auto date = textField(dateText(), 12, QVTextfield::AlignLeft);
    auto rule = std::make_shared<QVLineShape>();
    rule->initForAlgorithm();

    double W = width(*show) + 2 * kSpacing;
    double H = 0;
    double ruleY = 0;
    if (flipped) {
        // Read from the top down: show, rule, venue, designer, date.
        show->centerOnPoint(QPointF(W / 2, kSpacing + height(*show) / 2));
        placeRow(*venueLabel, *venue, farY(*show) + 2 * kSpacing, W);
        placeRow(*designerLabel, *designer, farY(*venueLabel) + kSpacing, W);
        date->centerOnPoint(QPointF(kSpacing, farY(*designerLabel) + kSpacing + height(*date) / 2));
        W = std::max(W, maxX(date->bounds()) + 2 * kSpacing);
        ruleY = farY(*show) + kSpacing;
        H = farY(*date) + kSpacing;
    } else {
        // Built from the bottom up: date, designer, venue, rule, show.
        date->centerOnPoint(QPointF(kSpacing, kSpacing + height(*date) / 2));
        W = std::max(W, maxX(date->bounds()) + 2 * kSpacing);
        placeRow(*designerLabel, *designer, farY(*date) + kSpacing, W);
        placeRow(*venueLabel, *venue, farY(*designerLabel) + kSpacing, W);
        show->centerOnPoint(QPointF(W / 2, farY(*venue) + 2 * kSpacing + height(*show) / 2));
        ruleY = farY(*venue) + kSpacing;
        H = farY(*show) + kSpacing;
    }
    rule->setStart(QPointF(0, ruleY));
    rule->setEnd(QPointF(W, ruleY));
    auto mainBox = QVShape::rectangleForAlgorithm(QRectF(0, 0, W, H));

    auto light = textField(QStringLiteral("Light"), LargeFontSize, QVTextfield::AlignCenter);
    auto plot = textField(QStringLiteral("Plot"), LargeFontSize, QVTextfield::AlignCenter);
    const double C = width(*light) + 2 * kSpacing;
    const double x = W + C / 2;
    // "Light" above "Plot", meeting at the middle height.
    const double up = flipped ? -1 : 1;
    light->centerOnPoint(QPointF(x, H / 2 + up * height(*light) / 2));
    plot->centerOnPoint(QPointF(x, H / 2 - up * height(*plot) / 2));
    auto sideBox = QVShape::rectangleForAlgorithm(QRectF(W, 0, C, H));

    return ShapeList{mainBox, rule, show, venueLabel, venue, designerLabel, designer, date, sideBox, plot, light};
}

std::shared_ptr<QVTitleBlock> QVTitleBlock::titleBlockWithQVDocument(QVDocument &document)
{
    auto block = std::make_shared<QVTitleBlock>();
    const KeptUndoActionName named(document.undoManager());
    const DisabledUndoRegistration quiet(document.undoManager());
    block->initWithArray(titleBlockObjectsWithDocument(&document));
    block->setBoundsFromObjects();
    const QPointF from = centerOfRect(block->bounds()), to = centerOfRect(document.documentBounds());
    block->offsetLocationByX(to.x() - from.x(), to.y() - from.y());
    return block;
}

void QVTitleBlock::willReplaceObjects()
{
    for (const auto &member : objects())
        member->wasRemoved();
}

void QVTitleBlock::documentInfoChanged()
{
    // A rebuild sets members and bounds, which must not start another one.
    if (_rebuilding)
        return;
    const QScopedValueRollback<bool> rebuilding(_rebuilding, true);
    // Part of whatever changed the information (an edit, a paste): that keeps its name.
    const KeptUndoActionName named(undoManager());
    const QRectF before = bounds();
    const QPointF centre = centerOfRect(before);
    repaint();
    willReplaceObjects();
    setObjects(titleBlockObjectsWithDocument(dynamic_cast<QVDocument *>(qvdocument())));
    // The new members take the block as their container.
    setContainer(container());
    const QPointF now = centerOfRect(bounds());
    offsetLocationByX(centre.x() - now.x(), centre.y() - now.y());
    QVGeneratedBlocks::keepSizeIfPreferred(*this, before);

}

void QVTitleBlock::wasPasted()
{
    QVGroup::wasPasted();
    documentInfoChanged();
}
