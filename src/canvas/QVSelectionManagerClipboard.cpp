// Copying the selection into the system's clipboard formats, and pasting objects, pictures and
// drawings back: from the clipboard, from files on it and from drops onto the canvas.

#include "canvas/QVSelectionManager.h"

#include "canvas/QVComponentManager.h"
#include "canvas/QVSelectionViewHost.h"
#include "database/QVKey.h"
#include "database/QVKeyEntry.h"
#include "document/QVClipFormat.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQXMLObject.h"
#include "inspector/QVInspector.h"
#include "instruments/QVLight.h"
#include "platform/Geometry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/PdfPage.h"
#include "platform/PictureDecoding.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "shapes/QVImage.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeFactory.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QUrl>

#include <cmath>

namespace
{

// Null when the manager's document is of another class, so callers test the result before using
// it.
QVDocument *qvDocumentOf(const QVSelectionManager &manager)
{
    return dynamic_cast<QVDocument *>(manager.document());
}

QPointF centreOf(const QRectF &rect)
{
    return QPointF(midX(rect), midY(rect));
}

// The picture's canvas: the selection's bounds at the zoom, y up unless the world is flipped.
void setUpSelectionPainter(QPainter &painter, const QRectF &bounds, double zoom, double height, bool flipped)
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (flipped) {
        painter.scale(zoom, zoom);
    } else {
        // The painter applies the last call to a point first: move to the bounds' corner, scale,
        // mirror, then shift down by the height. With bounds (10, 20, 100 x 50), zoom 2 and height
        // 100, point (10, 20) lands at (0, 100), the picture's bottom left, and (10, 70) at (0,
        // 0).
        painter.translate(0, height);
        painter.scale(zoom, -zoom);
    }
    painter.translate(-bounds.x(), -bounds.y());
}

// Where pasted objects must land: the view's page, else the whole document.
QRectF pageOf(const QVSelectionViewHost &view, const QVDocument &doc)
{
    const QRectF page = view.viewBounds();
    if (isEmptyRect(page) && doc.world())
        return QRectF(QPointF(0, 0), doc.world()->documentSize());
    return page;
}

// Accepts null, and skips URLs that are not local files, so a dragged web link does not count as a
// file.
QList<QString> localFilesOf(const QMimeData *data)
{
    QList<QString> paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

bool hasFileNames(const QMimeData *data)
{
    return !localFilesOf(data).isEmpty();
}

bool hasImageType(const QMimeData *data)
{
    if (!data)
        return false;
    // An already decoded picture is enough. The loop below catches encoded forms, PDF among them.
    if (data->hasImage())
        return true;
    for (const QString &type : QVSelectionManager::imagePasteboardTypes())
        if (data->hasFormat(type))
            return true;
    return false;
}

} // namespace

// Copying

void QVSelectionManager::addSelectedLightsKeyEntriesToArray(QList<QVKeyEntryPtr> &list) const
{
    // Without a document and its key there are no shared entries to hand out, and the list stays
    // as it was.
    const QVDocument *doc = qvDocumentOf(*this);
    if (!doc || !doc->key())
        return;
    // Instruments know their type by address; the key holds the shared entries.
    QHash<const QVKeyEntry *, QVKeyEntryPtr> shared;
    for (const QVKeyEntryPtr &entry : doc->key()->entries())
        shared.insert(entry.get(), entry);
    // Seeded with what the caller's list already holds, so an entry is added once even if several
    // lights use it.
    QSet<const QVKeyEntry *> listed;
    for (const QVKeyEntryPtr &entry : list)
        listed.insert(entry.get());

    QVShapeList lights;
    QVLayer::addLightsToList(lights, selection(), QString(), false, 0);
    for (const std::shared_ptr<QVShape> &object : lights) {
        const auto *light = dynamic_cast<const QVLightRole *>(object.get());
        const QVKeyEntry *entry = light ? light->keyEntry() : nullptr;
        if (!entry || listed.contains(entry))
            continue;
        // An entry that is not in this document's key has no shared pointer to give and is left
        // out.
        const QVKeyEntryPtr ref = shared.value(entry);
        if (!ref)
            continue;
        listed.insert(entry);
        list << ref;
    }
}

// Builds the XML form: the pastable shapes, plus a key section only when entries are given. It
// also reorders the live selection, so the caller's selection order may differ afterwards.
ZQXMLObjectPtr QVSelectionManager::qvclipUsingSelectionAndKeyArray(const QList<QVKeyEntryPtr> &keys)
{
    ZQXMLObjectPtr clip = ZQXMLObject::objectWithIdent(QVClipFormat::ClipTag);
    ZQXMLObjectPtr shapes = clip->addChildWithIdent(QVClipFormat::ShapesTag);
    reorderSelection(copyOfSelection());
    for (const std::shared_ptr<QVShape> &object : selection())
        if (object->isPastable())
            if (ZQXMLObjectPtr xml = object->xmlObject())
                shapes->adoptChild(xml);
    if (!keys.isEmpty()) {
        ZQXMLObjectPtr key = clip->addChildWithIdent(QVClipFormat::KeyTag);
        const QVDocument *doc = qvDocumentOf(*this);
        for (const QVKeyEntryPtr &entry : keys)
            if (ZQXMLObjectPtr xml =
                    entry->xmlObjectWithDistanceConverter(doc ? doc->keyDistanceConverter() : nullptr))
                key->adoptChild(xml);
    }
    return clip;
}

// The caller owns the returned object until it passes it on. Reordering comes first so that the
// key entries and the archived shapes are both collected in the same order.
QMimeData *QVSelectionManager::copyDataForSelection()
{
    auto *data = new QMimeData;
    reorderSelection(copyOfSelection());
    QList<QVKeyEntryPtr> keys;
    addSelectedLightsKeyEntriesToArray(keys);

    if (UserDefaults::standard().boolForKey(QVClipFormat::XMLPasteboardPreference))
        data->setData(QVClipFormat::PlainTextType,
                      qvclipUsingSelectionAndKeyArray(keys)->nsdataWithDocType(std::nullopt));
    // A failed archive leaves its format out and the others still go on the clipboard, so the
    // formats present can differ from copy to copy.
    if (const std::optional<QByteArray> archive = archivedShapes(selection()))
        data->setData(QVClipFormat::ShapesType, *archive);
    if (!keys.isEmpty()) {
        QVariantList entries;
        for (const QVKeyEntryPtr &entry : keys)
            entries << archivableVariant(entry);
        if (const std::optional<QByteArray> archive = KeyedArchiver::archivedData(QVariant(entries)))
            data->setData(QVClipFormat::KeyEntriesType, *archive);
    }
    return data;
}

// Packs the shapes into one list in the given order; shapesFromPasteboard() reads that list back.
std::optional<QByteArray> QVSelectionManager::archivedShapes(const QList<std::shared_ptr<QVShape>> &objects)
{
    QVariantList list;
    for (const std::shared_ptr<QVShape> &object : objects)
        list << archivableVariant(object);
    return KeyedArchiver::archivedData(QVariant(list));
}

void QVSelectionManager::saveComponent()
{
    QList<std::shared_ptr<QVKeyEntry>> keys;
    addSelectedLightsKeyEntriesToArray(keys);
    // The sheet attaches to the active window, the one whose canvas asked.
    QVComponentManager::saveComponentWithXML(qvclipUsingSelectionAndKeyArray(keys), nullptr);
}

QImage QVSelectionManager::pictureOfSelection(double zoom) const
{
    const QRectF bounds = ZQBoundsFromObjects(selection());
    // Written as !(zoom > 0) so that a zoom that is not a number is refused along with zero and
    // negative ones.
    if (selection().isEmpty() || !(zoom > 0) || isEmptyRect(bounds))
        return {};
    // Rounding up keeps the last partial pixel, and the minimum of 1 keeps thin objects: 100.2 x
    // 0.3 at zoom 1 becomes 101 x 1. The limit below is 67,108,864 pixels, so 8192 x 8192 still
    // passes; the product is taken in 64 bits because two large ints could overflow.
    const QSize size(qMax(1, int(std::ceil(bounds.width() * zoom))),
                     qMax(1, int(std::ceil(bounds.height() * zoom))));
    // A picture bigger than this is no clipboard picture; the archive still carries the objects.
    if (qint64(size.width()) * size.height() > qint64(64) * 1024 * 1024)
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so without this fill the gaps between objects would
    // show garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    setUpSelectionPainter(painter, bounds, zoom, size.height(), _currentView && _currentView->isFlipped());
    for (const std::shared_ptr<QVShape> &object : copyOfSelection())
        object->draw(painter);
    return image;
}

// Draws as pictureOfSelection() does but without its pixel limit, so a selection too big for a
// picture can still be copied as PDF. An empty result means there is no PDF, and copy() then
// leaves the format out.
QByteArray QVSelectionManager::pdfOfSelection(double zoom) const
{
    const QRectF bounds = ZQBoundsFromObjects(selection());
    if (selection().isEmpty() || !(zoom > 0) || isEmptyRect(bounds))
        return {};
    const QSizeF size(bounds.width() * zoom, bounds.height() * zoom);
    const bool flipped = _currentView && _currentView->isFlipped();
    return pdfPage(size,
                   [&](QPainter &painter, QString *) {
                       setUpSelectionPainter(painter, bounds, zoom, size.height(), flipped);
                       for (const std::shared_ptr<QVShape> &object : copyOfSelection())
                           object->draw(painter);
                       return true;
                   })
        .value_or(QByteArray());
}

// The Edit menu

void QVSelectionManager::copy()
{
    // Returning here leaves the clipboard's present content in place when nothing is selected.
    if (selection().isEmpty())
        return;
    // The same selection goes out in several forms: the archive that paste() prefers, and a PDF
    // and a PNG for programs that cannot read it. Both pictures use the view's zoom, or 1 without
    // a view.
    QMimeData *data = copyDataForSelection();
    const double zoom = _currentView ? _currentView->zoom() : 1.0;
    const QByteArray pdf = pdfOfSelection(zoom);
    if (!pdf.isEmpty())
        data->setData(QVClipFormat::PDFType, pdf);
    const QImage picture = pictureOfSelection(zoom);
    if (!picture.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (picture.save(&buffer, "PNG"))
            data->setData(QVClipFormat::PNGType, png);
    }
    // The clipboard takes ownership of the data; only when there is no clipboard must it be
    // deleted here.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setMimeData(data);
    else
        delete data;
    // Forgetting the last click makes the next paste unanchored, so pasteShapesFromArray() places
    // the copy relative to its source and not at an old click.
    if (_currentView)
        _currentView->setLastClick(std::nullopt);
}

// Copying has to come first, as it reads the selection that the deletion empties. Locked objects
// are copied too but stay in the document.
void QVSelectionManager::cut()
{
    copy();
    deleteSelection();
}

void QVSelectionManager::deleteSelection()
{
    if (selection().isEmpty())
        return;
    // Pairs with resynchNowForRedo() below; the removals and the position update must stay between
    // the two.
    resynchForUndo();
    // A copy of the list, so that removing objects cannot disturb the loop if the live selection
    // changes with them.
    const QList<std::shared_ptr<QVShape>> objects = selection();
    for (const std::shared_ptr<QVShape> &object : objects) {
        if (object->isLocked())
            continue;
        if (QVShapeContainer *container = object->container())
            container->removeObject(object);
    }
    // Positions keep their numbers when the deletion happens on a section sheet.
    const bool onSheet = _currentView && _currentView->isSectionView();
    if (QVLayerManager *layers = onSheet ? nullptr : layerManager())
        layers->updatePositions();
    resynchNowForRedo();
    selectionChange();
}

// Looks only at the formats on offer, not at their content, so paste() may still refuse or place
// nothing after a true answer.
bool QVSelectionManager::canPaste(const QMimeData *pasteboard)
{
    return pasteboard && (pasteboard->hasFormat(QVClipFormat::ShapesType) ||
                          pasteboard->hasFormat(QVClipFormat::KeyEntriesType) ||
                          pasteboard->hasFormat(QVClipFormat::PlainTextType) || hasFileNames(pasteboard) ||
                          hasImageType(pasteboard));
}

void QVSelectionManager::paste()
{
    if (const QClipboard *clipboard = QGuiApplication::clipboard())
        paste(clipboard->mimeData());
}

// Tries the richest form first. The program's own key entries and shapes are both taken if
// present; otherwise XML text, pictures and delimited text are tried in turn until one is
// accepted.
void QVSelectionManager::paste(const QMimeData *pasteboard)
{
    QVDocument *doc = qvDocumentOf(*this);
    if (!pasteboard || !doc)
        return;
    bool pasted = false;
    if (pasteboard->hasFormat(QVClipFormat::KeyEntriesType)) {
        doc->pasteKeyEntriesFromPasteBoard(pasteboard);
        pasted = true;
    }
    if (pasteboard->hasFormat(QVClipFormat::ShapesType)) {
        pasteShapesFromPasteBoard(pasteboard);
        pasted = true;
    }
    // copy() puts a PDF and a PNG beside the archive, so going on from here would paste the same
    // objects again as a picture. This holds even if the archive yielded no shapes.
    if (pasted)
        return;
    const bool text = pasteboard->hasFormat(QVClipFormat::PlainTextType);
    // Text is tried twice: as XML before pictures, and as delimited data only when neither XML nor
    // a picture was accepted.
    if (text && doc->pasteXMLStringFromPasteboard(pasteboard))
        return;
    if (pasteImagesFromPasteboard(pasteboard))
        return;
    if (text)
        doc->pasteDelimitedDataStringFromPasteboard(pasteboard);
}

// Pasting objects

std::optional<QList<std::shared_ptr<QVShape>>>
QVSelectionManager::shapesFromPasteboard(const QMimeData *pasteboard, const QVDocument *document)
{
    // nullopt means the paste is refused: no such format, a damaged archive or a picture that
    // cannot be shown. An empty list means the archive was readable but held nothing pastable.
    if (!pasteboard || !pasteboard->hasFormat(QVClipFormat::ShapesType))
        return std::nullopt;
    const PictureBudget pictures = document ? document->pictureBudget() : PictureBudget();
    // Any process can fill the clipboard: only drawable classes and what they carry decode, and a
    // damaged archive pastes nothing.
    const KeyedUnarchiver::Result result = KeyedUnarchiver::unarchivedObject(
        pasteboard->data(QVClipFormat::ShapesType), QVShapeFactory::archiveAllowList());
    if (!result.ok())
        return std::nullopt;
    QList<std::shared_ptr<QVShape>> objects;
    // Items that are not shapes come out of the cast as null and are skipped, as are shapes that
    // are not pastable.
    for (const QVariant &item : result.value.toList())
        if (std::shared_ptr<QVShape> object = archivableCast<QVShape>(item); object && object->isPastable())
            objects << object;
    // One picture that cannot be shown refuses the whole set, so the user gets a message and not a
    // partial paste.
    if (const QString reason = QVDocument::pictureNotShownReason(objects); !reason.isEmpty()) {
        ZQStatusReporter::alertUserToStatus(Strings::withReason(UnpastableObjects, reason), 1);
        return std::nullopt;
    }
    return objects;
}

void QVSelectionManager::pasteShapesFromPasteBoard(const QMimeData *pasteboard)
{
    if (const std::optional<QList<std::shared_ptr<QVShape>>> objects =
            shapesFromPasteboard(pasteboard, qvDocumentOf(*this)))
        pasteShapesFromArray(*objects);
}

// Places the shapes in one of two ways. After a click, their common centre goes to that point;
// without one, they keep their place or land one offset away. The offset, page and anchor are
// worked out before the document changes; then the shapes are added and selected, and finally
// moved together so that their arrangement is kept.
void QVSelectionManager::pasteShapesFromArray(const QList<std::shared_ptr<QVShape>> &objects)
{
    QVLayer *layer = _currentView ? _currentView->currentLayer() : nullptr;
    QVDocument *doc = qvDocumentOf(*this);
    if (!layer || !doc)
        return;
    QList<std::shared_ptr<QVShape>> pastable;
    // Duplicates are found by pointer, so the same object listed twice is added once, while equal
    // but separate objects both go in.
    for (const std::shared_ptr<QVShape> &object : objects)
        if (object && object->isPastable() && !pastable.contains(object))
            pastable << object;

    const QPointF offset = QVInspector::offsetWithFlip(_currentView->isFlipped());
    const QRectF page = pageOf(*_currentView, *doc);
    QRectF visible = _currentView->visibleRect();
    if (isEmptyRect(visible))
        visible = page;

    QPointF shift = offset;
    bool move = false;
    std::optional<QPointF> anchor = _currentView->lastClick();
    const bool anchored = anchor.has_value();
    if (anchored) {
        // A click that has since scrolled out of sight is replaced by the centre of the visible
        // area, so the paste appears where the user is looking.
        if (!pointInRect(*anchor, visible)) {
            anchor = centreOf(visible);
            _currentView->setLastClick(anchor);
        }
        QRectF r;
        for (const std::shared_ptr<QVShape> &object : pastable) {
            // The shapes are not in a layer yet, so each gets its container and path before its
            // bounds are measured for the common centre.
            object->setContainer(layer);
            object->createPath();
            r = r.isNull() ? object->allBounds() : unionRect(r, object->allBounds());
        }
        // One shift for the whole set: a common centre of (40, 30) and an anchor of (100, 50) give
        // (60, 20).
        shift = *anchor - centreOf(r);
        move = true;
    }

    deselectAllSendChange(true);
    QRectF added;
    bool first = true;
    for (const std::shared_ptr<QVShape> &object : pastable) {
        // Only the first shape decides, and its answer holds for the whole set. The test must come
        // before addObject(), or the layer would already contain the very shape it is compared
        // with.
        if (first && !anchored) {
            // The source still lies there: the copy lands one offset away; else where it was.
            if (layer->containsSameGraphicAs(*object)) {
                move = true;
                shift = offset;
            } else {
                // With no shift, `move` stays false and the shapes are only repainted, unless the
                // page check below finds them outside.
                shift = QPointF();
            }
        }
        first = false;
        layer->addObject(object);
        selectObject(object);
        // Copies of locked objects arrive unlocked, so the user can move or delete them straight
        // away.
        object->setLocked(false);
        object->wasPasted();
        added = added.isNull() ? object->allBounds() : unionRect(added, object->allBounds());
    }
    if (selection().isEmpty())
        return;

    QPointF extra;
    // If the set does not lie fully on the page, `extra` brings its centre to the page's centre.
    // It is added to the shift, not put in its place: when the source is still there, the set ends
    // one offset from the page's centre.
    if (!anchored && !containsRect(page, added)) {
        extra = centreOf(page) - centreOf(added);
        move = true;
    }
    QRectF placed;
    const QList<std::shared_ptr<QVShape>> members = selection();
    for (const std::shared_ptr<QVShape> &object : members) {
        if (!object->isPastable())
            continue;
        object->checkFontAndFieldStyles();
        if (move)
            object->offsetLocationByX(shift.x() + extra.x(), shift.y() + extra.y());
        else
            object->repaintAll();
        // Has to follow the move, so that the light is matched to a position from where it finally
        // lies.
        if (auto *light = dynamic_cast<QVLight *>(object.get()))
            light->autoDetectPositionAndNumber(true, true, false);
        placed = placed.isNull() ? object->allBounds() : unionRect(placed, object->allBounds());
    }
    // Anchors the next paste one offset further on, so repeated pastes form a staircase: with an
    // offset of (10, 10), a set centred at (100, 50) is followed by one at (110, 60), then (120,
    // 70).
    _currentView->setLastClick(centreOf(placed) + offset);
    if (QVLayerManager *layers = layerManager())
        layers->updatePositions();
    _currentView->scrollRectToVisible(placed);
}

// Pictures and drawings

QStringList QVSelectionManager::imageFileTypes()
{
    // The readers installed do not change while the program runs; menus ask on every check.
    static const QStringList types = QVImage::readableFileExtensions();
    return types;
}

// Built once, on the first call. The order counts, as pasteImagesFromPasteboard() tries the types
// in turn; the duplicate check keeps PDF from appearing twice if an image reader reports it as
// well.
QStringList QVSelectionManager::imagePasteboardTypes()
{
    static const QStringList types = [] {
        // Vector first: a PDF picture keeps its quality at any zoom.
        QStringList list{QVClipFormat::PDFType};
        for (const QByteArray &type : QImageReader::supportedMimeTypes())
            if (!list.contains(QString::fromLatin1(type)))
                list << QString::fromLatin1(type);
        return list;
    }();
    return types;
}

// True means the content was dealt with, not that a picture was placed: a refused picture also
// gives true, which stops paste() from going on to read the data as text. Files take precedence
// over picture data.
bool QVSelectionManager::pasteImagesFromPasteboard(const QMimeData *pasteboard)
{
    if (!pasteboard)
        return false;
    if (hasFileNames(pasteboard)) {
        pasteImageFilesFromPasteBoard(pasteboard);
        return true;
    }
    if (!hasImageType(pasteboard))
        return false;
    auto image = std::make_shared<QVImage>();
    image->init();
    QString refusal;
    // A PDF is taken as it is, and the encoded or decoded pictures beside it are then not looked
    // at.
    if (pasteboard->hasFormat(QVClipFormat::PDFType)) {
        image->setPDFData(pasteboard->data(QVClipFormat::PDFType));
    } else {
        const QVDocument *doc = qvDocumentOf(*this);
        const PictureBudget pictures = doc ? doc->pictureBudget() : PictureBudget();
        // The program's own forms first, then any other picture form offered: each is checked from
        // its header before it is decoded.
        QStringList types = imagePasteboardTypes();
        for (const QString &type : pasteboard->formats())
            if (type.startsWith(QLatin1String("image/")) && !types.contains(type))
                types << type;
        bool offered = false;
        for (const QString &type : std::as_const(types)) {
            if (!pasteboard->hasFormat(type))
                continue;
            const QByteArray bytes = pasteboard->data(type);
            // Records that some form really had bytes. A format that is announced but empty does
            // not count, so the decoded picture below can still be used.
            offered = offered || !bytes.isEmpty();
            const QImage picture = bytes.isEmpty() ? QImage() : readPicture(bytes, &refusal);
            if (!picture.isNull()) {
                image->setImage(picture);
                break;
            }
            // A refusal ends the search, so a picture refused in one form is not let in through
            // another. A form that is merely unreadable gives no reason, and the next is tried.
            if (!refusal.isEmpty())
                break;
        }
        // Without encoded bytes, the picture is one this program holds already decoded: only its
        // size is checked.
        if (!offered && pasteboard->hasImage()) {
            const QImage picture = qvariant_cast<QImage>(pasteboard->imageData());
            refusal = picturePixelsReason(picture.size());
            // Runs only if the size check passed: the decoded size in bytes is then weighed
            // against the document's picture budget. A null picture skips this and is not set.
            if (refusal.isEmpty() && !picture.isNull())
                refusal = pictures.refusal(
                    {picture.size(), decodedPictureBytes(picture.size(), picture.format()), 0});
            if (refusal.isEmpty() && !picture.isNull())
                image->setImage(picture);
        }
        // Bytes were there but none could be decoded and no reader gave a reason; this general one
        // makes sure the user still gets a message.
        if (offered && !image->hasPicture() && refusal.isEmpty())
            refusal = QVImage::NoPictureReason;
    }
    if (!refusal.isEmpty()) {
        ZQStatusReporter::alertUserToStatus(Strings::withReason(UnpastablePicture, refusal), 1);
        return true;
    }
    if (image->hasPicture()) {
        // The size is set before the image is handed on, since addImageFromNSImage() works out the
        // location from it.
        image->setSizeFromImage();
        addImageFromNSImage(image);
    }
    return true;
}

// Each file is handled by itself, so a refused one does not stop the rest. Pictures in the same
// drop are all centred on the one drop point, and each placement clears the selection before it.
void QVSelectionManager::pasteImageFilesFromPasteBoard(const QMimeData *pasteboard)
{
    for (const QString &path : localFilesOf(pasteboard))
        addImageFromFile(path);
}

// Shows the file's name without its folder, followed by the reason.
QString QVSelectionManager::unreadablePictureMessage(const QString &path, const QString &reason)
{
    return Strings::withReason(UnreadablePicture.arg(QFileInfo(path).fileName()), reason);
}

// Sorts by file extension: readable pictures first, then EPS, then DXF, and whatever remains gets
// a message that it cannot be placed.
void QVSelectionManager::addImageFromFile(const QString &path)
{
    const QString extension = QFileInfo(path).suffix();
    const QString name = QFileInfo(path).fileName();
    // File systems keep the case a camera or another system gave the name.
    if (imageFileTypes().contains(extension, Qt::CaseInsensitive)) {
        // Filled in by the loader when it returns no image, and passed on to the user in the
        // message below.
        QString reason;
        const QVDocument *doc = qvDocumentOf(*this);
        const PictureBudget pictures = doc ? doc->pictureBudget() : PictureBudget();
        if (std::shared_ptr<QVImage> image = QVImage::imageWithContentsOfFile(path, &reason))
            addImageFromNSImage(image);
        else
            ZQStatusReporter::alertUserToStatus(unreadablePictureMessage(path, reason), 1);
        return;
    }
    // An EPS picture is refused with a message rather than passed over in silence.
    if (QVImage::refuseEPSFile(path))
        return;
    // Ignores case, so "PLAN.DXF" is accepted like "plan.dxf".
    if (extension.compare(QLatin1String("dxf"), Qt::CaseInsensitive) != 0) {
        ZQStatusReporter::alertUserToStatus(NotPlaceableFileMessage.arg(name), 1);
        return;
    }
    // A section sheet takes pictures only; a drawing is imported into the plan.
    if (_currentView && _currentView->isSectionView())
        ZQStatusReporter::alertUserToStatus(DXFOnSheetMessage, 1);
    else if (QVDocument *doc = qvDocumentOf(*this))
        doc->importDXFFile(path);
}

// Adds one image to the current layer and leaves it as the only selected object. Nothing happens
// without an image, a current layer and a document.
void QVSelectionManager::addImageFromNSImage(const std::shared_ptr<QVImage> &image)
{
    QVLayer *layer = _currentView ? _currentView->currentLayer() : nullptr;
    QVDocument *doc = qvDocumentOf(*this);
    if (!image || !layer || !doc)
        return;
    const QSizeF size = image->imageSize();
    const QRectF page = pageOf(*_currentView, *doc);
    // The location is a corner, so half the size is taken off to centre the image: dropped at
    // (400, 300), a 200 x 100 image is placed at (300, 250). Without a drop, the page's size takes
    // the place of the point.
    if (!_dropPoint)
        image->setLocation(QPointF((page.width() - size.width()) / 2, (page.height() - size.height()) / 2));
    else
        image->setLocation(*_dropPoint - QPointF(size.width() / 2, size.height() / 2));
    deselectAllSendChange(true);
    layer->addObject(image);
    selectObject(image);
}

// Only copying is offered, so a source that allows nothing but a move is turned away. Files are
// accepted whatever their type; addImageFromFile() judges them at the drop.
Qt::DropAction QVSelectionManager::draggingEntered(const QMimeData *data, Qt::DropActions sourceActions)
{
    if (!(sourceActions & Qt::CopyAction))
        return Qt::IgnoreAction;
    if (hasFileNames(data) || hasImageType(data))
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}

bool QVSelectionManager::performDragOperation(const QMimeData *data, Qt::DropActions sourceActions,
                                              const QPointF &dropPoint)
{
    if (!(sourceActions & Qt::CopyAction))
        return false;
    // Hands the point to addImageFromNSImage() for the length of this call only. It must be reset
    // afterwards, or a later paste from the menu would land at the old drop point and not in the
    // middle of the page.
    _dropPoint = dropPoint;
    if (hasFileNames(data))
        pasteImageFilesFromPasteBoard(data);
    else
        pasteImagesFromPasteboard(data);
    _dropPoint.reset();
    // Reports the drop as taken even when a file or picture was refused; the user has then had a
    // message from the paste itself.
    return true;
}
