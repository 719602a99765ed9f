// Dimension chains, connection drawings and length labels for the selected instruments.

#include "canvas/QVSelectionManager.h"

#include "canvas/QVSelectionViewHost.h"
#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "foundation/ZQSystemLog.h"
#include "inspector/QVInspector.h"
#include "instruments/QVBasicLightSortSpecifier.h"
#include "instruments/QVLight.h"
#include "platform/Color.h"
#include "platform/UndoGuards.h"
#include "shapes/QVGroup.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVOvalShape.h"
#include "text/QVDimensionLine.h"

#include <cmath>
#include <exception>

namespace
{

// Anchors within this many points of the first one's x (or y) are straightened onto it.
constexpr double kAnchorSnap = 2;
// Stubs end this far short of the junction on the bus.
constexpr double kStubLength = 9;
// Width and height of the dot drawn at each junction of a connection.
constexpr double kDotSize = 2;

// Two parallel lists: anchors.at(i) belongs to lights.at(i). An empty rig means that the command
// does nothing, which callers detect by counting anchors.
struct RigAnchors {
    QList<std::shared_ptr<QVShape>> lights;
    QList<QPointF> anchors;
};

// The selected instruments sorted along the rig with their anchor points; empty when the
// command has nothing to do.
RigAnchors sortedAnchors(const QVSelectionManager &manager, const QString &ifKey)
{
    RigAnchors rig;
    const QVSelectionViewHost *view = manager.currentView();
    // A section view works in its own section layer.
    const bool section =
        view && (view->isSectionView() || dynamic_cast<const QVSectionLayer *>(view->currentLayer()));
    // Counts selected objects, not instruments: a single selected group counts as one, however
    // many instruments it holds, and gives an empty rig.
    if (manager.selection().size() < 2 || section)
        return rig;
    QVShapeList lights;
    // Instruments inside selected groups count at any depth.
    QVLayer::addLightsToList(lights, manager.selection(), ifKey, false, 0);
    if (lights.size() < 2)
        return rig;

    QVShapeList positions;
    if (const auto *document = dynamic_cast<const QVDocument *>(manager.document()))
        if (document->layerManager())
            document->layerManager()->addPositionsToList(positions, false);
    // Holds plain pointers into positions, so that list has to stay alive until the sort below has
    // finished. Without a document or layer manager the order is simply empty.
    QList<const QVShape *> order;
    order.reserve(positions.size());
    for (const auto &position : positions)
        order.append(position.get());
    sortLightsWithContext(lights, QVBasicLightSortSpecifier::specifierWithPositions(order));

    // Entries that are not QVLight are dropped here, which is what later allows the static_cast to
    // QVLight in sharedWiringValue and createConnection.
    for (const auto &light : lights)
        if (dynamic_cast<const QVLight *>(light.get()))
            rig.lights.append(light);
    // Returns a fresh empty rig because this one may already hold a single light with no anchor to
    // match it.
    if (rig.lights.size() < 2)
        return {};
    for (const auto &light : rig.lights) {
        // With the first anchor at (100, 50), a light at (101.5, 51) becomes (100, 51): x is
        // within 2, so y is not looked at. A light at (103, 51) misses on x and becomes (103, 50).
        // A difference of exactly 2 still snaps. The lights themselves are not moved, only the
        // copied points.
        QPointF anchor = light->location();
        if (!rig.anchors.isEmpty()) {
            const QPointF first = rig.anchors.first();
            // One coordinate at most, x first, always against the first anchor.
            if (std::fabs(anchor.x() - first.x()) <= kAnchorSnap)
                anchor.setX(first.x());
            else if (std::fabs(anchor.y() - first.y()) <= kAnchorSnap)
                anchor.setY(first.y());
        }
        rig.anchors.append(anchor);
    }
    return rig;
}

QVLayer *targetLayer(const QVSelectionManager &manager)
{
    // A current view decides on its own: even if it has no layer, the document is not asked.
    // Callers must therefore handle null.
    if (const QVSelectionViewHost *view = manager.currentView())
        return view->currentLayer();
    const auto *document = dynamic_cast<const QVDocument *>(manager.document());
    return document ? document->currentLayer() : nullptr;
}

bool viewIsFlipped(const QVSelectionManager &manager)
{
    return manager.currentView() && manager.currentView()->isFlipped();
}

std::shared_ptr<QVLineShape> newLine(const QPointF &start, const QPointF &end)
{
    // The line belongs to no container yet; the caller adds it to one.
    auto line = std::make_shared<QVLineShape>();
    line->initForAlgorithm();
    line->setStart(start);
    line->setEnd(end);
    line->setLineStyle(0);
    line->setStrokeWidth(1);
    return line;
}

// The first non-empty value along the rig, else the last empty one; none when an instrument
// has no value at all for the key before a non-empty one is found.
std::optional<QString> sharedWiringValue(const QList<std::shared_ptr<QVShape>> &lights, const QString &key)
{
    std::optional<QString> found;
    for (const auto &object : lights) {
        const QString value = static_cast<const QVLight &>(*object).infoForKey(key);
        // Null and empty are told apart. The values "", "12", null give "12", because the walk
        // stops before the null; "", null gives none; "", "" gives the empty string.
        if (value.isNull())
            return std::nullopt;
        found = value;
        if (!value.isEmpty())
            break;
    }
    return found;
}

} // namespace

void QVSelectionManager::createDimensions()
{
    const RigAnchors rig = sortedAnchors(*this, QVLightRole::HangKey);
    QVLayer *layer = targetLayer(*this);
    // Checked before anything is created, so with too few anchors or no layer the plot stays
    // untouched.
    if (rig.anchors.size() < 2 || !layer)
        return;
    const QPointF offset = QVInspector::offsetWithFlip(viewIsFlipped(*this));
    // One line for each pair of neighbours in sorted order: four instruments give three dimension
    // lines. Both ends move by the same offset, so the chain runs beside the instruments and keeps
    // the measured distances.
    for (qsizetype i = 1; i < rig.anchors.size(); ++i) {
        auto line = std::make_shared<QVDimensionLine>();
        line->initForAlgorithm();
        layer->addObject(line);
        line->setStart(rig.anchors.at(i - 1) + offset);
        line->setEnd(rig.anchors.at(i) + offset);
        line->setLineStyle(5);
        line->setStrokeWidth(0.5);
        // The label is created after both ends are set, when the line has its final length.
        line->createLengthLabel();
        line->repaint();
    }
}

void QVSelectionManager::createConnection(bool copyWiring)
{
    const RigAnchors rig = sortedAnchors(*this, QString());
    QVLayer *layer = targetLayer(*this);
    if (rig.anchors.size() < 2 || !layer)
        return;
    const bool flipped = viewIsFlipped(*this);
    const QPointF stubOffset = QVInspector::deltaOffset(-kStubLength, flipped);
    const QPointF junctionOffset = QVInspector::offsetWithFlip(flipped);

    auto group = std::make_shared<QVGroup>();
    group->initForAlgorithm();
    // Each anchor adds two objects to the group: a stub from near the instrument to its junction,
    // and a dot on that junction.
    for (const QPointF &anchor : rig.anchors) {
        const QPointF junction = anchor + junctionOffset;
        group->addObject(newLine(anchor + stubOffset, junction));
        auto dot = std::make_shared<QVOvalShape>();
        dot->initForAlgorithm();
        // Stepping back by half the dot size centres it: for a junction at (50, 80) the location
        // is (49, 79), and a 2 by 2 box laid from there has the junction in its middle.
        dot->setLocation(junction - QPointF(kDotSize / 2, kDotSize / 2));
        dot->setSize(QSizeF(kDotSize, kDotSize));
        dot->setDrawFill(true);
        dot->setFillColor(Color::blackColor());
        group->addObject(dot);
    }
    // The bus is a single straight line from the first junction to the last, which is why anchors
    // nearly in line are snapped beforehand.
    group->addObject(newLine(rig.anchors.first() + junctionOffset, rig.anchors.last() + junctionOffset));
    layer->addObject(group);
    // The bounds are worked out once the stubs, dots and bus are all in the group.
    group->setBoundsFromObjects();

    if (!copyWiring)
        return;
    // Each key is settled separately, so a key without a shared value is skipped while the others
    // are still copied.
    for (const QString &key : {QVLight::ChannelKey, QVLight::DimmerKey, QVLight::CircuitKey}) {
        const std::optional<QString> value = sharedWiringValue(rig.lights, key);
        if (!value)
            continue;
        // The value goes to each light of the rig, replacing a different one: channels "5", "7",
        // "" all become "5".
        for (const auto &light : rig.lights)
            static_cast<QVLight &>(*light).setInfo(*value, key);
    }
}

void QVSelectionManager::createLengthLabels()
{
    if (selection().isEmpty())
        return;
    // Puts the labels into one undo group, so they are undone together.
    const UndoGroup group(undoManager());
    try {
        // Walks a copy so that creating labels cannot upset the iteration; objects other than
        // dimension lines are passed over.
        for (const auto &object : QList(selection()))
            if (auto *line = dynamic_cast<QVDimensionLine *>(object.get()))
                line->createLengthLabel();
    } catch (const std::exception &e) {
        // What was labelled stays, in the group.
        zqSystemLog(QString::fromUtf8(e.what()));
    }
}
