/*
 * Converts between a display layout in XML and the document's channel fields, lines and text
 * fields. Import turns the box and graphic elements into shapes, collects them in a list, adds
 * them to the current layer as one group and then reports how many elements it left out. Export
 * gathers the shapes of all layers, measures their common extent and writes each position relative
 * to that extent's top left corner, moved out by a margin. Both directions share the tags and the
 * kind codes that tell a line from a text.
 */
#include "imex/QVDisplayConfigImEx.h"

#include "imex/QVExchangeImporters.h"

#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQReplacedNumbersReport.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQXMLObject.h"
#include "platform/UndoGuards.h"
#include "shapes/QVLineShape.h"
#include "text/QVChannelTextField.h"
#include "text/QVTextfield.h"

#include <QFileInfo>

#include <cmath>
#include <limits>

namespace
{

// A number of the file: single precision as the console writes it, a missing one 0.
double number(const ZQXMLObject &element, const QString &tag)
{
    const ZQXMLObjectPtr child = element.childWithIdent(tag);
    return child ? double(child->floatData()) : 0;
}

// The limit itself is accepted on either side of zero; infinities and NaN fail.
bool inRange(double value)
{
    return std::isfinite(value) && std::abs(value) <= QVExchangeImporters::MaximumCoordinate;
}

QString text(const ZQXMLObject &element, const QString &tag)
{
    // A missing element and one without data both come out as an empty string.
    const ZQXMLObjectPtr child = element.childWithIdent(tag);
    return child ? child->data().value_or(QString()) : QString();
}

// The objects of a class on every layer, shown or not, members of groups included.
QVShapeList objectsOnEveryLayer(const QVLayerManager &layers, const QVShapeClass &shapeClass, bool exactly)
{
    // With exactly set, the class itself is asked for, so that an object of a derived class is not
    // also written as a plain line or text.
    QVShapeList list;
    for (const QVLayerRef &layer : layers.layers()) {
        if (exactly)
            QVLayer::addObjectsIfEqualsClass(shapeClass, layer->objects(), list);
        else
            QVLayer::addObjectsWithClass(shapeClass, layer->objects(), list);
    }
    return list;
}

} // namespace

void QVDisplayConfigImEx::importDisplayConfigFromFile(const QString &path)
{
    // Numbers the reader could not keep are told once, with the file's name.
    ZQReplacedNumbersReport numbers(QFileInfo(path).fileName());
    // A null root ends the import here, before the document is touched.
    if (const ZQXMLObjectPtr root =
            QVExchangeImporters::rootFromFile(path, RootTag, InvalidFileMessage, WrongRootMessage, numbers))
        importDisplayConfigFromRoot(*root);
}

void QVDisplayConfigImEx::importDisplayConfigFromRoot(const ZQXMLObject &root)
{
    // The count is a member, so it starts anew for each import; otherwise a second import would
    // report the first one's elements again.
    _outOfRange = 0;
    QVLayer *layer = _document->currentLayer();
    if (!layer) {
        ZQStatusReporter::reportStatus(NoLayerMessage, 1);
        return;
    }
    // Built first and added in one undo step, so that a file with none adds no empty step.
    QVShapeList added;

    const QString boxesQuery = QStringLiteral("<%1><%2><%3>").arg(RootTag, ChannelBoxesTag, ChannelBoxTag);
    for (const ZQXMLObjectPtr &box : root.allForQuery(boxesQuery)) {
        // A missing child reads as 0 and so passes the range check: a box is dropped for a number
        // that is too large or not finite, not for one that is left out.
        const double x = number(*box, XTag), y = number(*box, YTag);
        const double w = number(*box, WidthTag), h = number(*box, HeightTag);
        if (!inRange(x) || !inRange(y) || !inRange(w) || !inRange(h)) {
            ++_outOfRange;
            continue;
        }
        const QString channel = text(*box, ChannelTag);
        auto field = std::make_shared<QVChannelTextField>();
        field->initForAlgorithm();
        field->setAlignment(QVTextfield::AlignLeft);
        field->setText(channel);
        // The field shows the channel as its text as well, but export reads this string and not
        // the text.
        field->setChannelString(channel);
        field->setConsoleMode(true);
        field->setLocation(QPointF(x, y));
        field->setSize(QSizeF(w, h));
        // The returned point is not needed here, as a box is placed by its location, unlike the
        // texts below.
        field->findDrawPoint();
        added.append(field);
    }

    const QString graphicsQuery = QStringLiteral("<%1><%2><%3>").arg(RootTag, GraphicsTag, GraphicTag);
    // Counts graphics without a kind, of an unknown kind, or of the text kind without a text
    // element. Those with bad coordinates go into _outOfRange instead, and each count has its own
    // message.
    int skipped = 0;
    for (const ZQXMLObjectPtr &graphic : root.allForQuery(graphicsQuery)) {
        const ZQXMLObjectPtr kind = graphic->childWithIdent(KindTag);
        if (!kind) {
            ++skipped;
            continue;
        }
        const double x = number(*graphic, XTag), y = number(*graphic, YTag);
        if (kind->intData() == LineKind) {
            const double ex = number(*graphic, EndXTag), ey = number(*graphic, EndYTag);
            if (!inRange(x) || !inRange(y) || !inRange(ex) || !inRange(ey)) {
                ++_outOfRange;
                continue;
            }
            auto line = std::make_shared<QVLineShape>();
            line->initForAlgorithm();
            line->setStart(QPointF(x, y));
            line->setEnd(QPointF(ex, ey));
            added.append(line);
        } else if (kind->intData() == TextKind) {
            const ZQXMLObjectPtr string = graphic->childWithIdent(TextTag);
            // A missing element skips the graphic, while one that is there without data still
            // gives a field with empty text.
            if (!string) {
                ++skipped;
                continue;
            }
            if (!inRange(x) || !inRange(y)) {
                ++_outOfRange;
                continue;
            }
            auto field = std::make_shared<QVTextfield>();
            field->initForAlgorithm();
            field->setAlignment(QVTextfield::AlignLeft);
            field->setDefaultFontOfSize(TextFontSize);
            field->setText(string->data().value_or(QString()));
            field->setDrawFill(false);
            // The file places a text by its draw point, not by its location. The field is
            // therefore measured where it stands, with font and text already set, and moved by the
            // difference: a draw point of (2, 10) and a wanted (50, 30) give a move of (48, 20).
            const QPointF drawPoint = field->findDrawPoint();
            field->offsetLocationByX(x - drawPoint.x(), y - drawPoint.y());
            added.append(field);
        } else {
            ++skipped;
        }
    }
    if (!added.isEmpty()) {
        const UndoGroup group(_document->undoManager());
        for (const std::shared_ptr<QVShape> &shape : std::as_const(added))
            layer->addObject(shape);
    }
    // Elements left out do not stop the import; the others are in the layer by now.
    if (_outOfRange > 0)
        ZQStatusReporter::reportStatus(OutOfRangeMessage.arg(_outOfRange), 1);
    if (skipped > 0)
        ZQStatusReporter::reportStatus(SkippedGraphicsMessage.arg(skipped), 1);
    // Reached even if nothing was added, but not when there is no current layer.
    _document->setDocumentSizeToMatchContents();
}

ZQXMLObjectPtr QVDisplayConfigImEx::xmlObject() const
{
    const QVLayerManager &layers = *_document->layerManager();
    const QVShapeList boxes = objectsOnEveryLayer(layers, QVShapeClass::of<QVChannelTextField>(), false);
    const QVShapeList lines = objectsOnEveryLayer(layers, QVShapeClass::of<QVLineShape>(), true);
    const QVShapeList texts = objectsOnEveryLayer(layers, QVShapeClass::of<QVTextfield>(), true);

    // The extents of the objects alone: seeded with the page, objects beyond it came out at
    // negative places and an empty plot gave a negative height.
    constexpr double none = std::numeric_limits<double>::infinity();
    // The minima start at plus infinity and the maximum at minus infinity, so the first object
    // sets all three. With no objects maxY stays below minY, which is how the empty case is
    // recognised further down. No right edge is kept, as just a height is written.
    double minX = none, minY = none, maxY = -none;
    const auto extend = [&](double left, double top, double bottom) {
        minX = std::min(minX, left);
        minY = std::min(minY, top);
        maxY = std::max(maxY, bottom);
    };
    for (const QVShapeRef &box : boxes)
        extend(box->location().x(), box->location().y(), box->location().y() + box->size().height());
    for (const QVShapeRef &shape : lines) {
        const auto &line = static_cast<const QVLineShape &>(*shape);
        // A line may run in any direction, so both ends are taken, each as a point without height.
        for (const QPointF &point : {line.start(), line.end()})
            extend(point.x(), point.y(), point.y());
    }
    for (const QVShapeRef &shape : texts) {
        const QPointF draw = static_cast<const QVTextfield &>(*shape).drawPoint();
        // A fixed allowance around the draw point, not the text's measured size: a draw point of
        // (100, 50) counts as left 98, top 48 and bottom 60.
        extend(draw.x() - 2, draw.y() - 2, draw.y() + 10);
    }
    double height = 0;
    if (maxY >= minY) {
        minX -= Margin;
        minY -= Margin;
        // minY has already moved up by the margin, so this adds the second one, below the objects.
        // Objects from 20 to 120 give 100 plus two margins.
        height = maxY - minY + Margin;
    } else {
        // The infinities must not get into the shift; the height stays 0.
        minX = minY = 0;
    }
    // Subtracted from each position written below, which puts the leftmost and topmost edges
    // exactly one margin from zero.
    const QPointF shift(minX, minY);

    ZQXMLObjectPtr root = ZQXMLObject::objectWithIdent(RootTag);
    // These two and the name do not depend on the document's objects, and
    // importDisplayConfigFromRoot reads none of them.
    root->addChildWithIdent(ChmTag, ChmValue);
    root->addChildWithIdent(WchTag, WchValue);
    root->addChildWithIdent(NameTag, ExportedName);
    const ZQXMLObjectPtr boxesElement = root->addChildWithIdent(ChannelBoxesTag);
    for (const QVShapeRef &shape : boxes) {
        const auto &box = static_cast<const QVChannelTextField &>(*shape);
        const ZQXMLObjectPtr element = boxesElement->addChildWithIdent(ChannelBoxTag);
        const QPointF at = box.location() - shift;
        element->addChildWithIdent(XTag, at.x());
        element->addChildWithIdent(YTag, at.y());
        element->addChildWithIdent(WidthTag, box.size().width());
        element->addChildWithIdent(HeightTag, box.size().height());
        // Import uses this one string for both the channel and the shown text.
        element->addChildWithIdent(ChannelTag, box.channelString().value_or(QString()));
    }
    // In spite of the tag, the extent behind this height takes in lines and texts as well as
    // boxes.
    root->addChildWithIdent(ChannelBoxHeightTag, height);
    const ZQXMLObjectPtr graphicsElement = root->addChildWithIdent(GraphicsTag);
    // All lines are written before all texts, whatever their order in the layers.
    for (const QVShapeRef &shape : lines) {
        const auto &line = static_cast<const QVLineShape &>(*shape);
        const ZQXMLObjectPtr element = graphicsElement->addChildWithIdent(GraphicTag);
        const QPointF start = line.start() - shift, end = line.end() - shift;
        element->addChildWithIdent(XTag, start.x());
        element->addChildWithIdent(YTag, start.y());
        element->addChildWithIdent(EndXTag, end.x());
        element->addChildWithIdent(EndYTag, end.y());
        // Import reads this number to choose between the end point and the text element.
        element->addChildWithIdent(KindTag, qint32(LineKind));
    }
    for (const QVShapeRef &shape : texts) {
        const auto &field = static_cast<const QVTextfield &>(*shape);
        const ZQXMLObjectPtr element = graphicsElement->addChildWithIdent(GraphicTag);
        // The draw point is written because import places a text by it, so a text comes back at
        // the same place apart from the shift.
        const QPointF draw = field.drawPoint() - shift;
        element->addChildWithIdent(XTag, draw.x());
        element->addChildWithIdent(YTag, draw.y());
        element->addChildWithIdent(TextTag, field.text().value_or(QString()));
        element->addChildWithIdent(KindTag, qint32(TextKind));
    }
    return root;
}

bool QVDisplayConfigImEx::exportDisplayConfigToFile(const QString &path) const
{
    // The tree is built whole before the write, whose result is passed on to the caller; no
    // message is reported here.
    return xmlObject()->writeToFile(path, std::nullopt);
}
