// Document-wide requests a layer passes to its top-level objects: label styles of one
// information key, label outlines, the image cache, coordinate transforms, focus translation,
// channel locations and channel levels.

#include "document/QVLayer.h"

#include "document/QVUseChannelLocationProvider.h"
#include "platform/UndoManager.h"
#include "shapes/QVImage.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"

namespace
{
// Each object adopting the role, members of groups that do not adopt it themselves included.
template <class Role> void forEachInRole(const QVShapeList &objects, const std::function<void(Role &)> &action)
{
    for (const QVShapeRef &object : objects) {
        if (auto *role = dynamic_cast<Role *>(object.get()))
            action(*role);
        else if (const auto *group = dynamic_cast<const QVGroupRole *>(object.get()))
            forEachInRole<Role>(group->groupObjects(), action);
    }
}

void forEachLabelStyle(const QVShapeList &objects, const std::function<void(QVInfoLabelsOwnerRole &)> &action)
{
    forEachInRole<QVInfoLabelsOwnerRole>(objects, action);
}

template <class Action> void forEachImage(const QVShapeList &objects, Action action)
{
    for (const QVShapeRef &object : objects)
        if (auto *image = dynamic_cast<QVImage *>(object.get()))
            action(*image);
}
} // namespace

// Channel levels

void QVLayer::setLevel(float level, const QString &forChannel)
{
    forEachInRole<QVChannelLevelRole>(QVShapeList(_objects),
                                      [&](QVChannelLevelRole &role) { role.setLevel(level, forChannel); });
}

void QVLayer::setChannelLevelsFromDictionary(const QVariantMap &levels)
{
    forEachInRole<QVChannelLevelRole>(QVShapeList(_objects),
                                      [&](QVChannelLevelRole &role) { role.setChannelLevelsFromDictionary(levels); });
}

// Label styles

void QVLayer::addInfoFieldForKey(const QString &key, QVShapeList &toArray) const
{
    forEachLabelStyle(_objects, [&](QVInfoLabelsOwnerRole &role) { role.addInfoFieldForKey(key, toArray); });
}

std::optional<Color> QVLayer::labelStrokeColorOf(const QVShape &object, const QString &key)
{
    // A group that does not answer itself is asked through its members.
    if (const auto *role = dynamic_cast<const QVInfoLabelsOwnerRole *>(&object))
        return role->strokeColorForKey(key);
    if (const auto *group = dynamic_cast<const QVGroupRole *>(&object))
        for (const QVShapeRef &member : group->groupObjects())
            if (std::optional<Color> color = labelStrokeColorOf(*member, key))
                return color;
    return std::nullopt;
}

bool QVLayer::answersLabelQuestion(const QVShape &object, LabelQuestion question, const QString &key)
{
    switch (question) {
    case LabelQuestion::Font:
        return object.fontForKey(key).has_value();
    case LabelQuestion::StrokeColor:
        return labelStrokeColorOf(object, key).has_value();
    case LabelQuestion::FieldStyle:
        return object.fieldStyleForKey(key) != NotFound;
    }
    return false;
}

QVShapeRef QVLayer::objectAnsweringLabelQuestion(LabelQuestion question, const QString &key) const
{
    for (const QVShapeRef &object : _objects)
        if (answersLabelQuestion(*object, question, key))
            return object;
    return nullptr;
}

std::optional<Color> QVLayer::strokeColorForKey(const QString &key) const
{
    const QVShapeRef object = objectAnsweringLabelQuestion(LabelQuestion::StrokeColor, key);
    return object ? labelStrokeColorOf(*object, key) : std::nullopt;
}

void QVLayer::changeStrokeColor(const std::optional<Color> &color, const QString &forKey)
{
    forEachLabelStyle(QVShapeList(_objects),
                      [&](QVInfoLabelsOwnerRole &role) { role.changeStrokeColor(color, forKey); });
}

std::optional<QFont> QVLayer::fontForKey(const QString &key) const
{
    const QVShapeRef object = objectAnsweringLabelQuestion(LabelQuestion::Font, key);
    return object ? object->fontForKey(key) : std::nullopt;
}

void QVLayer::changeFont(const QFont &font, const QString &forKey)
{
    for (const QVShapeRef &object : QVShapeList(_objects))
        object->changeFont(font, forKey);
}

qint64 QVLayer::fieldStyleForKey(const QString &key) const
{
    const QVShapeRef object = objectAnsweringLabelQuestion(LabelQuestion::FieldStyle, key);
    return object ? object->fieldStyleForKey(key) : NotFound;
}

void QVLayer::changeFieldStyle(qint64 style, const QString &forKey)
{
    for (const QVShapeRef &object : QVShapeList(_objects))
        object->changeFieldStyle(style, forKey);
}

void QVLayer::createPathsForFieldStyles()
{
    // Every owner of labels, positions as well as instruments, inside groups too: a position's
    // labels would otherwise keep their old frames until next moved.
    forEachLabelStyle(_objects, [](QVInfoLabelsOwnerRole &owner) { owner.rebuildLabelFrames(); });
}

// Images: top-level ones only; pictures inside groups keep their cache.

void QVLayer::recacheImages()
{
    forEachImage(_objects, [](QVImage &image) { image.recacheImage(); });
}

void QVLayer::updateAltImages()
{
    for (const QVShapeRef &object : _objects)
        if (auto *image = dynamic_cast<QVAlternateImageRole *>(object.get()))
            image->updateAltImage();
}

void QVLayer::setImagesCacheMode(int mode)
{
    // A picture whose mode stays keeps its rendering: the window asks again after every layer
    // change, and each picture would draw its page again for nothing.
    forEachImage(_objects, [mode](QVImage &image) {
        const int before = image.imageCacheMode();
        image.setImageCacheMode(mode);
        if (image.imageCacheMode() != before)
            image.recacheImage();
    });
}

// Transforms

void QVLayer::moveLiftingLock(const QVShapeRef &object, const std::function<void()> &move)
{
    if (!object->isLocked()) {
        move();
        return;
    }
    // An undo or redo replays the objects' own records, lock steps among them.
    UndoManager *undo = undoManager();
    if (!undo || !undo->isUndoRegistrationEnabled() || undo->isUndoing() || undo->isRedoing()) {
        object->setLocked(false);
        move();
        object->setLocked(true);
        return;
    }
    QVShape::setLockedUndoably(object, false, undo);
    move();
    QVShape::setLockedUndoably(object, true, undo);
}

void QVLayer::transformCoordinatesByScale(double scale, double deltaX, double deltaY)
{
    for (const QVShapeRef &object : QVShapeList(_objects))
        moveLiftingLock(object, [&] { object->transformCoordinatesByScale(scale, deltaX, deltaY, 0); });
}

void QVLayer::translateAllFocusPointsByX(double dx, double dy)
{
    for (const QVShapeRef &object : QVShapeList(_objects))
        if (auto *light = dynamic_cast<QVLightRole *>(object.get()))
            light->translateFocusByX(dx, dy, 1.0);
}

// Channel locations

bool QVLayer::addToLocations(QVChannelLocationCollector &collector, const QString &forChannel,
                             const QString &use, const QVChannelLocationOptions &options) const
{
    for (const QVShapeRef &object : _objects) {
        const auto *light = dynamic_cast<const QVLightRole *>(object.get());
        if (!light)
            continue;
        // A missing channel never equals; a missing purpose is the empty one, under which the
        // group summary gathers the instruments that have none.
        const QString channel = light->infoForKey(QStringLiteral("chan"));
        const QString lightUse = light->infoForKey(QStringLiteral("use"));
        if (channel.isNull() || forChannel.isNull() || use.isNull() || channel != forChannel ||
            (lightUse.isNull() ? !use.isEmpty() : lightUse != use))
            continue;
        const QPointF point = options.getFocus() ? light->focusForBeam() : light->locationForBeam();
        if (collector.addPoint(point, forChannel, options))
            return true;
    }
    return false;
}
