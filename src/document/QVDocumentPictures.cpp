// The plot's pictures as a whole: the memory their bitmaps hold against the plot's picture
// budget, and which of them are not shown.

#include "document/QVDocument.h"

#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "shapes/QVImage.h"

#include <QSet>

namespace
{

// Each image of the plot with the layer that holds it: plan layers in order, then the side and
// the front section layer.
template <class Action> void forEachImage(const QVLayerManager &layers, Action action)
{
    QList<const QVLayer *> all;
    for (const QVLayerRef &layer : layers.layers())
        all << layer.get();
    // A section layer may be null; it is added regardless and skipped in the loop below.
    all << layers.sideSectionLayer() << layers.frontSectionLayer();
    for (const QVLayer *layer : std::as_const(all)) {
        if (!layer)
            continue;
        // The list is filtered by class first, which is what makes the static cast below valid.
        for (const QVShapeRef &shape :
             QVLayer::objectsWithClass(QVShapeClass::of<QVImage>(), layer->objects()))
            action(static_cast<const QVImage &>(*shape), *layer);
    }
}

} // namespace

// Adds up the decoded bitmaps of the plot, leaving out the one shape given. Two images sharing a
// 40 MB bitmap count as 40 MB. If one of them is the exception, the bitmap still counts through
// the other.
qint64 QVDocument::decodedPictureBytes(const QVShape *except) const
{
    if (!_layers)
        return 0;
    qint64 total = 0;
    QSet<qint64> counted;
    forEachImage(*_layers, [&](const QVImage &image, const QVLayer &) {
        if (&image == except || !image.image())
            return;
        // Copies share one bitmap.
        if (!counted.contains(image.image()->cacheKey())) {
            // The cache key identifies the bitmap and not the shape, so the first image that uses
            // it adds its bytes and later ones add none.
            counted.insert(image.image()->cacheKey());
            total += image.decodedBytes();
        }
    });
    return total;
}

PictureBudget QVDocument::pictureBudget(const QVShape *except) const
{
    return PictureBudget(PictureBudget::plotBytes(), decodedPictureBytes(except));
}

// Builds one sentence for all pictures that are not shown, such as "1 picture is not shown: the
// picture of 800 × 600 pixels on layer “Set”: " and the reason. It is empty when there are none. A
// size is named only if both sides are positive.
QString QVDocument::picturesNotShownMessage() const
{
    if (!_layers)
        return QString();
    QStringList named;
    forEachImage(*_layers, [&named](const QVImage &image, const QVLayer &layer) {
        if (!image.hasPictureNotShown())
            return;
        const QSizeF size = image.imageSize();
        const QString picture =
            size.width() > 0 && size.height() > 0
                ? QStringLiteral("the picture of %1 × %2 pixels").arg(size.width()).arg(size.height())
                : QStringLiteral("a picture");
        // The three texts are filled in by one call, so a layer name that contains "%3" is not
        // mistaken for a placeholder.
        named << QStringLiteral("%1 on layer “%2”: %3").arg(picture, layer.name(), image.notShownReason());
    });
    if (named.isEmpty())
        return QString();
    const QString lead = named.size() == 1 ? QStringLiteral("1 picture is not shown")
                                           : QStringLiteral("%1 pictures are not shown").arg(named.size());
    return lead + QStringLiteral(": ") + named.join(QStringLiteral("; "));
}

QString QVDocument::pictureNotShownReason(const QList<std::shared_ptr<QVShape>> &shapes)
{
    // Stops at the first picture not shown. An empty result means there is none, and
    // pasteClippingFromXML relies on that to decide whether to paste.
    for (const QVShapeRef &shape : QVLayer::objectsWithClass(QVShapeClass::of<QVImage>(), shapes))
        if (const auto &image = static_cast<const QVImage &>(*shape); image.hasPictureNotShown())
            return image.notShownReason();
    return QString();
}
