// The selected positions' instrument commands (numbering, re-hanging, tidying) and pictures
// dropped or imported onto the selection: a picture file replaces the one selected picture,
// anything else goes the way of a new file.
#include "canvas/QVSelectionManager.h"

#include "document/QVDocument.h"
#include "foundation/ZQStatusReporter.h"
#include "positions/QVPosition.h"
#include "shapes/QVImage.h"

#include <QFileInfo>

void QVSelectionManager::autoNumber()
{
    mapSelectedPositions([](QVPosition &position) { position.autoNumber(); });
}

void QVSelectionManager::updateLights()
{
    mapSelectedPositions([](QVPosition &position) { position.updateLightsByMatchingLocation(); });
}

void QVSelectionManager::cleanupPositionsLights()
{
    mapSelectedPositions([](QVPosition &position) { position.cleanupLights(); });
}

bool QVSelectionManager::shouldReplaceImage() const
{
    return selectionCount() == 1 && dynamic_cast<const QVImage *>(selection().first().get()) != nullptr;
}

void QVSelectionManager::importImageFromFile(const QString &path)
{
    if (shouldReplaceImage() && imageFileTypes().contains(QFileInfo(path).suffix().toLower())) {
        // A file that does not load (or is EPS, refused with a message) leaves the picture. The
        // new picture takes the place of the old one in the plot's picture budget.
        QString reason;
        auto &image = static_cast<QVImage &>(*selection().first());
        const auto *doc = dynamic_cast<const QVDocument *>(document());
        const PictureBudget pictures = doc ? doc->pictureBudget(&image) : PictureBudget();
        if (!image.replaceImageWithImageFromFile(path, &reason) && !QVImage::isEPSFile(path))
            ZQStatusReporter::alertUserToStatus(unreadablePictureMessage(path, reason), 1);
        return;
    }
    addImageFromFile(path);
}
