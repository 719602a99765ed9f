// Document-wide requests a layer passes to its top-level objects: label styles of one
// information key, label outlines, the image cache, coordinate transforms, focus translation and
// channel locations.

#include "document/QVLayer.h"

#include "document/QVUseChannelLocationProvider.h"
#include "shapes/QVImage.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"

namespace
{
// Label-style questions go to the objects that answer them; a group that does not answer
// them itself is asked through its members.
template <class Result>
std::optional<Result> firstLabelAnswer(const QVShapeList &objects,
                                       const std::function<std::optional<Result>(QVInfoLabelsOwnerRole &)> &ask)
{
    for (const QVShapeRef &object : objects) {
        if (auto *role = dynamic_cast<QVInfoLabelsOwnerRole *>(object.get())) {
            if (std::optional<Result> answer = ask(*role))
                return answer;
        } else if (const auto *group = dynamic_cast<const QVGroupRole *>(object.get())) {
            if (std::optional<Result> answer = firstLabelAnswer(group->groupObjects(), ask))
                return answer;
        }
    }
    return std::nullopt;
}

void forEachLabelStyle(const QVShapeList &objects, const std::function<void(QVInfoLabelsOwnerRole &)> &action)
{
    for (const QVShapeRef &object : objects) {
        if (auto *role = dynamic_cast<QVInfoLabelsOwnerRole *>(object.get()))
            action(*role);
        else if (const auto *group = dynamic_cast<const QVGroupRole *>(object.get()))
            forEachLabelStyle(group->groupObjects(), action);
    }
}

template <class Action> void forEachImage(const QVShapeList &objects, Action action)
{
    for (const QVShapeRef &object : objects)
        if (auto *image = dynamic_cast<QVImage *>(object.get()))
            action(*image);
}
} // namespace

// Label styles

void QVLayer::addInfoFieldForKey(const QString &key, QVShapeList &toArray) const
{
    forEachLabelStyle(_objects, [&](QVInfoLabelsOwnerRole &role) { role.addInfoFieldForKey(key, toArray); });
}

std::optional<Color> QVLayer::strokeColorForKey(const QString &key) const
{
    return firstLabelAnswer<Color>(_objects,
                                   [&key](QVInfoLabelsOwnerRole &role) { return role.strokeColorForKey(key); });
}

void QVLayer::changeStrokeColor(const std::optional<Color> &color, const QString &forKey)
{
    forEachLabelStyle(QVShapeList(_objects),
                      [&](QVInfoLabelsOwnerRole &role) { role.changeStrokeColor(color, forKey); });
}

std::optional<QFont> QVLayer::fontForKey(const QString &key) const
{
    for (const QVShapeRef &object : _objects)
        if (std::optional<QFont> font = object->fontForKey(key))
            return font;
    return std::nullopt;
}

void QVLayer::changeFont(const QFont &font, const QString &forKey)
{
    for (const QVShapeRef &object : QVShapeList(_objects))
        object->changeFont(font, forKey);
}

qint64 QVLayer::fieldStyleForKey(const QString &key) const
{
    for (const QVShapeRef &object : _objects) {
        const qint64 style = object->fieldStyleForKey(key);
        if (style != NotFound)
            return style;
    }
    return NotFound;
}

void QVLayer::changeFieldStyle(qint64 style, const QString &forKey)
{
    for (const QVShapeRef &object : QVShapeList(_objects))
        object->changeFieldStyle(style, forKey);
}

void QVLayer::createPathsForFieldStyles()
{
    for (const QVShapeRef &object : _objects)
        if (auto *light = dynamic_cast<QVLightRole *>(object.get()))
            light->createPathsForFieldStyles();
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
    forEachImage(_objects, [mode](QVImage &image) {
        image.setImageCacheMode(mode);
        image.recacheImage();
    });
}

// Transforms

void QVLayer::transformCoordinatesByScale(double scale, double deltaX, double deltaY)
{
    for (const QVShapeRef &object : QVShapeList(_objects))
        object->transformCoordinatesByScale(scale, deltaX, deltaY, 0);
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
        // A missing value never equals, not even a missing channel or use.
        const QString channel = light->infoForKey(QStringLiteral("chan"));
        const QString lightUse = light->infoForKey(QStringLiteral("use"));
        if (channel.isNull() || lightUse.isNull() || forChannel.isNull() || use.isNull() ||
            channel != forChannel || lightUse != use)
            continue;
        const QPointF point = options.getFocus() ? light->focusForBeam() : light->locationForBeam();
        if (collector.addPoint(point, forChannel, options))
            return true;
    }
    return false;
}
