// A plot as the document architecture sees it: where it lives, of which type, and how its bytes
// are made and read for opening, saving, autosaving and reverting, with the flags that track
// it. QVDocument derives from it and supplies its model state and the two formats through the
// virtual members; the window side supplies the window hooks.
#pragma once

#include "document/QVDocumentError.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>

class QVDocumentWorldSpace;
class UndoManager;

class QVFileDocument
{
public:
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
    // Whether a plot's bytes are read as a binary plot: as its type says, unless its first bytes
    // are plainly the other format (an XML plot begins with optional blanks or a byte-order mark
    // and "<"; a binary plot is a keyed archive whose first entry is "$archiver"). A plot saved
    // under the other format's extension thus still opens.
    static bool readsAsBinaryPlot(const QByteArray &data, bool binaryType);
    // Whether a file's first bytes can begin a plot in either format: a keyed archive (a CBOR
    // map) or XML as the parser takes it. When they cannot, false with what the reader that
    // readsAsBinaryPlot chooses would say of them; no bytes are left to the reader.
    static bool mayBeginPlot(const QByteArray &head, bool binaryType, QString *reason);
    // What the program says of a file its XML parser refuses, followed by the parser's reason:
    // the program, a preview and a thumbnail say it alike.
    static QString unreadableXMLReason(const QString &parserReason);

    // Where the document was read from or last saved: a file, or none while untitled. A plot
    // read from the network is untitled, so that saving asks for a place.
    QUrl fileURL() const;
    void setFileURL(const QUrl &url);
    QString fileType() const { return m_fileType; }
    void setFileType(const QString &type) { m_fileType = type; }

    static bool autosavesInPlace() { return true; }
    QString windowNibName() const { return QStringLiteral("QVDocument"); }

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
    void checkPreRead();
    void checkForUpdatedRead();
    // Once per document, when its window has been built.
    void windowControllerDidLoadNib(void *windowController);

    // What the platform's document architecture does around the operations above.
    // Writes to the URL with the type, and for a save or save-as the document then lives there.
    bool saveToURL(const QUrl &url, const QString &type, int saveOperation, QVDocumentError *error);
    // Saves in place; false for an untitled document (the window side asks for a place first).
    bool saveDocumentInPlace(QVDocumentError *error);
    // Saves in place when the document has a file, else to its autosave file in the user folder.
    bool autosaveDocument(QVDocumentError *error);
    // Where an untitled document's autosave went; empty when none. Saving the document under a
    // name removes the file.
    QUrl autosavedContentsFileURL() const { return m_autosavedContentsURL; }
    // The folder of the untitled plots' autosaves, in the user folder; empty without one.
    static QString autosaveFolder();
    // Reads an untitled plot back from its autosave, left by a run that ended without closing
    // it: the plot stays untitled and edited, and its next autosave goes to the same file.
    bool readFromAutosavedContentsURL(const QUrl &url, QVDocumentError *error);
    // The user saved the plot or let its changes go: its autosave, if any, is removed.
    void removeAutosavedContents();
    // Reads the document's file again, dropping unsaved changes.
    bool revertDocumentToSaved(QVDocumentError *error);

    // The driver's own state. Closing: the window closed (or the document is being released).
    bool qvclosing() const { return m_qvclosing; }
    void setQvclosing(bool closing) { m_qvclosing = closing; }
    bool autosaving() const { return m_autosaving; }
    void setAutosaving(bool autosaving) { m_autosaving = autosaving; }
    // The window has been set up once.
    bool nibLoaded() const { return m_nibLoaded; }
    // The document has been read from a file at least once.
    bool dataRead() const { return m_dataRead; }
    // A re-read of a document on screen is under way.
    bool inReadUpdate() const { return m_inReadUpdate; }
    // Set by the format writers when they could not make the preview image.
    bool missingPreview() const { return m_missingPreview; }
    void setMissingPreview(bool missing) { m_missingPreview = missing; }
    // The view's zoom when the last read started.
    double savedZoom() const { return m_savedZoom; }

    // The objects the last read could not create, by class (a newer file, a part of the
    // program not built in). The first save over the file they came from asks before writing
    // the file without them; an autosave never writes over it while they are unsaid.
    const QMap<QString, qsizetype> &unreadObjects() const { return m_unreadObjects; }
    static inline const QString SaveWithoutUnreadTitle = QStringLiteral("Save without them");
    // The code of the error a save answers when the user keeps the file (the platform's
    // "user cancelled").
    static constexpr int UserCancelledCode = -128;

    // The document's own state, which QVDocument keeps.
    virtual UndoManager *undoManager() const = 0;
    // What the document's notifications are posted with.
    virtual const void *notificationObject() const = 0;
    virtual QVDocumentWorldSpace *world() const = 0;
    virtual QString fileName() const = 0;
    virtual void setFileName(const QString &path) = 0;
    // 0 a change done, 1 undone, 2 cleared.
    virtual void updateChangeCount(int change) = 0;
    virtual bool isDocumentEdited() const = 0;

    // The formats.
    virtual std::optional<QByteArray> documentArchiveData(QString *error = nullptr) = 0;
    // Allow-listed classes only; a failure leaves the document as it was. A plot from the
    // network must have a page size.
    virtual bool loadArchiveData(const QByteArray &data, QString *error = nullptr,
                                 bool needsPageSize = false) = 0;
    // Empty when no tree can be made, or (with the reason) when it would not be read back.
    virtual QByteArray documentContentsAsXMLData(QString *error = nullptr) = 0;
    // droppedCharacters: the characters the parser drops that were taken out of the text before
    // (QVPlotFile), counted with those the parse drops.
    virtual bool loadXMLData(const QByteArray &data, QString *error = nullptr,
                             qint64 droppedCharacters = 0) = 0;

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
    // A save the window did not ask for (an autosave in place) marked the document unchanged.
    virtual void changeMarkChanged() {}

protected:
    // The readers tell what they could not create; kept until the question has been answered.
    void setUnreadObjects(const QMap<QString, qsizetype> &unread) { m_unreadObjects = unread; }

private:
    void trimUndoHistory();
    // False, with the reason, when the user keeps the file the unread objects came from.
    bool mayWriteWithoutUnreadObjects(const QUrl &url, int saveOperation, QVDocumentError *error);
    std::optional<QByteArray> makeDataOfType(const QString &type, QVDocumentError *error);
    bool readBinaryPlot(const QByteArray &data, const char *logFormat, QString *reason,
                        bool needsPageSize = false);
    // readFromURL's reading, without the steps around it; false with the reason. The address
    // read is remembered as the recent one unless the read is a recovery.
    bool loadContentsOfURL(const QUrl &url, const QString &type, QString *reason, bool remember);
    // readFromURL, and a recovery's read of an autosave.
    bool readContentsOfURL(const QUrl &url, const QString &type, QVDocumentError *error, bool remember);

    QString m_fileType;
    QUrl m_autosavedContentsURL;
    bool m_qvclosing = false;
    bool m_autosaving = false;
    bool m_nibLoaded = false;
    bool m_dataRead = false;
    bool m_inReadUpdate = false;
    bool m_missingPreview = false;
    double m_savedZoom = 1;
    QMap<QString, qsizetype> m_unreadObjects;
    QUrl m_unreadObjectsURL;
};
