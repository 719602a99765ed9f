/*
 * Carries a plot between its bytes and the model that the virtual members supply. A save runs from
 * saveToURL through the question about unread objects to writeToURL, which makes the bytes, writes
 * them atomically and only then trims the undo history. A read runs checkPreRead, picks the binary
 * or the XML loader, and ends in checkForUpdatedRead whether or not it succeeded, because that
 * call resets the re-read flag. The autosaving flag must still be set when the trim runs, since it
 * chooses the limit. m_unreadObjectsURL ties what the last successful read lost to the file it
 * came from, and the save path compares against it before overwriting.
 */
#include "document/QVFileDocument.h"

#include "document/QVDocumentWorldSpace.h"
#include "document/QVPlotFile.h"
#include "foundation/ZQReplacedNumbersReport.h"
#include "foundation/ZQSystemLog.h"
#include "foundation/ZQXMLParser.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/NotificationQueue.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "shapes/QVShapeReading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <utility>

namespace
{

// The platform's change types: a change done, and the document saved.
constexpr int ChangeDone = 0;
constexpr int ChangeCleared = 2;

// Steps kept to undo after a save and after an autosave.
constexpr int UndoLevelsAfterSave = 20;
constexpr int UndoLevelsAfterAutosave = 30;

QString localized(const char *key)
{
    return Strings::localized(QString::fromLatin1(key), QStringLiteral("Localizable"));
}

// Delivery waits until the application is idle, so observers run after the current read or save
// has returned. Requests with the same name and document are merged, so two reads in quick
// succession lead to one restore.
void queueForDocument(const QString &name, const void *document)
{
    Notification notification;
    notification.name = name;
    notification.object = document;
    NotificationQueue::defaultQueue().enqueueNotification(notification, NotificationQueue::PostWhenIdle,
                                                          NotificationQueue::CoalescingOnName |
                                                              NotificationQueue::CoalescingOnSender);
}

// Callers may pass a null error when they don't want the reason.
void setError(QVDocumentError *error, int code, const QString &reason = QString())
{
    if (error)
        *error = QVDocumentError::osStatus(code, reason);
}

bool writeAtomically(const QUrl &url, const QByteArray &data, QVDocumentError *error)
{
    // toLocalFile gives an empty string for any other scheme, so the check has to come before the
    // path is taken.
    if (!url.isLocalFile()) {
        setError(error, QVDocumentError::UnknownTypeCode,
                 QStringLiteral("A plot can only be saved to a file."));
        return false;
    }
    QString reason;
    int code = 0;
    if (AtomicFile::write(url.toLocalFile(), data, &reason, &code))
        return true;
    if (error)
        *error = QVDocumentError::posix(code, reason);
    return false;
}

} // namespace

QVFileDocument::QVFileDocument() = default;
QVFileDocument::~QVFileDocument() = default;

// The names come from the localized strings, so a type matches only in the wording of the language
// in use.
bool QVFileDocument::isBinaryType(const QString &type)
{
    return type == localized("plot_doc_type") || type == localized("plot_uti_type");
}

bool QVFileDocument::readsAsBinaryPlot(const QByteArray &data, bool binaryType)
{
    if (binaryType) {
        // A plot of a binary type is taken for XML only when "<" follows an optional byte-order
        // mark and blanks. For EF BB BF 0A 3C, start is 3, moves past the newline to 4 and finds
        // "<", so the answer is false.
        qsizetype start = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
        while (start < data.size() && blank(data.at(start)))
            ++start;
        // Data that is empty or holds nothing but blanks has no "<" to find and stays binary, as
        // its type says.
        return !(start < data.size() && data.at(start) == '<');
    }
    // For the other types the test is reversed: the data must positively look like an archive,
    // otherwise it goes to the XML reader.
    return KeyedUnarchiver::beginsAsArchive(data);
}

bool QVFileDocument::mayBeginPlot(const QByteArray &head, bool binaryType, QString *reason)
{
    // The reason is written only when the answer is false, and must then be a valid pointer.
    if (head.isEmpty() || KeyedUnarchiver::mayBeginArchive(head) || ZQXMLParser::mayBeginDocument(head))
        return true;
    *reason = readsAsBinaryPlot(head, binaryType) ? KeyedUnarchiver::NotAnArchiveError
                                                  : unreadableXMLReason(ZQXMLParser::NotXMLReason);
    return false;
}

QString QVFileDocument::unreadableXMLReason(const QString &parserReason)
{
    return QStringLiteral("The file is not readable XML: %1.").arg(parserReason);
}

bool QVFileDocument::isXMLTypeForWriting(const QString &type)
{
    return type == localized("xml_uti_type") || type == localized("xml_doc_type") ||
           type == localized("qvx_doc_type");
}

// Kept apart from the list for writing, whose third entry differs; a type added to one is not
// accepted by the other.
bool QVFileDocument::isXMLTypeForReading(const QString &type)
{
    return type == localized("xml_doc_type") || type == localized("xml_uti_type") ||
           type == QLatin1String(".qvxplot");
}

QUrl QVFileDocument::fileURL() const
{
    const QString path = fileName();
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

// Anything but a local file makes the document untitled, because the path is the only thing
// stored.
void QVFileDocument::setFileURL(const QUrl &url)
{
    setFileName(url.isLocalFile() ? url.toLocalFile() : QString());
}

void QVFileDocument::trimUndoHistory()
{
    UndoManager *undo = undoManager();
    // Must be read before the flag is cleared on the next line, or an autosave would be trimmed to
    // 20 steps instead of 30.
    const int levels = autosaving() ? UndoLevelsAfterAutosave : UndoLevelsAfterSave;
    setAutosaving(false);
    if (!undo)
        return;
    // Back to the limit the manager had (normally none) once the old steps are gone.
    const int previous = undo->levelsOfUndo();
    // Zero means no limit. A manager already limited to 10 steps can't hold more than the 20
    // wanted, so there is nothing to drop, and raising its limit would gain nothing.
    if (previous != 0 && previous <= levels)
        return;
    // Lowering the limit is what discards the oldest steps. With 50 steps and no limit, 20 remain
    // after this line, and the next one lets the history grow freely again.
    undo->setLevelsOfUndo(levels);
    undo->setLevelsOfUndo(previous);
}

// Makes the bytes without touching the undo history, so that writeToURL can hold the trim back
// until the file is written.
std::optional<QByteArray> QVFileDocument::makeDataOfType(const QString &type, QVDocumentError *error)
{
    std::optional<QByteArray> data;
    QString reason;
    if (isBinaryType(type)) {
        data = documentArchiveData(&reason);
    } else if (isXMLTypeForWriting(type)) {
        // The XML writer has no separate failure result: an empty array means failure, so data
        // stays unset and the error is reported below.
        const QByteArray xml = documentContentsAsXMLData(&reason);
        if (!xml.isEmpty())
            data = xml;
    } else {
        reason = QStringLiteral("Plots cannot be saved as \"%1\".").arg(type);
    }
    if (!data) {
        // A failed attempt must not leave the flag on, or the next ordinary save would trim to the
        // autosave limit.
        setAutosaving(false);
        setError(error, QVDocumentError::UnknownTypeCode, reason);
    }
    return data;
}

std::optional<QByteArray> QVFileDocument::dataOfType(const QString &type, QVDocumentError *error)
{
    std::optional<QByteArray> data = makeDataOfType(type, error);
    if (data)
        trimUndoHistory();
    return data;
}

bool QVFileDocument::writeToURL(const QUrl &url, const QString &type, QVDocumentError *error)
{
    // The format writers run before the trim, so the flag is copied here and put back for it.
    const bool wasAutosaving = autosaving();
    const std::optional<QByteArray> data = makeDataOfType(type, error);
    if (!data)
        return false;
    const bool written = writeAtomically(url, *data, error);
    // A failed save keeps every step the user could undo before it.
    if (written) {
        setAutosaving(wasAutosaving);
        trimUndoHistory();
    }
    setAutosaving(false);
    // Checked even when the write failed, since the flag belongs to making the bytes. If no bytes
    // were made, the early return has already skipped this.
    if (missingPreview())
        queueForDocument(PreviewNotCreatedNotification, notificationObject());
    return written;
}

// Reason must not be null. A loader that fails without giving one gets a general text, so the log
// line and the caller's error are never blank.
bool QVFileDocument::readBinaryPlot(const QByteArray &data, const char *logFormat, QString *reason,
                                    bool needsPageSize)
{
    if (loadArchiveData(data, reason, needsPageSize))
        return true;
    if (reason->isEmpty())
        *reason = QStringLiteral("The file is not a plot.");
    zqSystemLog(QString::fromLatin1(logFormat).arg(*reason));
    return false;
}

bool QVFileDocument::readFromData(const QByteArray &data, const QString &type, QVDocumentError *error)
{
    checkPreRead();
    ZQReplacedNumbersReport numbers(QFileInfo(fileName()).fileName());
    QString reason;
    const bool knownType = isBinaryType(type) || isXMLTypeForReading(type);
    // The four branches separate a binary plot, an XML plot, an unknown type and an empty file.
    // Each leaves its own reason, and the two successful ones return before the shared failure
    // steps.
    if (knownType && !data.isEmpty() && readsAsBinaryPlot(data, isBinaryType(type))) {
        if (readBinaryPlot(data, "readFromData exception %1", &reason)) {
            // Bytes handed over in memory are taken to belong to the document's own file. For an
            // untitled document this is empty, and no question is asked on saving.
            m_unreadObjectsURL = fileURL();
            checkForUpdatedRead();
            return true;
        }
    } else if (knownType && !data.isEmpty()) {
        if (loadXMLData(data, &reason)) {
            m_unreadObjectsURL = fileURL();
            checkForUpdatedRead();
            return true;
        }
        if (reason.isEmpty())
            reason = QStringLiteral("The file is not a readable XML plot.");
    } else if (!knownType) {
        reason = QStringLiteral("Plots cannot be read from \"%1\".").arg(type);
    } else {
        reason = QStringLiteral("The file is empty.");
    }
    numbers.dismiss();
    setError(error, QVDocumentError::ReadFailedCode, Strings::oneLine(reason));
    // Needed on failure too: checkPreRead may have turned m_inReadUpdate on, and nothing else
    // turns it off.
    checkForUpdatedRead();
    return false;
}

bool QVFileDocument::readFromURL(const QUrl &url, const QString &type, QVDocumentError *error)
{
    return readContentsOfURL(url, type, error, true);
}

bool QVFileDocument::readFromAutosavedContentsURL(const QUrl &url, QVDocumentError *error)
{
    // The XML type matches what autosaveDocument writes for untitled plots. Passing false keeps
    // the autosave's address from being stored as the recent one.
    if (!readContentsOfURL(url, localized("xml_uti_type"), error, false))
        return false;
    // Untitled as it was, so that saving asks for a place; the autosave stays its own until then.
    setFileURL(QUrl());
    // The next autosave goes to this same address as a save-to, not as an autosave in place. Were
    // the address left here, unread objects would make that autosave stop to ask the user.
    m_unreadObjectsURL.clear();
    m_autosavedContentsURL = url;
    // What the autosave holds was never saved by the user.
    updateChangeCount(ChangeDone);
    return true;
}

bool QVFileDocument::readContentsOfURL(const QUrl &url, const QString &type, QVDocumentError *error,
                                       bool remember)
{
    checkPreRead();
    ZQReplacedNumbersReport numbers(url.fileName());
    QString reason;
    const bool read = loadContentsOfURL(url, type, &reason, remember);
    if (!read) {
        numbers.dismiss();
        // A reason may quote the file's text: one line, as every reason is.
        setError(error, QVDocumentError::UnknownTypeCode, Strings::oneLine(reason));
    } else {
        // A plot from the network has no file of its own to lose anything from.
        m_unreadObjectsURL = url.isLocalFile() ? url : QUrl();
    }
    checkForUpdatedRead();
    return read;
}

bool QVFileDocument::loadContentsOfURL(const QUrl &url, const QString &type, QString *reason, bool remember)
{
    if (!isBinaryType(type) && !isXMLTypeForReading(type)) {
        *reason = QStringLiteral("Plots cannot be read from \"%1\".").arg(type);
        return false;
    }
    // The type is only passed in; the binary flag in the result decides which loader runs, so a
    // plot stored in the other format still reaches the right one.
    const std::optional<QVPlotFile::Contents> contents = QVPlotFile::read(url, isBinaryType(type), reason);
    if (!contents)
        return false;
    if (contents->bytes.isEmpty()) {
        *reason = QStringLiteral("The file is empty.");
        return false;
    }
    if (!contents->binary) {
        if (!loadXMLData(contents->bytes, reason, contents->droppedCharacters)) {
            if (reason->isEmpty())
                *reason = QStringLiteral("The file is not a readable XML plot.");
            return false;
        }
        if (remember)
            UserDefaults::standard().setObject(url.toString(), RecentURLDefault);
        return true;
    }
    // A plot from the network must have a page size; the reader refuses it before it changes
    // anything.
    if (!readBinaryPlot(contents->bytes, "readFromURL exception %1", reason, !url.isLocalFile()))
        return false;
    // A binary plot on disk ends here, so its address is not stored as the recent one.
    if (url.isLocalFile())
        return true;
    // A plot from the network is saved somewhere of the user's choosing.
    setFileURL(QUrl());
    UserDefaults::standard().setObject(url.toString(), RecentURLDefault);
    return true;
}

void QVFileDocument::checkPreRead()
{
    // Both flags together mean the plot is already on screen and is about to be replaced. On a
    // first opening at least one is false, and there is no selection to protect.
    if (dataRead() && nibLoaded()) {
        disableSelection();
        m_inReadUpdate = true;
    }
    // Taken before loading, while the view still shows the old contents.
    m_savedZoom = currentZoom();
}

void QVFileDocument::checkForUpdatedRead()
{
    // Tests m_dataRead before the end of this method sets it. The first read therefore finds it
    // false and restores nothing, while a second read with the window built closes the auxiliary
    // windows and queues the restore.
    if (dataRead() && nibLoaded()) {
        if (qvclosing()) {
            zqSystemLog(QStringLiteral("Warning: close before revert complete."));
        } else {
            closeAuxiliaryWindows();
            queueForDocument(RestoreFromUpdatedReadNotification, notificationObject());
        }
    }
    m_inReadUpdate = false;
    m_dataRead = true;
}

bool QVFileDocument::revertToContentsOfURL(const QUrl &url, const QString &type, QVDocumentError *error)
{
    resetSelection();
    closeAuxiliaryWindows();
    inspectorDocumentWillClose();
    // A plot made here and saved was never read, yet its revert replaces what is on screen and
    // must be finished (tabs, zoom, selection) like any other re-read.
    if (nibLoaded())
        m_dataRead = true;
    const bool reverted = readFromURL(url, type, error);
    if (reverted) {
        // Only a successful revert changes the type and clears the edited mark; after a failure
        // the plot still counts as changed.
        setFileType(type);
        updateChangeCount(ChangeCleared);
    }
    // Cleared after the read, not before, because checkForUpdatedRead consults it to avoid
    // restoring windows for a document being closed.
    setQvclosing(false);
    return reverted;
}

void QVFileDocument::initialDocumentSetup(void *)
{
    // Also ends the suspension of undo registration the readers leave.
    if (UndoManager *undo = undoManager())
        undo->removeAllActions();
}

void QVFileDocument::windowControllerDidLoadNib(void *windowController)
{
    if (nibLoaded())
        return;
    setupPlanTab(windowController);
    initialDocumentSetup(windowController);
    if (browsingVersions())
        inspectorDocumentIsBrowsingVersions();
    else
        queueForDocument(RestoreAuxWindowsNotification, notificationObject());
    // Set last, so a read started during the setup above is not treated as a re-read of a plot on
    // screen.
    m_nibLoaded = true;
}

bool QVFileDocument::mayWriteWithoutUnreadObjects(const QUrl &url, int saveOperation, QVDocumentError *error)
{
    // The question arises only when something was lost and the target is the very file it was lost
    // from. Saving elsewhere leaves that file intact.
    if (m_unreadObjects.isEmpty() || m_unreadObjectsURL.isEmpty() || url != m_unreadObjectsURL)
        return true;
    // The dropped characters share the map with the classes; the question names what was lost.
    const bool characters = m_unreadObjects.contains(QVShapeReading::DroppedCharactersKey);
    // The characters entry is left out of the count. A map holding just that entry gives 1 > 1,
    // false, so only "characters" are named; with one class beside it, 2 > 1 names both.
    const bool objects = m_unreadObjects.size() > (characters ? 1 : 0);
    const QString lost = !characters ? QStringLiteral("objects")
                         : objects   ? QStringLiteral("objects and characters")
                                     : QStringLiteral("characters");
    // An autosave runs without the user asking, so it fails with an error here instead of opening
    // a dialog.
    if (saveOperation == AutosaveInPlaceOperation) {
        setError(error, UserCancelledCode,
                 QStringLiteral("The plot is not autosaved over its file, which holds %1 it could not read.")
                     .arg(lost));
        return false;
    }
    Alert alert;
    alert.messageText = QStringLiteral("Save the plot without the %1 it could not read?").arg(lost);
    alert.informativeText = QStringLiteral("%1. Saving over \"%2\" writes the file without them.")
                                .arg(QVShapeReading::message(m_unreadObjects), url.fileName());
    alert.buttons = {QStringLiteral("Cancel"), SaveWithoutUnreadTitle};
    // Keeping the file is the default: saving destroys what it holds.
    alert.defaultButton = 0;
    // Only the second button, index 1, allows the write; any other answer keeps the file.
    if (Dialogs::shared().runAlert(alert).button == 1)
        return true;
    setError(error, UserCancelledCode, QStringLiteral("The plot was not saved."));
    return false;
}

bool QVFileDocument::saveToURL(const QUrl &url, const QString &type, int saveOperation,
                               QVDocumentError *error)
{
    if (!mayWriteWithoutUnreadObjects(url, saveOperation, error))
        return false;
    if (!writeToURL(url, type, error))
        return false;
    // After a save to another address the record stays, so a later save over the original file
    // still asks.
    if (url == m_unreadObjectsURL) {
        // Said and written: the file no longer holds them.
        m_unreadObjects.clear();
        m_unreadObjectsURL.clear();
    }
    // A save-to writes the file and changes nothing else: the document keeps its name, its edited
    // mark and its autosave. An autosave in place counts as a save only when it went to the
    // document's own file.
    if (saveOperation == SaveOperation || saveOperation == SaveAsOperation ||
        (saveOperation == AutosaveInPlaceOperation && url == fileURL())) {
        setFileURL(url);
        setFileType(type);
        updateChangeCount(ChangeCleared);
        // Saved under its name, the plot needs its untitled autosave no more; saved over that
        // very file, the file is the user's now.
        if (url == m_autosavedContentsURL)
            m_autosavedContentsURL.clear();
        removeAutosavedContents();
        changeMarkChanged();
    }
    return true;
}

bool QVFileDocument::saveDocumentInPlace(QVDocumentError *error)
{
    if (fileName().isEmpty()) {
        setError(error, QVDocumentError::UnknownTypeCode, QStringLiteral("The plot has no file yet."));
        return false;
    }
    return saveToURL(fileURL(), m_fileType, SaveOperation, error);
}

bool QVFileDocument::autosaveDocument(QVDocumentError *error)
{
    // Set before saving so that the trim at the end of the write keeps 30 steps.
    setAutosaving(true);
    bool saved = false;
    // A document with a path but no type can't be saved in place, and is autosaved like an
    // untitled one.
    if (!fileName().isEmpty() && !m_fileType.isEmpty()) {
        saved = saveToURL(fileURL(), m_fileType, AutosaveInPlaceOperation, error);
    } else {
        // An untitled plot keeps its changes in the user folder until the user saves it.
        const QString folder = autosaveFolder();
        if (folder.isEmpty() || !QDir().mkpath(folder)) {
            setError(error, QVDocumentError::UnknownTypeCode,
                     QStringLiteral("There is no folder for autosaved plots."));
        } else {
            // The name is made once and reused by later autosaves, so they replace one file. The
            // unique identifier keeps two untitled plots from sharing it.
            if (m_autosavedContentsURL.isEmpty())
                m_autosavedContentsURL = QUrl::fromLocalFile(QDir(folder).filePath(
                    QStringLiteral("%1.qvxplot").arg(QUuid::createUuid().toString(QUuid::WithoutBraces))));
            // A save-to, since a plain save would give the document the autosave's path as its own
            // and mark it unchanged.
            saved = saveToURL(m_autosavedContentsURL, localized("xml_uti_type"), SaveToOperation, error);
        }
    }
    // Cleared however far the autosave got, so that the next save keeps its own limit.
    setAutosaving(false);
    return saved;
}

QString QVFileDocument::autosaveFolder()
{
    const QString folder = Paths::userFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("Autosave Information"));
}

void QVFileDocument::removeAutosavedContents()
{
    // The member is emptied before the removal is tried, so the document forgets the autosave even
    // if the file can't be deleted.
    const QUrl url = std::exchange(m_autosavedContentsURL, QUrl());
    const QString path = url.toLocalFile();
    // A file that was never written or is already gone is not an error; only one still there after
    // the attempt is logged.
    if (!path.isEmpty() && !QFile::remove(path) && QFileInfo::exists(path))
        zqSystemLog(QStringLiteral("The autosaved plot \"%1\" could not be removed.").arg(path));
}

bool QVFileDocument::revertDocumentToSaved(QVDocumentError *error)
{
    if (fileName().isEmpty()) {
        setError(error, QVDocumentError::UnknownTypeCode,
                 QStringLiteral("The plot has no file to go back to."));
        return false;
    }
    // The change mark is left to the revert, which clears it only once the file has been read.
    return revertToContentsOfURL(fileURL(), m_fileType, error);
}
