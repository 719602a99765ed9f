/*
 * Builds free-standing plan shapes for a group summary or a text and puts them on the clipboard as
 * one archive. The shared options decide between the mapped graphic and the list; each form has a
 * method that builds its shapes and one that hands them to putShapesOnPasteboard, where the text
 * area ends up too. Both builders hold undo registration off while they work and give their labels
 * the document's current layer as container. A label needs its text before it is placed, and must
 * be placed before its bounds are read.
 */
#include "reports/QVGraphicCreationUtilities.h"

#include "canvas/QVSelectionManager.h"
#include "document/QVClipFormat.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "platform/Geometry.h"
#include "platform/StyledText.h"
#include "platform/UndoGuards.h"
#include "platform/UserDefaults.h"
#include "reports/QVGroupSummaryBlockOptions.h"
#include "reports/QVGroupSummaryChannelLocation.h"
#include "reports/QVGroupSummaryEntry.h"
#include "text/QVChannelTextField.h"
#include "text/QVTextarea.h"
#include "text/QVTextfield.h"
#include "text/QVValueTextField.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cmath>

namespace
{
// The label's box grown to its text, then its reference point (left edge, centre or right edge
// at mid height, by the alignment) on the point.
void place(QVTextfield &field, const QPointF &at)
{
    // The box has to fit the text first, since the reference point on its edge or centre depends
    // on the width.
    field.updateDrawPoint();
    field.centerOnPoint(at);
}

// For wording tied to no channel: the purposes, and the mapped graphic's title in console mode.
// The caller still has to place the label.
std::shared_ptr<QVTextfield> textLabel(const QString &text, qint64 alignment, QVLayer *layer)
{
    auto field = std::make_shared<QVTextfield>();
    field->initForAlgorithm();
    field->setContainer(layer);
    field->setAlignment(alignment);
    field->setText(text);
    return field;
}

// The text is what the label shows and the channel is what it is tied to. They differ for a title,
// which shows the group's name but carries the string of all its channels.
std::shared_ptr<QVChannelTextField> channelLabel(const QString &text, const QString &channel, qint64 alignment,
                                                 bool consoleMode, QVLayer *layer)
{
    auto field = std::make_shared<QVChannelTextField>();
    field->initForAlgorithm();
    field->setContainer(layer);
    field->setAlignment(alignment);
    field->setChannelString(channel);
    field->setConsoleMode(consoleMode);
    field->setText(text);
    return field;
}

// A whole number, as the list's running coordinates are kept.
double wholePart(double value)
{
    // Truncates toward zero, so 24.6 becomes 24 and -2.5 becomes -2. NaN or infinity becomes 0,
    // which keeps one bad width or spacing from spoiling every position after it.
    return std::isfinite(value) ? std::trunc(value) : 0.0;
}
} // namespace

bool QVGraphicCreationUtilities::copyGroupSummaryBlockWithQVDocument(QVDocument &document,
                                                                     const QVGroupSummaryEntry &group)
{
    // The shared instance is null before the first copy and again once its panel has closed, so it
    // may have to be made here.
    QVGroupSummaryBlockOptions *options = QVGroupSummaryBlockOptions::sharedGroupSummaryBlockOptions();
    if (!options)
        options = QVGroupSummaryBlockOptions::createSharedSummaryBockOptions();
    // Set before the copy type is looked at, so it takes effect even when the method then returns
    // false for text.
    UserDefaults::standard().setBool(false, QVValueTextField::IncrementPastedKey);
    if (!options || options->copyText())
        return false;
    // A stored copy type that is neither text nor mapped graphic, even an unknown number, gives
    // the list.
    if (options->copyMappedGraphic())
        copyMappedGraphicWithQVDocument(document, group, *options);
    else
        copyGraphicListWithQVDocument(document, group, *options);
    return true;
}

QList<std::shared_ptr<QVShape>>
QVGraphicCreationUtilities::mappedGraphicShapes(QVDocument &document, const QVGroupSummaryEntry &group,
                                                const QVGroupSummaryBlockOptions &options)
{
    QVLayerManager *layers = document.layerManager().get();
    const QVDocumentWorldSpace *world = document.world();
    if (!layers || !world)
        return {};
    // The options serve here as the location options too: they decide whether a channel yields its
    // first instrument, the area of them all, or one location per instrument.
    const auto locations = group.arrayOfPointsForChannelsWithProvider(*layers, options);
    if (locations.isEmpty())
        return {};
    // The stage stays in plot coordinates while the outline starts at the origin, so the two
    // differ in both place and scale.
    const QRectF stage = world->rectWithSL(options.slString(), options.srString(), options.dsString(),
                                           options.usString());
    // With a graphic size of 100 and the width fixed, a stage of 400 by 200 gives an outline of
    // 100 by 50.
    const QRectF outline = options.graphicOutlineForSize(stage.size());
    // Written as a negated test so that a NaN side is turned away as well as a zero or negative
    // one.
    if (!(outline.width() > 0 && outline.height() > 0))
        return {};

    // New objects of a block not in the plot: nothing of their making is the plot's to undo.
    const DisabledUndoRegistration quiet(document.undoManager());
    QVLayer *layer = document.currentLayer();
    QList<std::shared_ptr<QVShape>> shapes;
    // The outline comes first in the list, then the title, then the channel labels.
    shapes << QVShape::rectangleForAlgorithm(outline);

    std::shared_ptr<QVTextfield> title;
    if (options.createInConsoleMode())
        title = textLabel(group.group(), QVTextfield::AlignCenter, layer);
    else
        title = channelLabel(group.group(), group.allChannelString(), QVTextfield::AlignCenter, false, layer);
    // Centred 10 units beyond the outline's far y edge: for an outline of 100 by 50 the title's
    // middle is at (50, 60).
    place(*title, QPointF(outline.x() + outline.width() * 0.5, outline.y() + outline.height() + 10));
    shapes << title;

    // Walked backwards, so the group's first location becomes the last shape in the list.
    for (auto it = locations.crbegin(); it != locations.crend(); ++it) {
        const QVGroupSummaryChannelLocation &location = **it;
        const QPointF at = QVShape::scalePoint(location.locationPoint(), stage, outline);
        // The text runs inwards from the point near either side. On an outline 100 wide, a point
        // left of 33.3 has its label's left edge on it, one left of 66.7 the centre, and the rest
        // the right edge.
        const qint64 alignment = at.x() < outline.x() + 0.333 * outline.width()   ? QVTextfield::AlignLeft
                                 : at.x() < outline.x() + 0.667 * outline.width() ? QVTextfield::AlignCenter
                                                                                  : QVTextfield::AlignRight;
        // The label carries its channel as well as showing it, so that it works as a channel
        // label once pasted.
        auto label = channelLabel(location.channel(), location.channel(), alignment, options.createInConsoleMode(),
                                  layer);
        place(*label, at);
        shapes << label;
    }
    return shapes;
}

void QVGraphicCreationUtilities::copyMappedGraphicWithQVDocument(QVDocument &document,
                                                                 const QVGroupSummaryEntry &group,
                                                                 const QVGroupSummaryBlockOptions &options)
{
    const QList<std::shared_ptr<QVShape>> shapes = mappedGraphicShapes(document, group, options);
    // With nothing to show, the clipboard keeps what it already holds.
    if (!shapes.isEmpty())
        putShapesOnPasteboard(shapes);
}

QList<std::shared_ptr<QVShape>>
QVGraphicCreationUtilities::graphicListShapes(QVDocument &document, const QVGroupSummaryEntry &group,
                                              const QVGroupSummaryBlockOptions &options)
{
    const DisabledUndoRegistration quiet(document.undoManager());
    QVLayer *layer = document.currentLayer();
    const QList<QVUseSummaryEntryRef> uses = group.useEntryArray();
    QList<std::shared_ptr<QVShape>> shapes;

    // Made first so that it leads the list, but placed last, because its height is known only
    // after the rows are laid out.
    auto title = channelLabel(group.group(), group.allChannelString(), QVTextfield::AlignLeft, false, layer);
    shapes << title;

    double y = 0;
    // Rows are built from the last purpose to the first while y grows. With three purposes and a
    // spacing of 16 they stand at 0 (third), 16 (second) and 32 (first), with the title at 48.
    for (auto it = uses.crbegin(); it != uses.crend(); ++it) {
        const QVUseSummaryEntry &use = **it;
        double x = 0;
        for (const QString &channel : use.channelEntries()) {
            auto label = channelLabel(channel, channel, QVTextfield::AlignLeft, false, layer);
            place(*label, QPointF(x, y));
            shapes << label;
            // Read after placing, when the box fits the text and stands at its final x. A box from
            // 0 to 20.6 with a spacing of 4 starts the next label at 24.
            const QRectF box = label->bounds();
            x = wholePart(box.x() + box.width() + options.listXSpacing());
        }
        // The purpose follows the row's last channel label; in a row without channels it starts at
        // 0.
        auto purpose = textLabel(use.use(), QVTextfield::AlignLeft, layer);
        place(*purpose, QPointF(x, y));
        shapes << purpose;
        y = wholePart(y + options.listYSpacing());
    }
    // The group's label goes one line spacing above the last purpose, whatever the spacing.
    place(*title, QPointF(0, y));
    return shapes;
}

void QVGraphicCreationUtilities::copyGraphicListWithQVDocument(QVDocument &document, const QVGroupSummaryEntry &group,
                                                               const QVGroupSummaryBlockOptions &options)
{
    // No check for an empty list is needed: the title is there even when the group has no
    // purposes.
    putShapesOnPasteboard(graphicListShapes(document, group, options));
}

void QVGraphicCreationUtilities::copyStyledTextAreaWithString(const QString &text)
{
    auto area = std::make_shared<QVTextarea>();
    area->initForAlgorithm();
    area->setText(StyledText(text));
    // The size is fixed, whatever the length of the text.
    area->setSize(QSizeF(100, 100));
    putShapesOnPasteboard({area});
}

bool QVGraphicCreationUtilities::putShapesOnPasteboard(const QList<std::shared_ptr<QVShape>> &shapes)
{
    // Archived before the clipboard is touched, so a failure leaves the clipboard's content as it
    // was.
    const std::optional<QByteArray> archive = QVSelectionManager::archivedShapes(shapes);
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!archive || !clipboard)
        return false;
    auto *data = new QMimeData;
    data->setData(QVClipFormat::ShapesType, *archive);
    // The clipboard takes ownership of the data, so it must not be deleted here.
    clipboard->setMimeData(data);
    return true;
}
