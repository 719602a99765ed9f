#pragma once

#include "foundation/ZQXMLObjectFwd.h"
#include "platform/Archivable.h"

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ZQXMLObject;
class QVGoboEntry;
using QVGoboEntryPtr = std::shared_ptr<QVGoboEntry>;

// One gobo (a "template" to the user): text properties and an image. The image is either the
// entry's own (no "gfile") or the file that "gfile" names under an images folder, loaded on
// demand and cached. An own image keeps the bytes it was read as and is decoded only when first
// asked for, so a large library holds compressed images, and an unchanged JPEG is written back
// as read instead of being encoded again on every save and copy.
class QVGoboEntry : public Archivable
{
public:
    // Property keys, in the row order of the properties table.
    static inline const QString NameKey = QStringLiteral("gname");
    static inline const QString DescriptionKey = QStringLiteral("gdesc");
    static inline const QString CategoryKey = QStringLiteral("gtype");
    static inline const QString MfgKey = QStringLiteral("gmfg");
    static inline const QString SkuKey = QStringLiteral("gsku");
    static inline const QString HaveKey = QStringLiteral("ghave");
    static inline const QString FileKey = QStringLiteral("gfile");
    static const QStringList &rowKeys();

    // The <gobo> element and the archive: the properties and the image are "info" and
    // "bitmap" in both forms.
    static inline const QString GoboTag = QStringLiteral("gobo");
    static inline const QString InfoKey = QStringLiteral("info");
    static inline const QString PropertyTag = QStringLiteral("p");
    static inline const QString PropertyKeyTag = QStringLiteral("k");
    static inline const QString PropertyValueTag = QStringLiteral("v");
    static inline const QString BitmapKey = QStringLiteral("bitmap");

    // Images larger than this many pixels are not decoded: a crafted file must not exhaust memory.
    static constexpr qint64 MaxImagePixels = 4096 * 4096;

    // The name set to "" and nothing else.
    QVGoboEntry();
    // A new entry for the user to fill: the six properties before "gfile", each "".
    static QVGoboEntryPtr goboEntry();

    void initWithXMLObject(const ZQXMLObject &gobo);
    static QVGoboEntryPtr goboEntryWithXMLObject(const ZQXMLObject &gobo);
    // A new <gobo>: known properties in row order, then any others by key; <bitmap> (JPEG) only
    // for an own image.
    ZQXMLObjectPtr xmlObject() const;
    // What a copy through xmlObject() would give, without the text.
    QVGoboEntryPtr copy() const;

    static inline const QString ClassName = QStringLiteral("QVGoboEntry");

    QString classForCoder() const override { return ClassName; }
    // Embeds the image of "gfile" when the file loads, removing "gfile" for good.
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

    QString name() const { return m_properties.value(NameKey); }
    void setName(const QString &name) { m_properties.insert(NameKey, name); }
    const QMap<QString, QString> &properties() const { return m_properties; }
    // Giving the entry a "gfile" drops its own image: the file is then the image.
    void setProperties(const QMap<QString, QString> &properties);
    std::optional<QString> property(const QString &key) const;
    void setProperty(const QString &key, const QString &value);
    void removeProperty(const QString &key) { m_properties.remove(key); }
    bool hasFile() const { return m_properties.contains(FileKey); }

    // The decoded image, or a null image. An own image is decoded here on first use.
    QImage bitmap() const;
    // An image of its own: removes "gfile". A null image leaves the entry without an image.
    void setBitmap(const QImage &image);
    // Own image bytes as read (any format the platform decodes); answers false, changing
    // nothing, when they are not an image of an acceptable size.
    bool setBitmapData(const QByteArray &data);
    bool hasBitmap() const { return !m_bitmap.isNull() || !m_bitmapData.isEmpty(); }

    // The bitmap, loading the file of "gfile" first when there is none.
    QImage imageRep();
    // Without "gfile" nothing; else the application images folder, then the user's.
    void loadImageRep();
    // Answers false when nothing is at the path. An empty folder takes the file as a path of its
    // own (a file the user chose); under a folder the file must be a relative path that stays
    // inside it.
    bool loadImageRepFromDirectoryPath(const QString &folder, const QString &file);
    // Drops a cached file image, and the decoded pixels of an own image that its bytes can give
    // again; an own image stays.
    void unloadImageRep();
    // Grey, and grey with alpha, become RGB.
    void convertImageRepIfNeeded();

    // The row view of the known properties present, in row order.
    std::optional<QString> keyForRow(qint64 row) const;
    QString humanKeyForRow(qint64 row) const
    {
        return humanKeyForGoboPropertyKey(keyForRow(row).value_or(QString()));
    }
    std::optional<QString> propertyValueForRow(qint64 row) const;
    static QString humanKeyForGoboPropertyKey(const QString &key);
    void addField(const QString &key);

    // Ignoring case, in the name, else "gdesc", else "gsku". The empty text matches nothing.
    bool matchesString(const QString &text) const;
    // The name, else "gsku", exactly.
    bool matchesID(const QString &identifier) const;

    // Case-sensitive; a missing property compares as "". Negative, zero or positive.
    int compareByName(const QVGoboEntry &other) const;
    int compareByDescription(const QVGoboEntry &other) const;
    int compareByMfg(const QVGoboEntry &other) const;
    int compareByCategory(const QVGoboEntry &other) const;

    int patternWidth() const { return bitmap().width(); }
    int patternHeight() const { return bitmap().height(); }
    // y counts up from the bottom row (y = 1); outside the bitmap, or without one, no shadow.
    bool shadowAtX(int x, int y) const;
    // A cell of built-in pattern 1 or 2, coordinates taken modulo 16 (negative ones too).
    static bool pattern(int number, int x, int y);

    // Writes an own image as "<gsku>.jpg" into the folder and points "gfile" at it. Answers
    // false, keeping the image, when there is nothing to write or the write fails.
    bool saveImageToPath(const QString &folder);
    // The same, taking a name not in usedNames (a "gsku" that cannot name a file, or is taken,
    // gets another) and adding it there.
    bool saveImageToPath(const QString &folder, QSet<QString> &usedNames);

    static QString pathToImagesFolderInApplicationLibrary();
    // Empty when there is no user folder.
    static QString pathToImagesFolderInUserLibrary();
    // A "gfile" that may be joined to an images folder: relative, and never leaving it.
    static bool isSafeRelativePath(const QString &path);

private:
    // JPEG bytes for <bitmap> and image files: the bytes as read when they are JPEG.
    QByteArray jpegData() const;
    // Lossless bytes for archives: the bytes as read, else PNG.
    QByteArray archiveData() const;
    void dropImage();

    QMap<QString, QString> m_properties;
    // The encoded image (own, or a loaded file), and its decoded pixels when asked for.
    mutable QByteArray m_bitmapData;
    mutable QImage m_bitmap;
};
