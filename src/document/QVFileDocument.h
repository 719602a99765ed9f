// A plot as the document architecture sees it: where it lives, of which type, whether it has
// unsaved changes, and how its bytes are made and read for opening, saving, autosaving and
// reverting. QVDocument derives from it and supplies the two formats through the hooks at the
// end; the window side supplies the window hooks.
#pragma once

#include "document/QVDocumentError.h"
#include "foundation/ZQXMLObject.h"

#include <QByteArray>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

class UndoManager;

class QVFileDocument
{
public:
    // How updateChangeCount changes the edited state.
    enum ChangeType {
        ChangeDone = 0,
        ChangeUndone = 1,
        ChangeCleared = 2,
        ChangeAutosaved = 4,
        ChangeRedone = 5
    };
    enum SaveOperationType {
        SaveOperation = 0,
        SaveAsOperation = 1,
        SaveToOperation = 2,
        AutosaveInPlaceOperation = 4
    };

    static inline const QString PreviewNotCreatedNotification = QStringLiteral("preview_not_created");
    static inline const QString RestoreFromUpdatedReadNotification =
        QStringLiteral("restore_from_updated_read");
    static inline const QString RestoreAuxWindowsNotification = QStringLiteral("restore_aux_windows");
    static inline const QString RecentURLDefault = QStringLiteral("recent_url_0");

    QVFileDocument();
    virtual ~QVFileDocument();
    QVFileDocument(const QVFileDocument &) = delete;
    QVFileDocument &operator=(const QVFileDocument &) = delete;

    // The type names of the two formats, as the document controller answers them.
    static bool isBinaryType(const QString &type);
    static bool isXMLTypeForWriting(const QString &type);
    static bool isXMLTypeForReading(const QString &type);

    // Where the document was read from or last saved; empty while untitled.
    QUrl fileURL() const { return m_fileURL; }
    void setFileURL(const QUrl &url) { m_fileURL = url; }
    QString fileType() const { return m_fileType; }
    void setFileType(const QString &type) { m_fileType = type; }
    // The file name without its extension, else "Untitled".
    virtual QString displayName() const;

    bool isDocumentEdited() const { return m_changeCount != 0; }
    virtual void updateChangeCount(int change);

    static bool autosavesInPlace() { return true; }
    QString windowNibName() const { return QStringLiteral("QVDocument"); }
    bool autosaving() const { return m_autosaving; }
    bool nibLoaded() const { return m_nibLoaded; }
    bool dataRead() const { return m_dataRead; }
    bool inReadUpdate() const { return m_inReadUpdate; }
    // Set by the format writers when they could not make the preview image.
    bool missingPreview() const { return m_missingPreview; }
    void setMissingPreview(bool missing) { m_missingPreview = missing; }
    // The view's zoom when the last read started.
    double savedZoom() const { return m_savedZoom; }

    // The file's bytes. Making them trims the undo history to the 20 most recent steps (30
    // after an autosave).
    std::optional<QByteArray> dataOfType(const QString &type, QVDocumentError *error);
    // Writes atomically: a failed write leaves the old file as it was. The undo history is
    // trimmed only once the file is written.
    bool writeToURL(const QUrl &url, const QString &type, QVDocumentError *error);
    bool readFromData(const QByteArray &data, const QString &type, QVDocumentError *error);
    // Files, and http and https addresses.
    bool readFromURL(const QUrl &url, const QString &type, QVDocumentError *error);
    bool revertToContentsOfURL(const QUrl &url, const QString &type, QVDocumentError *error);
    // The XML plot's bytes, without touching the undo history (the sharing server uses it).
    std::optional<QByteArray> documentContentsAsXMLData();
    void checkPreRead();
    void checkForUpdatedRead();
    // Once per document, when its window has been built.
    void windowControllerDidLoadNib(void *windowController);

    // What the platform's document architecture does around the operations above.
    // Writes to the URL with the type, and for a save or save-as the document then lives there.
    bool saveToURL(const QUrl &url, const QString &type, int saveOperation, QVDocumentError *error);
    // Saves in place; false for an untitled document (the window side asks for a place first).
    bool saveDocument(QVDocumentError *error);
    // Saves in place when the document has a file, else to its autosave file in the user folder.
    bool autosaveDocument(QVDocumentError *error);
    // Where an untitled document's autosave went; empty when none.
    QUrl autosavedContentsFileURL() const { return m_autosavedContentsURL; }
    // Reads the document's file again, dropping unsaved changes.
    bool revertDocumentToSaved(QVDocumentError *error);

    virtual UndoManager *undoManager() const = 0;
    // What the document's notifications are posted with: the document itself.
    virtual const void *documentNotificationObject() const = 0;
    virtual bool qvclosing() const = 0;
    virtual void setQvclosing(bool closing) = 0;

protected:
    // The formats.
    virtual QVariantMap documentDictionary() = 0;
    // The classes a binary plot may create.
    virtual QSet<QString> documentArchiveClasses() const = 0;
    // False, with a reason, when the dictionary is not a plot.
    virtual bool setupDocumentWithDictionary(const QVariantMap &dictionary, QString *reason) = 0;
    virtual ZQXMLObjectPtr xmlObject() = 0;
    virtual bool loadXMLData(const QByteArray &data) = 0;
    virtual QSizeF documentSize() const = 0;

    // The window side; without a window these do nothing.
    virtual double currentZoom() const { return 1.0; }
    virtual void disableSelection() {}
    virtual void resetSelection() {}
    virtual void closeAuxiliaryWindows() {}
    virtual void inspectorDocumentWillClose() {}
    virtual bool browsingVersions() const { return false; }
    virtual void inspectorDocumentIsBrowsingVersions() {}
    // Names the plan tab and hides the tab bar while it is alone.
    virtual void setupPlanTab(void *windowController) {}
    // Sizes the canvas, applies the stored window state and clears the undo manager.
    virtual void initialDocumentSetup(void *windowController);

private:
    void trimUndoHistory();
    std::optional<QByteArray> makeDataOfType(const QString &type, QVDocumentError *error);
    bool readBinaryPlot(const QByteArray &data, const char *logFormat, QString *reason);

    QUrl m_fileURL;
    QString m_fileType;
    QUrl m_autosavedContentsURL;
    int m_changeCount = 0;
    bool m_autosaving = false;
    bool m_nibLoaded = false;
    bool m_dataRead = false;
    bool m_inReadUpdate = false;
    bool m_missingPreview = false;
    double m_savedZoom = 1.0;
};
