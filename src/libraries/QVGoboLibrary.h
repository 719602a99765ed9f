#pragma once

#include "libraries/QVGoboEntry.h"
#include "platform/Archivable.h"
#include "platform/BoundedRead.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class ZQXMLObject;
class QVGoboLibrary;
using QVGoboLibraryPtr = std::shared_ptr<QVGoboLibrary>;
using QVGoboEntryList = QList<QVGoboEntryPtr>;

// An ordered list of gobos: a ".qvgobos" file, a document key's own list, or the shared library
// built at start-up from the "templates" folders of the resources and of the user.
class QVGoboLibrary : public Archivable
{
public:
    static inline const QString LibraryTag = QStringLiteral("gobo_library");
    static inline const QString EntriesArchiveKey = QStringLiteral("entries");
    // Keys saved before gobos were understood kept the library as XML text under this key.
    static inline const QString XMLTextArchiveKey = QStringLiteral("xml");
    static inline const QString FileExtension = QStringLiteral("qvgobos");
    static inline const QString TemplatesFolder = QStringLiteral("templates");
    // The largest library file read: its gobos may carry their pictures.
    static constexpr qint64 MaximumFileBytes = MaximumPictureFileBytes;
    static inline const QString NoEntriesMessage = QStringLiteral("Template library has no entries");
    static inline const QString NoImageFolderMessage =
        QStringLiteral("Could not create image file directory");

    QVGoboLibrary() = default;
    QVGoboLibrary(const QVGoboLibrary &) = delete;
    QVGoboLibrary &operator=(const QVGoboLibrary &) = delete;

    // Each adds the gobos of its source; an unreadable or unparsable source adds nothing, and a
    // file over MaximumFileBytes is not read.
    bool initWithFile(const QString &path, QString *reason = nullptr)
    {
        return addEntriesWithFile(path, reason);
    }
    void initWithXMLData(const QByteArray &data) { addEntriesFromXMLData(data); }
    void initWithXMLObject(ZQXMLObject &library) { addEntriesFromXMLObject(library); }

    // The classes an archived library may create.
    static QSet<QString> archiveClasses();
    static void registerArchiveClasses();
    static inline const QString ClassName = QStringLiteral("QVGoboLibrary");
    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

    // A new library of copies, as read back from xmlObject().
    QVGoboLibraryPtr copy() const;
    ZQXMLObjectPtr xmlObject() const;

    const QVGoboEntryList &entries() const { return m_entries; }
    void setEntries(const QVGoboEntryList &entries) { m_entries = entries; }
    qint64 numberOfEntries() const { return m_entries.size(); }
    // Null outside the list.
    QVGoboEntryPtr entryAtIndex(qint64 index) const;
    // NotFound (platform/Geometry.h) when absent.
    qint64 indexOfEntry(const QVGoboEntryPtr &entry) const;
    void removeEntry(const QVGoboEntryPtr &entry);
    // A negative index, or one past the end, appends.
    void insertEntry(const QVGoboEntryPtr &entry, qint64 index);

    // False, with why in reason, when the file is no gobo library that can be read.
    bool addEntriesWithFile(const QString &path, QString *reason = nullptr);
    void addEntriesFromXMLData(const QByteArray &data);
    // Appends the <gobo> children of a <gobo_library> element, taking each out of the tree once
    // read so that large embedded images are not held twice.
    void addEntriesFromXMLObject(ZQXMLObject &library);
    // Appends each entry; an entry of the same name, maker ("gmfg") and catalogue number
    // ("gsku") as an existing one replaces it.
    void addEntriesFromArray(const QVGoboEntryList &entries);

    // The first entry of that exact name.
    QVGoboEntryPtr entryForName(const QString &name) const;
    // The first entry whose name or catalogue number is the id.
    QVGoboEntryPtr entryForID(const QString &identifier) const;
    // From start to the end, then from the first entry up to start; NotFound without a match.
    qint64 nextIndexOfEntryMatching(const QString &text, qint64 start) const;

    void unloadImageReps();
    // Stable: entries that compare equal keep their order.
    void sortEntriesByName();
    void sortEntriesByDescription();
    void sortEntriesByMfg();
    void sortEntriesByCategory();
    // Each own image becomes a file in the folder, every file name distinct. Answers the number
    // of images written.
    qint64 saveImagesToPath(const QString &folder);

    // Every ".qvgobos" file of the folder's "templates" subfolder, in name order.
    void addGobosFromLibraryDirectory(const QString &libraryFolder);
    // The resources folder, then the user folder.
    void addGobosFromLibraryDirectories();

    // The shared library, null before start-up and after release.
    static QVGoboLibraryPtr sharedQVGoboLibrary();
    // Builds a new shared library in place of any earlier one (start-up and reloading).
    static void initSharedLibraryWithStandardFiles();
    static void releaseSharedQVGoboLibrary();
    static QVGoboEntryPtr sharedGoboEntryForName(const QString &name);
    static QVGoboEntryPtr sharedGoboEntryForID(const QString &identifier);
    static void unloadSharedLibraryImageReps();
    // Writes the library's own images into "templates/images/<file name less extension>" of the
    // user folder, then the library into its "templates" under the file name. The library's
    // entries then refer to their image files. Answers false when nothing could be written.
    static bool importGoboLibraryToUserLibrary(QVGoboLibrary &library, const QString &fileName);

private:
    template <typename Compare> void sortEntries(Compare compare);

    QVGoboEntryList m_entries;
};
