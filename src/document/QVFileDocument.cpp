#include "document/QVFileDocument.h"

#include "document/QVURLContents.h"
#include "foundation/ZQSystemLog.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/NotificationQueue.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

namespace
{

// Steps kept to undo after a save and after an autosave.
constexpr int UndoLevelsAfterSave = 20;
constexpr int UndoLevelsAfterAutosave = 30;

QString localized(const char *key)
{
    return Strings::localized(QString::fromLatin1(key), QStringLiteral("Localizable"));
}

void queueForDocument(const QString &name, const void *document)
{
    Notification notification;
    notification.name = name;
    notification.object = document;
    NotificationQueue::defaultQueue().enqueueNotification(notification, NotificationQueue::PostWhenIdle,
                                                          NotificationQueue::CoalescingOnName |
                                                              NotificationQueue::CoalescingOnSender);
}

void setError(QVDocumentError *error, int code, const QString &reason = QString())
{
    if (error)
        *error = QVDocumentError::osStatus(code, reason);
}

bool writeAtomically(const QUrl &url, const QByteArray &data, QVDocumentError *error)
{
    if (!url.isLocalFile()) {
        setError(error, QVDocumentError::UnknownTypeCode,
                 QStringLiteral("A plot can only be saved to a file."));
        return false;
    }
    QSaveFile file(url.toLocalFile());
    // Never write over the old file in place: a failure must leave it whole.
    file.setDirectWriteFallback(false);
    const auto fail = [&](const QString &reason) {
        file.cancelWriting();
        if (error)
            *error = {QStringLiteral("QFileDevice"),
                      int(file.error() != QFileDevice::NoError ? file.error() : QFileDevice::WriteError),
                      reason};
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (file.write(data) != data.size())
        return fail(file.errorString());
    if (!file.commit()) {
        if (error)
            *error = {QStringLiteral("QFileDevice"), int(file.error()), file.errorString()};
        return false;
    }
    return true;
}

} // namespace

QVFileDocument::QVFileDocument() = default;
QVFileDocument::~QVFileDocument() = default;

bool QVFileDocument::isBinaryType(const QString &type)
{
    return type == localized("plot_doc_type") || type == localized("plot_uti_type");
}

bool QVFileDocument::isXMLTypeForWriting(const QString &type)
{
    return type == localized("xml_uti_type") || type == localized("xml_doc_type") ||
           type == localized("qvx_doc_type");
}

bool QVFileDocument::isXMLTypeForReading(const QString &type)
{
    return type == localized("xml_doc_type") || type == localized("xml_uti_type") ||
           type == QLatin1String(".qvxplot");
}

QString QVFileDocument::displayName() const
{
    if (m_fileURL.isEmpty())
        return QStringLiteral("Untitled");
    const QString name = QFileInfo(m_fileURL.path()).completeBaseName();
    return name.isEmpty() ? m_fileURL.toDisplayString() : name;
}

void QVFileDocument::updateChangeCount(int change)
{
    switch (change) {
    case ChangeDone:
    case ChangeRedone:
        ++m_changeCount;
        break;
    case ChangeUndone:
        --m_changeCount;
        break;
    case ChangeCleared:
        m_changeCount = 0;
        break;
    default:
        break;
    }
}

void QVFileDocument::trimUndoHistory()
{
    UndoManager *undo = undoManager();
    const int levels = m_autosaving ? UndoLevelsAfterAutosave : UndoLevelsAfterSave;
    m_autosaving = false;
    if (!undo)
        return;
    // Back to the limit the manager had (normally none) once the old steps are gone.
    const int previous = undo->levelsOfUndo();
    if (previous != 0 && previous <= levels)
        return;
    undo->setLevelsOfUndo(levels);
    undo->setLevelsOfUndo(previous);
}

std::optional<QByteArray> QVFileDocument::makeDataOfType(const QString &type, QVDocumentError *error)
{
    std::optional<QByteArray> data;
    QString reason;
    if (isBinaryType(type)) {
        data = KeyedArchiver::archivedData(QVariant(documentDictionary()), &reason);
    } else if (isXMLTypeForWriting(type)) {
        data = documentContentsAsXMLData();
    } else {
        reason = QStringLiteral("Plots cannot be saved as \"%1\".").arg(type);
    }
    if (!data) {
        m_autosaving = false;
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

std::optional<QByteArray> QVFileDocument::documentContentsAsXMLData()
{
    const ZQXMLObjectPtr tree = xmlObject();
    if (!tree)
        return std::nullopt;
    std::optional<QString> docType;
    if (UserDefaults::standard().boolForKey(QStringLiteral("qvx_skip_xml_prolog")))
        docType = QStringLiteral("NO_PROLOG");
    return tree->nsdataWithDocType(docType);
}

bool QVFileDocument::writeToURL(const QUrl &url, const QString &type, QVDocumentError *error)
{
    const bool wasAutosaving = m_autosaving;
    const std::optional<QByteArray> data = makeDataOfType(type, error);
    if (!data)
        return false;
    const bool written = writeAtomically(url, *data, error);
    // A failed save keeps every step the user could undo before it.
    if (written) {
        m_autosaving = wasAutosaving;
        trimUndoHistory();
    }
    m_autosaving = false;
    if (m_missingPreview)
        queueForDocument(PreviewNotCreatedNotification, documentNotificationObject());
    return written;
}

bool QVFileDocument::readBinaryPlot(const QByteArray &data, const char *logFormat, QString *reason)
{
    const KeyedUnarchiver::Result result = KeyedUnarchiver::unarchivedObject(data, documentArchiveClasses());
    if (!result.ok()) {
        zqSystemLog(QString::fromLatin1(logFormat).arg(result.error));
        *reason = result.error;
        return false;
    }
    if (result.value.typeId() != QMetaType::QVariantMap) {
        *reason = QStringLiteral("The file holds no plot.");
        zqSystemLog(QString::fromLatin1(logFormat).arg(*reason));
        return false;
    }
    return setupDocumentWithDictionary(result.value.toMap(), reason);
}

bool QVFileDocument::readFromData(const QByteArray &data, const QString &type, QVDocumentError *error)
{
    checkPreRead();
    QString reason;
    if (isBinaryType(type) && !data.isEmpty()) {
        if (readBinaryPlot(data, "readFromData exception %1", &reason)) {
            checkForUpdatedRead();
            return true;
        }
    } else if (isXMLTypeForReading(type)) {
        if (loadXMLData(data)) {
            checkForUpdatedRead();
            return true;
        }
        reason = QStringLiteral("The file is not a readable XML plot.");
    } else if (!isBinaryType(type)) {
        reason = QStringLiteral("Plots cannot be read from \"%1\".").arg(type);
    } else {
        reason = QStringLiteral("The file is empty.");
    }
    setError(error, QVDocumentError::ReadFailedCode, reason);
    checkForUpdatedRead();
    return false;
}

bool QVFileDocument::readFromURL(const QUrl &url, const QString &type, QVDocumentError *error)
{
    checkPreRead();
    QString reason;
    if (isBinaryType(type) || isXMLTypeForReading(type)) {
        const std::optional<QByteArray> contents = QVURLContents::contentsOfURL(url, &reason);
        if (contents && !contents->isEmpty()) {
            if (isBinaryType(type)) {
                if (readBinaryPlot(*contents, "readFromURL exception %1", &reason)) {
                    bool accepted = true;
                    if (!url.isLocalFile()) {
                        if (documentSize().isEmpty()) {
                            accepted = false;
                            reason = QStringLiteral("The plot from the address has no size.");
                        } else {
                            // A plot from the network is saved somewhere of the user's choosing.
                            setFileURL(QUrl());
                            UserDefaults::standard().setObject(url.toString(), RecentURLDefault);
                        }
                    }
                    if (accepted) {
                        checkForUpdatedRead();
                        return true;
                    }
                }
            } else if (loadXMLData(*contents)) {
                UserDefaults::standard().setObject(url.toString(), RecentURLDefault);
                checkForUpdatedRead();
                return true;
            } else {
                reason = QStringLiteral("The file is not a readable XML plot.");
            }
        } else if (contents) {
            reason = QStringLiteral("The file is empty.");
        }
    } else {
        reason = QStringLiteral("Plots cannot be read from \"%1\".").arg(type);
    }
    setError(error, QVDocumentError::UnknownTypeCode, reason);
    checkForUpdatedRead();
    return false;
}

void QVFileDocument::checkPreRead()
{
    if (m_dataRead && m_nibLoaded) {
        disableSelection();
        m_inReadUpdate = true;
    }
    m_savedZoom = currentZoom();
}

void QVFileDocument::checkForUpdatedRead()
{
    if (m_dataRead && m_nibLoaded) {
        if (qvclosing()) {
            zqSystemLog(QStringLiteral("Warning: close before revert complete."));
        } else {
            closeAuxiliaryWindows();
            queueForDocument(RestoreFromUpdatedReadNotification, documentNotificationObject());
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
    const bool reverted = readFromURL(url, type, error);
    if (reverted) {
        setFileType(type);
        updateChangeCount(ChangeCleared);
    }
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
    if (m_nibLoaded)
        return;
    setupPlanTab(windowController);
    initialDocumentSetup(windowController);
    if (browsingVersions())
        inspectorDocumentIsBrowsingVersions();
    else
        queueForDocument(RestoreAuxWindowsNotification, documentNotificationObject());
    m_nibLoaded = true;
}

bool QVFileDocument::saveToURL(const QUrl &url, const QString &type, int saveOperation,
                               QVDocumentError *error)
{
    if (!writeToURL(url, type, error))
        return false;
    if (saveOperation == SaveOperation || saveOperation == SaveAsOperation ||
        (saveOperation == AutosaveInPlaceOperation && url == m_fileURL)) {
        setFileURL(url);
        setFileType(type);
        updateChangeCount(ChangeCleared);
        m_autosavedContentsURL.clear();
    }
    return true;
}

bool QVFileDocument::saveDocument(QVDocumentError *error)
{
    if (m_fileURL.isEmpty() || !m_fileURL.isLocalFile()) {
        setError(error, QVDocumentError::UnknownTypeCode, QStringLiteral("The plot has no file yet."));
        return false;
    }
    return saveToURL(m_fileURL, m_fileType, SaveOperation, error);
}

bool QVFileDocument::autosaveDocument(QVDocumentError *error)
{
    m_autosaving = true;
    bool saved = false;
    if (!m_fileURL.isEmpty() && m_fileURL.isLocalFile() && !m_fileType.isEmpty()) {
        saved = saveToURL(m_fileURL, m_fileType, AutosaveInPlaceOperation, error);
    } else {
        // An untitled plot keeps its changes in the user folder until the user saves it.
        const QString folder = Paths::userFolder();
        if (folder.isEmpty() || !QDir(folder).mkpath(QStringLiteral("Autosave Information"))) {
            setError(error, QVDocumentError::UnknownTypeCode,
                     QStringLiteral("There is no folder for autosaved plots."));
        } else {
            if (m_autosavedContentsURL.isEmpty())
                m_autosavedContentsURL = QUrl::fromLocalFile(
                    QDir(folder).filePath(QStringLiteral("Autosave Information/%1.qvxplot")
                                              .arg(QUuid::createUuid().toString(QUuid::WithoutBraces))));
            saved = saveToURL(m_autosavedContentsURL, localized("xml_uti_type"), SaveToOperation, error);
        }
    }
    // Cleared however far the autosave got, so that the next save keeps its own limit.
    m_autosaving = false;
    return saved;
}

bool QVFileDocument::revertDocumentToSaved(QVDocumentError *error)
{
    if (m_fileURL.isEmpty()) {
        setError(error, QVDocumentError::UnknownTypeCode,
                 QStringLiteral("The plot has no file to go back to."));
        return false;
    }
    return revertToContentsOfURL(m_fileURL, m_fileType, error);
}
