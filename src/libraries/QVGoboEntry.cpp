/*
 * Holds a gobo as a map of text properties plus an image, and moves both between XML, keyed
 * archives and image files. The image is either named by the FileKey property and loaded on
 * demand, or belongs to the entry itself; giving the entry an image removes the file reference,
 * and setting a reference drops the image. Encoded bytes and the decoded picture are cached
 * separately, and bitmap() decodes the bytes when first asked. Saving to a folder turns an image
 * of its own into a file reference, while archiving goes the other way.
 */
#include "libraries/QVGoboEntry.h"

#include "foundation/ZQBase64Codec.h"
#include "foundation/ZQXMLObject.h"
#include "platform/AtomicFile.h"
#include "platform/BoundedRead.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/Paths.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>

namespace
{
const QString ImagesSubfolder = QStringLiteral("templates/images");
// The file name of an image whose catalogue number cannot name a file.
const QString FallbackImageName = QStringLiteral("gobo");

// Only the first bytes are examined, so a match does not prove that the rest decodes.
bool isJPEG(const QByteArray &data)
{
    return data.startsWith("\xFF\xD8\xFF");
}

// The reader's header must name an image within the pixel limit before anything is decoded.
bool headerIsAcceptable(QImageReader &reader)
{
    if (!reader.canRead())
        return false;
    const QSize size = reader.size();
    // The product is taken in 64 bits: 65536 by 65536 would overflow an int and could slip under
    // the limit. A reader that cannot tell the size is refused as well.
    return size.isValid() && !size.isEmpty() &&
           qint64(size.width()) * qint64(size.height()) <= QVGoboEntry::MaxImagePixels;
}

// Reads no pixels, so data accepted here can still fail to decode later; bitmap() deals with that
// case.
bool isAcceptableImage(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return headerIsAcceptable(reader);
}

// Gives a null image for any failure. The header is tested again on the same reader, before memory
// is spent on the pixels.
QImage decodeImage(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image;
    if (!headerIsAcceptable(reader) || !reader.read(&image))
        return {};
    return image;
}

// An empty result means a null image or a failed write; partly written bytes are never returned.
QByteArray encodeImage(const QImage &image, const char *format)
{
    if (image.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    return writer.write(image) ? data : QByteArray();
}

// Mono and indexed images hold a colour table, so their format alone does not tell whether they
// are grey. A 32-bit image counts as not grey even if its pixels are, since
// convertImageRepIfNeeded() has nothing to change in it.
bool isGrey(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        return true;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        return image.isGrayscale();
    default:
        return false;
    }
}

// A catalogue number that can be a file name on its own.
bool isSafeFileName(const QString &name)
{
    // When this fails, saveImageToPath() uses FallbackImageName instead. A slash would move the
    // file into another folder.
    return !name.isEmpty() && name.size() <= 200 && !name.contains(QLatin1Char('/')) &&
           !name.contains(QChar(0)) && name != QLatin1String(".") && name != QLatin1String("..");
}

// QString::compare() promises only the sign of its result, so it is reduced to -1, 0 or 1.
int sign(int comparison)
{
    return comparison < 0 ? -1 : comparison > 0 ? 1 : 0;
}

// "#" marks a cell in shadow; rows are x, columns y.
constexpr const char *Pattern1[16] = {
    ".#..#..#........", ".#.##......#.###", ".....#...#....#.", "##....##....##.#",
    ".#.#.......#....", "..#...##.##..#.#", ".##.#...#..#....", "...#.#.....#.##.",
    "..#..#..#..#.#..", "#.#.#.....##...#", "..##.......#...#", "##.#..#..#......",
    ".#..#..#..#..##.", ".##.....#.....#.", "#...#.......#.#.", "..#...#...#..##.",
};
// Each pattern needs 16 rows of 16 characters, because pattern() wraps both indices at 16 and
// checks no lengths.
constexpr const char *Pattern2[16] = {
    "################", "###....##....###", "####...##...####", "#.###..##..###.#",
    "#..###.##.###..#", "#...########...#", "#....######....#", "################",
    "################", "#....######....#", "#...########...#", "#..###.##.###..#",
    "#.###..##..###.#", "####...##...####", "###....##....###", "################",
};
} // namespace

// The order matters: it numbers the rows in keyForRow() and sets the order of the properties in
// the XML.
const QStringList &QVGoboEntry::rowKeys()
{
    static const QStringList keys = {NameKey, DescriptionKey, CategoryKey, MfgKey, SkuKey, HaveKey, FileKey};
    return keys;
}

QVGoboEntry::QVGoboEntry()
{
    setName(QString(""));
}

QVGoboEntryPtr QVGoboEntry::goboEntry()
{
    auto entry = std::make_shared<QVGoboEntry>();
    for (const QString &key : rowKeys()) {
        // The file key is left out because its mere presence marks the image as one kept in a
        // file.
        if (key != FileKey)
            entry->m_properties.insert(key, QString(""));
    }
    return entry;
}

// Replaces everything the entry held, including the name set by the constructor. Properties of
// several info elements are merged, the last value of a key winning, but only the first bitmap
// element counts. The bitmap is kept aside until the loop ends, as a file reference may follow it.
void QVGoboEntry::initWithXMLObject(const ZQXMLObject &gobo)
{
    m_properties.clear();
    dropImage();
    ZQXMLObjectPtr bitmap;
    for (const auto &child : gobo.children()) {
        if (child->ident() == BitmapKey) {
            if (!bitmap)
                bitmap = child;
            continue;
        }
        if (child->ident() != InfoKey)
            continue;
        for (const auto &p : child->children()) {
            if (p->ident() != PropertyTag)
                continue;
            ZQXMLObjectPtr key, value;
            for (const auto &part : p->children()) {
                if (!key && part->ident() == PropertyKeyTag)
                    key = part;
                else if (!value && part->ident() == PropertyValueTag)
                    value = part;
            }
            // A property lacking its key or value element is ignored; an element that is there
            // without text counts as empty text.
            if (key && value)
                m_properties.insert(key->data().value_or(QString("")), value->data().value_or(QString("")));
        }
    }
    // A file reference wins over an image of its own.
    if (bitmap && !hasFile()) {
        // Text that does not decode, or bytes that are no acceptable image, leave the entry
        // without an image and report nothing.
        if (const auto data = ZQBase64Codec::decodeStringFromBase64(bitmap->data().value_or(QString())))
            setBitmapData(*data);
    }
}

QVGoboEntryPtr QVGoboEntry::goboEntryWithXMLObject(const ZQXMLObject &gobo)
{
    auto entry = std::make_shared<QVGoboEntry>();
    entry->initWithXMLObject(gobo);
    return entry;
}

ZQXMLObjectPtr QVGoboEntry::xmlObject() const
{
    auto gobo = ZQXMLObject::objectWithIdent(GoboTag);
    const auto info = gobo->addChildWithIdent(InfoKey);
    auto add = [&info](const QString &key, const QString &value) {
        const auto p = info->addChildWithIdent(PropertyTag);
        p->addChildWithIdent(PropertyKeyTag, key);
        p->addChildWithIdent(PropertyValueTag, value);
    };
    for (const QString &key : rowKeys()) {
        if (const auto it = m_properties.constFind(key); it != m_properties.cend())
            add(key, *it);
    }
    // Properties outside rowKeys() are kept too, after the known ones and in the map's key order.
    for (auto it = m_properties.cbegin(); it != m_properties.cend(); ++it) {
        if (!rowKeys().contains(it.key()))
            add(it.key(), it.value());
    }
    if (!hasFile()) {
        // Anything but JPEG is encoded anew here, so the XML form can lose quality and
        // transparency.
        const QByteArray jpeg = jpegData();
        if (!jpeg.isEmpty())
            gobo->addChildWithIdent(BitmapKey, ZQBase64Codec::encodeDataAsBase64(jpeg));
    }
    return gobo;
}

// With a file reference only the reference is copied, and the copy loads the image when asked. An
// image of its own is passed on as JPEG bytes, so a PNG becomes a JPEG in the copy.
QVGoboEntryPtr QVGoboEntry::copy() const
{
    auto entry = std::make_shared<QVGoboEntry>();
    entry->m_properties = m_properties;
    if (!hasFile())
        entry->m_bitmapData = jpegData();
    return entry;
}

void QVGoboEntry::encodeWithCoder(KeyedArchiver &coder) const
{
    // Archives (plots, the pasteboard) carry the image itself: the file may not be there when
    // they are read. Archiving changes the entry, as the file reference is given up for good.
    if (hasFile()) {
        auto *self = const_cast<QVGoboEntry *>(this);
        self->loadImageRep();
        // The reference goes only once the image is really there. If loading failed it stays, and
        // the archive then holds the reference without image bytes.
        if (hasBitmap())
            self->m_properties.remove(FileKey);
    }
    QVariantMap info;
    for (auto it = m_properties.cbegin(); it != m_properties.cend(); ++it)
        info.insert(it.key(), it.value());
    coder.encodeObject(QVariant(info), InfoKey);
    // Asked again because the step above may have removed the file reference.
    if (!hasFile()) {
        const QByteArray data = archiveData();
        if (!data.isEmpty())
            coder.encodeObject(QVariant(data), BitmapKey);
    }
}

// The old contents are cleared first, so after a false result the entry may be empty or hold only
// some of the properties.
bool QVGoboEntry::initWithCoder(KeyedUnarchiver &coder)
{
    m_properties.clear();
    dropImage();
    const auto info = coder.decodeDictionaryForKey(InfoKey);
    if (coder.failed())
        return false;
    for (auto it = info.value_or(QVariantMap()).cbegin(); info && it != info->cend(); ++it) {
        if (it.value().metaType() != QMetaType::fromType<QString>()) {
            coder.failWithError(QStringLiteral("A gobo's property \"%1\" is not text.").arg(it.key()));
            return false;
        }
        m_properties.insert(it.key(), it.value().toString());
    }
    if (!hasFile() && coder.containsValueForKey(BitmapKey)) {
        const QByteArray data = coder.decodeDataForKey(BitmapKey);
        if (coder.failed())
            return false;
        // Bytes that are no image leave the entry without one, as in the XML form.
        setBitmapData(data);
    }
    return true;
}

void QVGoboEntry::setProperties(const QMap<QString, QString> &properties)
{
    m_properties = properties;
    // An image held until now belongs to the former contents once a file is named. Without a file
    // reference the present image stays.
    if (hasFile())
        dropImage();
}

// Tells a missing property from an empty one, which m_properties.value() would not.
std::optional<QString> QVGoboEntry::property(const QString &key) const
{
    const auto it = m_properties.constFind(key);
    return it == m_properties.cend() ? std::nullopt : std::optional<QString>(*it);
}

void QVGoboEntry::setProperty(const QString &key, const QString &value)
{
    m_properties.insert(key, value);
    // The cached image came from elsewhere; the next imageRep() loads the newly named file.
    if (key == FileKey)
        dropImage();
}

// Decodes on first use and keeps the result. Although const, it changes the cached members, so two
// threads must not call it on the same entry at once.
QImage QVGoboEntry::bitmap() const
{
    if (m_bitmap.isNull() && !m_bitmapData.isEmpty()) {
        m_bitmap = decodeImage(m_bitmapData);
        // Bytes whose header passed but whose body does not decode are no image after all.
        if (m_bitmap.isNull())
            m_bitmapData.clear();
    }
    return m_bitmap;
}

// Leaves no encoded bytes, so the picture is the only copy. A null image just drops the present
// one and keeps any file reference, from which imageRep() can load again.
void QVGoboEntry::setBitmap(const QImage &image)
{
    dropImage();
    if (image.isNull())
        return;
    m_bitmap = image;
    m_properties.remove(FileKey);
}

bool QVGoboEntry::setBitmapData(const QByteArray &data)
{
    // Tested before anything is dropped, so refused data leaves the entry as it was.
    if (!isAcceptableImage(data))
        return false;
    dropImage();
    m_bitmapData = data;
    m_properties.remove(FileKey);
    return true;
}

// A file that could not be loaded is tried again on each call, as nothing records the failure.
QImage QVGoboEntry::imageRep()
{
    if (!hasBitmap())
        loadImageRep();
    return bitmap();
}

// The application's folder is searched before the user's, so its file wins when both have one of
// the same name.
void QVGoboEntry::loadImageRep()
{
    const auto file = property(FileKey);
    if (!file)
        return;
    for (const QString &folder :
         {pathToImagesFolderInApplicationLibrary(), pathToImagesFolderInUserLibrary()}) {
        // An empty folder must be skipped: the loader would take the file name as a complete path.
        if (!folder.isEmpty() && loadImageRepFromDirectoryPath(folder, *file)) {
            convertImageRepIfNeeded();
            return;
        }
    }
}

// Returns true when the file exists, even if it cannot be read or decoded, so that loadImageRep()
// stops its search there. With an empty folder the file is used as the path itself.
bool QVGoboEntry::loadImageRepFromDirectoryPath(const QString &folder, const QString &file)
{
    QString path = file;
    if (!folder.isEmpty()) {
        // "gfile" comes from library files and plots: it may only name a file inside the folder.
        if (!isSafeRelativePath(file))
            return false;
        path = folder + QLatin1Char('/') + file;
    }
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    m_bitmap = QImage();
    m_bitmapData.clear();
    // A larger file is refused from its size; the pixel limit still applies to what it holds.
    const std::optional<QByteArray> data = readWholeFile(path, MaximumPictureFileBytes, nullptr);
    if (!data)
        return true;
    m_bitmap = decodeImage(*data);
    // Bytes are kept only if they decoded, so the cache never holds a broken file.
    if (!m_bitmap.isNull())
        m_bitmapData = *data;
    return true;
}

// Frees only what can be had again: everything for an image in a file, the decoded picture when
// its bytes are held. A picture without bytes stays, as dropping it would lose it.
void QVGoboEntry::unloadImageRep()
{
    if (hasFile())
        dropImage();
    else if (!m_bitmapData.isEmpty())
        m_bitmap = QImage();
}

// Changes only the decoded picture; the cached bytes stay as read, and archiving writes those. A
// null image has no grey format and passes through untouched.
void QVGoboEntry::convertImageRepIfNeeded()
{
    const QImage image = bitmap();
    if (isGrey(image))
        m_bitmap =
            image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

// Only known properties that are present take up a row. With name, category and mfg set, row 1 is
// the category: the name uses up row 0 and the missing description is not counted.
std::optional<QString> QVGoboEntry::keyForRow(qint64 row) const
{
    if (row < 0)
        return std::nullopt;
    for (const QString &key : rowKeys()) {
        if (m_properties.contains(key) && row-- == 0)
            return key;
    }
    return std::nullopt;
}

std::optional<QString> QVGoboEntry::propertyValueForRow(qint64 row) const
{
    const auto key = keyForRow(row);
    return key ? property(*key) : std::nullopt;
}

// Unknown keys get an empty label.
QString QVGoboEntry::humanKeyForGoboPropertyKey(const QString &key)
{
    static const QMap<QString, QString> labels = {
        {NameKey, QStringLiteral("Name:")},
        {DescriptionKey, QStringLiteral("Description:")},
        {CategoryKey, QStringLiteral("Category:")},
        {MfgKey, QStringLiteral("Mfg:")},
        {SkuKey, QStringLiteral("#:")},
        {HaveKey, QStringLiteral("Have:")},
        {FileKey, QStringLiteral("Image:")},
    };
    return labels.value(key, QString(""));
}

void QVGoboEntry::addField(const QString &key)
{
    // A value already there must not be overwritten; a new field starts empty and gains a row if
    // its key is in rowKeys().
    if (!m_properties.contains(key))
        m_properties.insert(key, QString(""));
}

// Looks in the name, description and catalogue number only, ignoring case.
bool QVGoboEntry::matchesString(const QString &text) const
{
    if (text.isEmpty())
        return false;
    for (const QString &key : {NameKey, DescriptionKey, SkuKey}) {
        const auto it = m_properties.constFind(key);
        if (it != m_properties.cend() && it->contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Needs the complete name or catalogue number, case included. An empty identifier therefore
// matches an entry whose name is blank.
bool QVGoboEntry::matchesID(const QString &identifier) const
{
    const auto name = property(NameKey);
    if (name && *name == identifier)
        return true;
    const auto sku = property(SkuKey);
    return sku && *sku == identifier;
}

int QVGoboEntry::compareByName(const QVGoboEntry &other) const
{
    return sign(QString::compare(name(), other.name(), Qt::CaseSensitive));
}

int QVGoboEntry::compareByDescription(const QVGoboEntry &other) const
{
    return sign(
        QString::compare(m_properties.value(DescriptionKey), other.m_properties.value(DescriptionKey)));
}

// The catalogue number decides between equal makers. It is compared as text, so "10" comes before
// "9", and a missing property sorts like an empty one.
int QVGoboEntry::compareByMfg(const QVGoboEntry &other) const
{
    if (const int byMfg = QString::compare(m_properties.value(MfgKey), other.m_properties.value(MfgKey)))
        return sign(byMfg);
    return sign(QString::compare(m_properties.value(SkuKey), other.m_properties.value(SkuKey)));
}

int QVGoboEntry::compareByCategory(const QVGoboEntry &other) const
{
    return sign(QString::compare(m_properties.value(CategoryKey), other.m_properties.value(CategoryKey)));
}

bool QVGoboEntry::shadowAtX(int x, int y) const
{
    const QImage image = bitmap();
    const int row = image.height() - y;
    if (image.isNull() || x < 0 || x >= image.width() || row < 0 || row >= image.height())
        return false;
    const QColor color = image.pixelColor(x, row);
    // The brightest channel decides: a grey of 100 out of 255, about 0.39, is shadow, while pure
    // blue is light.
    return std::max({color.redF(), color.greenF(), color.blueF()}) < 0.5;
}

bool QVGoboEntry::pattern(int number, int x, int y)
{
    const auto cells = number == 1 ? Pattern1 : number == 2 ? Pattern2 : nullptr;
    if (!cells)
        return false;
    // The remainder of a negative number is negative in C++, hence the second step: -1 gives -1,
    // then 15, so the pattern repeats without a seam across zero.
    return cells[((x % 16) + 16) % 16][((y % 16) + 16) % 16] == '#';
}

// Starts with no used names, so it suits a single image. To save several into one folder, pass the
// same set to the other overload each time.
bool QVGoboEntry::saveImageToPath(const QString &folder)
{
    QSet<QString> usedNames;
    return saveImageToPath(folder, usedNames);
}

// Returns false without touching the entry if the image is already in a file, is missing, or
// cannot be encoded or written to disk. On success the entry refers to the new file and no longer
// holds the picture.
bool QVGoboEntry::saveImageToPath(const QString &folder, QSet<QString> &usedNames)
{
    if (hasFile() || !hasBitmap())
        return false;
    const QByteArray jpeg = jpegData();
    if (jpeg.isEmpty())
        return false;
    const QString sku = m_properties.value(SkuKey);
    const QString base = isSafeFileName(sku) ? sku : FallbackImageName;
    QString fileName = base + QStringLiteral(".jpg");
    // If "R1.jpg" is taken, "R1-2.jpg" is tried, then "R1-3.jpg". Only the names in the set are
    // considered.
    for (int n = 2; usedNames.contains(fileName); ++n)
        fileName = QStringLiteral("%1-%2.jpg").arg(base).arg(n);

    // Also removes a trailing slash, without which the folder's own name, needed for the reference
    // below, would come out empty.
    const QString cleanFolder = QDir::cleanPath(folder);
    // Written before the entry changes, so that a failure does not cost the only copy of the
    // image.
    if (!AtomicFile::write(cleanFolder + QLatin1Char('/') + fileName, jpeg))
        return false;
    usedNames.insert(fileName);
    dropImage();
    // The reference holds the last folder and the file name, such as "mine/R1.jpg". For
    // loadImageRep() to find it, that folder must lie directly inside one of the two images
    // folders.
    m_properties.insert(FileKey, QFileInfo(cleanFolder).fileName() + QLatin1Char('/') + fileName);
    return true;
}

QString QVGoboEntry::pathToImagesFolderInApplicationLibrary()
{
    return QDir::cleanPath(Paths::resourcesFolder() + QLatin1Char('/') + ImagesSubfolder);
}

// Empty when there is no user folder, which loadImageRep() takes as nothing to search.
QString QVGoboEntry::pathToImagesFolderInUserLibrary()
{
    const QString user = Paths::userFolder();
    return user.isEmpty() ? QString() : QDir::cleanPath(user + QLatin1Char('/') + ImagesSubfolder);
}

bool QVGoboEntry::isSafeRelativePath(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)))
        return false;
    // Whole parts are compared, so "a..b.jpg" passes while "a/../b.jpg" does not.
    const QStringList parts = path.split(QLatin1Char('/'));
    return std::none_of(parts.cbegin(), parts.cend(),
                        [](const QString &part) { return part == QLatin1String(".."); });
}

// JPEG bytes are passed on as they are, which spares them the loss of another encoding. Empty when
// there is no image.
QByteArray QVGoboEntry::jpegData() const
{
    if (isJPEG(m_bitmapData))
        return m_bitmapData;
    return encodeImage(bitmap(), "jpeg");
}

// Keeps the original bytes in whatever format they came, and uses lossless PNG for a picture that
// was set without bytes.
QByteArray QVGoboEntry::archiveData() const
{
    if (!m_bitmapData.isEmpty())
        return m_bitmapData;
    return encodeImage(bitmap(), "png");
}

// Both caches must go together, or bitmap() would bring the old picture back from its bytes. The
// file reference is left to the caller.
void QVGoboEntry::dropImage()
{
    m_bitmap = QImage();
    m_bitmapData.clear();
}
