// Label styles, the image cache, transforms and channel locations over all layers, and the walk
// of find and replace.

#include "document/QVLayerManager.h"

#include "document/QVFindContext.h"
#include "document/QVLayerDocument.h"
#include "document/QVSectionLayer.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeContainer.h"
#include "shapes/QVShapeRoles.h"

#include "shapes/QVGroup.h"

#include <QSet>

// Label styles: the first answer in document order, bottom layer first, hidden layers too.

void QVLayerManager::addInfoFieldForKey(const QString &key, QVShapeList &toArray) const
{
    for (const QVLayerRef &layer : _layers)
        layer->addInfoFieldForKey(key, toArray);
}

// Looks in the kept answers for this question and key first, and scans the layers only when there
// is no usable one. The result, found or not, is then kept for the next call.
QVShapeRef QVLayerManager::labelAnswerer(QVLayer::LabelQuestion question, const QString &key) const
{
    // A moved stamp means another object may now come first in document order, so the answers to
    // all questions are dropped, not just this one.
    if (_labelAnswersStamp != _lightOrderStamp) {
        labelsChanged();
        _labelAnswersStamp = _lightOrderStamp;
    }
    QHash<QString, LabelAnswer> &answers = _labelAnswers[size_t(question)];
    if (const auto kept = answers.constFind(key); kept != answers.cend()) {
        // A kept "none" is believed without a scan, so a new label has to bring either a new stamp
        // or a call to labelsChanged, or it stays unnoticed here.
        if (kept->none)
            return nullptr;
        // The weak link is empty once the object is gone, and a living object is asked again
        // whether it still answers for this key. Failing either test leads to the full scan below.
        if (QVShapeRef object = kept->object.lock(); object && QVLayer::answersLabelQuestion(*object, question, key))
            return object;
    }
    QVShapeRef found;
    for (const QVLayerRef &layer : _layers)
        if ((found = layer->objectAnsweringLabelQuestion(question, key)))
            break;
    // The flag tells "nothing answers" apart from an object that has since been destroyed; both
    // would show as an empty weak pointer.
    answers.insert(key, LabelAnswer{found, !found});
    return found;
}

void QVLayerManager::labelsChanged() const
{
    for (QHash<QString, LabelAnswer> &answers : _labelAnswers)
        answers.clear();
}

std::optional<Color> QVLayerManager::strokeColorForKey(const QString &key) const
{
    const QVShapeRef object = labelAnswerer(QVLayer::LabelQuestion::StrokeColor, key);
    return object ? QVLayer::labelStrokeColorOf(*object, key) : std::nullopt;
}

void QVLayerManager::changeStrokeColor(const std::optional<Color> &color, const QString &forKey)
{
    labelsChanged();
    // The loop runs over a copy of the list, which keeps the layers alive and the walk steady
    // should a change reach back into _layers.
    for (const QVLayerRef &layer : QVLayerList(_layers))
        layer->changeStrokeColor(color, forKey);
}

std::optional<QFont> QVLayerManager::fontForKey(const QString &key) const
{
    const QVShapeRef object = labelAnswerer(QVLayer::LabelQuestion::Font, key);
    return object ? object->fontForKey(key) : std::nullopt;
}

void QVLayerManager::changeFont(const QFont &font, const QString &forKey)
{
    labelsChanged();
    for (const QVLayerRef &layer : QVLayerList(_layers))
        layer->changeFont(font, forKey);
}

qint64 QVLayerManager::fieldStyleForKey(const QString &key) const
{
    const QVShapeRef object = labelAnswerer(QVLayer::LabelQuestion::FieldStyle, key);
    return object ? object->fieldStyleForKey(key) : 0;
}

void QVLayerManager::changeFieldStyle(qint64 style, const QString &forKey)
{
    labelsChanged();
    for (const QVLayerRef &layer : QVLayerList(_layers))
        layer->changeFieldStyle(style, forKey);
}

// Images and transforms

void QVLayerManager::setImagesCacheMode(int mode)
{
    for (const QVLayerRef &layer : QVLayerList(_layers))
        layer->setImagesCacheMode(mode);
    // Both section layers must be set by now, as they are used without a null test.
    _sideSectionLayer->setImagesCacheMode(mode);
    _frontSectionLayer->setImagesCacheMode(mode);
}

// Plan layers take both offsets, while a section layer takes one, negated when it is reversed.
// With deltaX 10 and deltaY -4, the side section moves by -4, or 4 if reversed, and the front
// section by 10, or -10 if reversed.
void QVLayerManager::transformCoordinatesByScale(double scale, double deltaX, double deltaY)
{
    for (const QVLayerRef &layer : QVLayerList(_layers))
        layer->transformCoordinatesByScale(scale, deltaX, deltaY);
    // The side section runs along the plan's y, the front section along its x; height stays.
    _sideSectionLayer->transformCoordinatesByScale(scale, _sideSectionLayer->isReversed() ? -deltaY : deltaY,
                                                   0);
    _frontSectionLayer->transformCoordinatesByScale(scale,
                                                    _frontSectionLayer->isReversed() ? -deltaX : deltaX, 0);
}

// Channel locations

void QVLayerManager::addToLocations(QVChannelLocationCollector &collector, const QString &forChannel,
                                    const QString &use, const QVChannelLocationOptions &options)
{
    // A layer that returns true ends the search, so the layers above it are not asked.
    for (const QVLayerRef &layer : _layers)
        if (layer->addToLocations(collector, forChannel, use, options))
            return;
}

// Find and replace

namespace
{
// Steps on through the object's own container; a null object or one without a container gives
// null, which ends the caller's walk.
std::shared_ptr<QVShape> nextAfter(QVShape *object, bool onlyCurrent)
{
    QVShapeContainer *holder = object ? object->container() : nullptr;
    return holder ? holder->nextObjectAfter(object, 1, onlyCurrent) : nullptr;
}

QVShape *specialObjectOf(QVShape *object)
{
    if (auto *group = dynamic_cast<QVGroup *>(object))
        return group->specialObject();
    return nullptr;
}
} // namespace

// Picks a starting object, clears the selection, steps past groups, then tests one candidate after
// another until the context says to finish or the walk has come round. The start is the last
// selected object, else the last found one, else the first of the current layer.
void QVLayerManager::doFindUsingContext(QVFindContext &context)
{
    QVLayer *current = currentLayer();
    if (!current)
        return;
    const bool onlyCurrent = context.shouldSearchOnlyCurrentLayer();

    // The start, held while the walk runs.
    QVShapeRef start;
    bool beginWithStart = false;
    // A selected object outside the current layer is ignored, and the choice falls through to the
    // last found one.
    if (QVShape *last = _owner ? _owner->lastSelectedObject() : nullptr)
        if (current->containsObject(last))
            start = last->weak_from_this().lock();
    if (!start)
        if (QVShape *found = context.lastFoundObject()) {
            // The panel's memory may outlive the object's place in the plot.
            QVLayer *holder = layerContainingShape(found);
            if (holder && !(onlyCurrent && holder != current))
                start = found->weak_from_this().lock();
        }
    if (!start) {
        start = current->nextObjectAfter(nullptr, 1, onlyCurrent);
        // Nothing was selected or found before this object, so it must be tested itself. In the
        // other cases the search begins one past the start, which lets a repeated find move on.
        beginWithStart = true;
    }
    if (!start)
        return;

    // This comes after the start is chosen, because that choice reads the selection. From here on
    // the old selection is cleared even if nothing matches.
    if (_owner)
        _owner->deselectAllSendChange(true);

    // A group is entered at its special object, or passed.
    QSet<const QVShape *> seenGroups;
    while (start && dynamic_cast<QVGroupRole *>(start.get())) {
        // Meeting a group twice means the steps only lead round among groups, such as G1, G2, G1,
        // so there is nothing to search.
        if (seenGroups.contains(start.get()))
            return;
        seenGroups.insert(start.get());
        if (QVShape *special = specialObjectOf(start.get()))
            start = special->weak_from_this().lock();
        else
            start = nextAfter(start.get(), onlyCurrent);
    }
    if (!start)
        return;

    // With A, B, C in a wrapping walk and B as the start, the order is C, A, B: the start is
    // tested last, so a sole match is found again.
    const QVShapeRef first = beginWithStart ? start : nextAfter(start.get(), onlyCurrent);
    if (!first)
        return;
    // Every candidate once: the walk wraps, so it ends when it comes back to the first. The
    // bound guards against a walk that cycles without returning there.
    QSet<const QVShape *> examined;
    QVShapeRef candidate = first;
    while (candidate && !examined.contains(candidate.get())) {
        examined.insert(candidate.get());
        // An object without the findable role is passed over and does not end the walk.
        if (auto *findable = dynamic_cast<QVFindableRole *>(candidate.get()))
            if (findable->isFoundUsingContext(context)) {
                if (_owner)
                    _owner->selectIndividualObject(candidate.get());
                // The match is already selected when the context is asked; a false answer
                // continues the walk, so one call can go through several matches.
                if (context.shouldFinishWithFoundObject(candidate.get())) {
                    if (_owner)
                        _owner->setSoloSelection(true);
                    return;
                }
            }
        QVShapeRef next = nextAfter(candidate.get(), onlyCurrent);
        if (next == first)
            break;
        candidate = std::move(next);
    }
    // Reached when the walk ran out without the context finishing it, whether or not something
    // matched on the way.
    if (_owner)
        _owner->setSoloSelection(true);
}
