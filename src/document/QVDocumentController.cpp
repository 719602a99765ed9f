/*
 * Finds a plot's type from the extension in its URL, has the registered factory make a document,
 * lets that document read the URL, and only then lists and presents it. The list of open documents
 * is shared by lookup, the current document, autosaving and closing. The Open URL panel feeds the
 * same opening path: the loader makes the panel, the panel reports back through the setup and
 * action calls, and the address it gives is checked before opening. Errors from opening, reopening
 * and exporting end in one alert handler, or in the log without one. The factory must be set
 * before anything can open.
 */
#include "document/QVDocumentController.h"

#include "document/QVFileDocument.h"
#include "document/QVURLContents.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "platform/RunLoop.h"
#include "platform/SharedInstance.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

namespace
{

// Not an owner: the constructor fills it when empty and the destructor of that same controller
// clears it.
QVDocumentController *sharedController = nullptr;

using SharedAlertHandler = SharedInstance<QVDocumentController, QVDocumentController::BasicErrorAlertHandler>;

// A key for the string table; the localized text is what the panel shows and what its answer is
// compared with.
const QString DefaultURLKey = QStringLiteral("http://address:port/window_title/plot.qvplot");

QString localized(const QString &key)
{
    return Strings::localized(key, QStringLiteral("Localizable"));
}

// What may not stand in an address is escaped; an escape already there stays as it is, so that
// a remembered address ("Act 1 %232") opens what it named rather than "Act 1 %25232".
QString escapedPanelText(const QString &text)
{
    static const QRegularExpression escape(QStringLiteral("%[0-9A-Fa-f]{2}"));
    QString escaped;
    qsizetype from = 0;
    // Text between existing escapes is encoded and the escapes are copied as they are: "a b%20c"
    // gives "a%20b%20c". A percent sign without two hex digits after it counts as ordinary text.
    for (QRegularExpressionMatchIterator it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        escaped += encodePercentEncoding(text.mid(from, match.capturedStart() - from)) + match.captured();
        from = match.capturedEnd();
    }
    return escaped + encodePercentEncoding(text.mid(from));
}

// A URL the panel may open: a file, or an http or https address with a server.
std::optional<QUrl> urlFromPanelText(const QString &text)
{
    const QUrl url(escapedPanelText(text), QUrl::StrictMode);
    // Text without a scheme, such as "plots/a.qvplot", is relative and refused here.
    if (!url.isValid() || url.isRelative() || !QVURLContents::isAllowedScheme(url))
        return std::nullopt;
    if (!url.isLocalFile() && url.host().isEmpty())
        return std::nullopt;
    if (url.isLocalFile() && url.toLocalFile().isEmpty())
        return std::nullopt;
    return url;
}

// The sentence and the system's reason as one text: "… “target.txt”. Read-only file system."
// after a full sentence, "… could not be read: no such file." after a clause; either alone
// as it stands.
QString sentenceWithReason(const QString &sentence, const QString &reason)
{
    // Both parts are trimmed first, so one of nothing but spaces counts as missing and the other
    // is returned without added punctuation.
    const QString said = sentence.trimmed();
    QString why = reason.trimmed();
    if (why.isEmpty() || said.isEmpty())
        return said.isEmpty() ? why : said;
    if (!why.endsWith(u'.') && !why.endsWith(u'!') && !why.endsWith(u'?'))
        why += u'.';
    const QChar last = said.back();
    if (last == u'.' || last == u'!' || last == u'?') {
        // The early return above has ruled out an empty reason, so there is a first character to
        // raise.
        why[0] = why[0].toUpper();
        return said + u' ' + why;
    }
    // A clause that already ends in a colon gets only a space: "Not saved:" and "disk full" give
    // "Not saved: disk full."
    return said + (last == u':' ? QStringLiteral(" ") : QStringLiteral(": ")) + why;
}

} // namespace

QVDocumentController::QVDocumentController()
{
    if (!sharedController)
        sharedController = this;
    // The timer is a member, so it cannot fire after the controller is gone. It stays idle until
    // setAutosavingDelay starts it.
    QObject::connect(&m_autosaveTimer, &QTimer::timeout, [this] { autosaveEditedDocuments(); });
}

QVDocumentController::~QVDocumentController()
{
    // A second controller going away must not clear the pointer to the first.
    if (sharedController == this)
        sharedController = nullptr;
}

// Null before the first controller is made and after the shared one goes; a controller that
// already exists does not move up into its place.
QVDocumentController *QVDocumentController::sharedDocumentController()
{
    return sharedController;
}

QString QVDocumentController::plotTypeName()
{
    return localized(QStringLiteral("plot_uti_type"));
}

QString QVDocumentController::xmlTypeName()
{
    return localized(QStringLiteral("xml_uti_type"));
}

QString QVDocumentController::documentClassForType(const QString &) const
{
    return QStringLiteral("QVDocument");
}

// Judges by the name alone and reads no bytes. A local "Plan.QVPLOT" is a plot, while the same
// name on a server is not, since case counts there.
std::optional<QString> QVDocumentController::typeForContentsOfURL(const QUrl &url,
                                                                  QVDocumentError *error) const
{
    if (url.isLocalFile()) {
        const QString extension = QFileInfo(url.path()).suffix();
        if (extension.compare(QLatin1String("qvplot"), Qt::CaseInsensitive) == 0)
            return plotTypeName();
        if (extension.compare(QLatin1String("qvx"), Qt::CaseInsensitive) == 0 ||
            extension.compare(QLatin1String("qvxplot"), Qt::CaseInsensitive) == 0)
            return xmlTypeName();
    } else {
        // A sharing server names its plots exactly.
        const QString path = url.path();
        if (path.endsWith(QLatin1String(".qvplot")))
            return plotTypeName();
        if (path.endsWith(QLatin1String(".qvx")) || path.endsWith(QLatin1String(".qvxplot")))
            return xmlTypeName();
    }
    // Callers that need no reason may pass null.
    if (error)
        *error = QVDocumentError::osStatus(QVDocumentError::UnknownTypeCode);
    return std::nullopt;
}

QVDocumentController::DocumentPtr QVDocumentController::documentForURL(const QUrl &url) const
{
    // Untitled documents have an empty URL too, so an empty one would otherwise match the first of
    // them.
    if (url.isEmpty())
        return nullptr;
    // Both sides are normalized, so "/plots/../a.qvplot" finds the document opened from
    // "/a.qvplot".
    const QUrl wanted = url.adjusted(QUrl::NormalizePathSegments);
    for (const DocumentPtr &document : m_documents)
        if (document->fileURL().adjusted(QUrl::NormalizePathSegments) == wanted)
            return document;
    return nullptr;
}

void QVDocumentController::addDocument(const DocumentPtr &document)
{
    // Null and documents already listed are ignored, so each document stands in the list once.
    if (document && !m_documents.contains(document))
        m_documents.append(document);
}

QVDocumentController::DocumentPtr QVDocumentController::currentDocument() const
{
    // The provider's answer counts only while the document is still listed; otherwise the one
    // opened last is used.
    if (m_currentProvider)
        if (DocumentPtr active = m_currentProvider(); active && m_documents.contains(active))
            return active;
    return m_documents.isEmpty() ? nullptr : m_documents.last();
}

void QVDocumentController::removeDocument(const QVFileDocument *document)
{
    m_documents.removeIf([document](const DocumentPtr &held) { return held.get() == document; });
}

QVDocumentController::DocumentPtr QVDocumentController::openUntitledDocument(bool display)
{
    DocumentPtr document = m_factory ? m_factory() : nullptr;
    if (!document)
        return nullptr;
    // Listed before it is presented, so that currentDocument accepts it while its window is being
    // made.
    addDocument(document);
    if (display && m_presenter)
        m_presenter(document);
    return document;
}

void QVDocumentController::openDocumentWithContentsOfURL(const QUrl &url, bool display,
                                                         const OpenCompletion &completion)
{
    // Every way out passes through here once, before the function returns, so the completion may
    // rely on the caller's locals.
    const auto finish = [&](const DocumentPtr &document, bool alreadyOpen,
                            const std::optional<QVDocumentError> &error) {
        if (completion)
            completion(document, alreadyOpen, error);
    };
    // Only local files are matched with open documents; a server address is read again each time.
    if (DocumentPtr open = url.isLocalFile() ? documentForURL(url) : nullptr) {
        if (display && m_presenter)
            m_presenter(open);
        finish(open, true, std::nullopt);
        return;
    }
    QVDocumentError error;
    const std::optional<QString> type = typeForContentsOfURL(url, &error);
    if (!type) {
        // Adds readable text to the domain and code that typeForContentsOfURL has set.
        error.failureReason = QStringLiteral("\"%1\" is not a plot file.").arg(url.fileName());
        finish(nullptr, false, error);
        return;
    }
    DocumentPtr document = m_factory ? m_factory() : nullptr;
    if (!document) {
        finish(nullptr, false,
               QVDocumentError::osStatus(QVDocumentError::UnknownTypeCode,
                                         QStringLiteral("No document can be made.")));
        return;
    }
    // Address and type are set before reading. If reading fails, the document was never listed and
    // is dropped on return.
    document->setFileURL(url);
    document->setFileType(*type);
    if (!document->readFromURL(url, *type, &error)) {
        // A failed read without details still hands the completion an error that counts as set.
        if (!error.isSet())
            error = QVDocumentError::osStatus(QVDocumentError::UnknownTypeCode);
        finish(nullptr, false, error);
        return;
    }
    addDocument(document);
    if (display && m_presenter)
        m_presenter(document);
    finish(document, false, std::nullopt);
}

QList<QVDocumentController::DocumentPtr> QVDocumentController::reopenAutosavedDocuments(bool display)
{
    const QString folder = QVFileDocument::autosaveFolder();
    if (folder.isEmpty() || !m_factory)
        return {};
    // Only what autosaving writes: an interrupted write's temporary file is no plot.
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.qvxplot")}, QDir::Files, QDir::Time | QDir::Reversed);
    // Failures are collected as path and reason while the loop goes on, so one bad file does not
    // hold back the rest and the user gets a single notice.
    QList<DocumentPtr> reopened;
    QStringList unreadable;
    for (const QFileInfo &file : files) {
        DocumentPtr document = m_factory();
        if (!document)
            break;
        QVDocumentError error;
        // A document that fails is neither listed nor presented, and its file is not touched here.
        if (!document->readFromAutosavedContentsURL(QUrl::fromLocalFile(file.absoluteFilePath()), &error)) {
            unreadable << sentenceWithReason(file.absoluteFilePath(), error.failureReason);
            continue;
        }
        addDocument(document);
        if (display && m_presenter)
            m_presenter(document);
        reopened << document;
    }
    if (unreadable.size() == 1)
        showBasicErrorAlert(std::nullopt, QStringLiteral("An autosaved plot could not be opened again and is "
                                                         "left where it is:\n\n%1")
                                              .arg(unreadable.first()));
    else if (!unreadable.isEmpty())
        showBasicErrorAlert(std::nullopt,
                            QStringLiteral("%1 autosaved plots could not be opened again and are "
                                           "left where they are:\n\n%2")
                                .arg(unreadable.size())
                                .arg(unreadable.join(u'\n')));
    return reopened;
}

void QVDocumentController::openURL()
{
    // One panel at a time: the pointer is set by setupZQEnterURLPanel and cleared by
    // closeURLPanel.
    if (m_urlPanel || !m_panelLoader)
        return;
    std::shared_ptr<ZQEnterURLPanel> objects = m_panelLoader(this);
    // The panel may have been closed already by a button pressed while it loaded.
    if (m_urlPanel)
        m_urlPanelObjects = std::move(objects);
}

QString QVDocumentController::defaultURLPanelURLString() const
{
    return localized(DefaultURLKey);
}

void QVDocumentController::setupZQEnterURLPanel(ZQEnterURLPanel *panel)
{
    // Null only clears the pointer. A panel is kept without ownership; openURL stores the owning
    // share once the loader returns.
    m_urlPanel = panel;
    if (!panel)
        return;
    const std::optional<QString> recent = UserDefaults::standard().stringForKey(RecentURLDefault);
    panel->setInfieldText(recent && !recent->isEmpty() ? *recent : defaultURLPanelURLString());
    panel->setResetButtonVisible(true);
}

void QVDocumentController::enterURLPanelActionCode(int code, const QString &urlString)
{
    // Reset is the one action that leaves the panel open, and it does not change the remembered
    // address.
    if (code == ResetCode) {
        if (m_urlPanel)
            m_urlPanel->setInfieldText(defaultURLPanelURLString());
        return;
    }
    if (code != OKCode) {
        closeURLPanel();
        return;
    }
    // Confirming an empty field forgets the remembered address, so the next panel starts with the
    // default text.
    if (urlString.isEmpty()) {
        UserDefaults::standard().removeObjectForKey(RecentURLDefault);
        closeURLPanel();
        return;
    }
    // The default text is only a pattern to fill in; confirming it unchanged opens nothing and
    // keeps the remembered address.
    if (urlString == defaultURLPanelURLString()) {
        closeURLPanel();
        return;
    }
    const std::optional<QUrl> url = urlFromPanelText(urlString);
    // The panel goes first, so that an alert or the new window is not behind it.
    closeURLPanel();
    if (!url) {
        // Forgotten as well, so that the next panel does not offer an older address after a
        // rejected one.
        UserDefaults::standard().removeObjectForKey(RecentURLDefault);
        showBasicErrorAlert(std::nullopt, QStringLiteral("Improper URL"));
        return;
    }
    openDocumentWithContentsOfURL(
        *url, true,
        [](const DocumentPtr &document, bool alreadyOpen, const std::optional<QVDocumentError> &error) {
            // A plot from an address is untitled: saving asks for a place. A plot already open
            // from that file is only brought forward and keeps its file.
            if (document && !alreadyOpen)
                document->setFileURL(QUrl());
            if (error)
                showBasicErrorAlert(error, localized(QStringLiteral("no_open_url")));
        });
}

void QVDocumentController::closeURLPanel()
{
    // Closed first, while the owning share still holds the panel. During loading that share is
    // still empty, and openURL then lets the objects go itself.
    if (m_urlPanel)
        m_urlPanel->closePanel();
    // Released after the current event: the button that closed it is still on the stack.
    if (std::shared_ptr<ZQEnterURLPanel> objects = std::move(m_urlPanelObjects))
        RunLoop::performOnMain([objects] {});
    m_urlPanel = nullptr;
    m_urlPanelObjects = nullptr;
}

void QVDocumentController::setBasicErrorAlertHandler(BasicErrorAlertHandler handler)
{
    SharedAlertHandler::set(std::move(handler));
}

void QVDocumentController::showBasicErrorAlert(const std::optional<QVDocumentError> &error,
                                               const QString &message)
{
    // Null means no message, while an empty but non-null string is still passed on as one.
    const std::optional<QString> shownMessage = message.isNull() ? std::nullopt : std::optional(message);
    if (const BasicErrorAlertHandler &handler = SharedAlertHandler::get()) {
        handler(error, shownMessage);
        return;
    }
    // The text goes in as an argument, so percent signs in a path are not read as format codes.
    qWarning("%s", qPrintable(sentenceWithReason(shownMessage.value_or(QString()),
                                                 error ? error->failureReason : QString())));
}

bool QVDocumentController::writeExportedFile(const QString &path, const QByteArray &bytes)
{
    QString reason;
    int code = 0;
    // On failure the code and reason filled in here become the error shown; the message names the
    // file without its folder.
    if (AtomicFile::write(path, bytes, &reason, &code))
        return true;
    showBasicErrorAlert(QVDocumentError::posix(code, reason),
                        Strings::localized(QStringLiteral("export_failed")).arg(QFileInfo(path).fileName()));
    return false;
}

void QVDocumentController::setAutosavingDelay(int seconds)
{
    // Negative delays count as 0: -5 stops the timer just as 0 does.
    m_autosavingDelay = std::max(0, seconds);
    if (m_autosavingDelay == 0) {
        m_autosaveTimer.stop();
        return;
    }
    // Starting a running timer restarts it, so a new delay counts from now, and it repeats until
    // stopped.
    m_autosaveTimer.start(std::chrono::seconds(m_autosavingDelay));
}

void QVDocumentController::autosaveEditedDocuments()
{
    // Not while the user is asked something (Save or Don't Save, Revert to Saved): an autosave
    // in place then would write the edits the user may be about to let go into the saved file.
    if (QGuiApplication::modalWindow())
        return;
    // A copy: an autosave's alert may let a document close meanwhile.
    const QList<DocumentPtr> documents = m_documents;
    for (const DocumentPtr &document : documents) {
        if (!document->isDocumentEdited())
            continue;
        QVDocumentError error;
        // A failure goes to the status line rather than an alert, and the loop carries on with the
        // next document.
        if (!document->autosaveDocument(&error))
            ZQStatusReporter::reportStatus(
                QStringLiteral("The plot could not be autosaved: %1").arg(error.failureReason), quint64(1));
    }
}

void QVDocumentController::closeAllDocuments()
{
    // Released one at a time, newest first, outside the list they were kept in.
    QList<DocumentPtr> documents = std::move(m_documents);
    // A moved-from list has no promised content, so it is emptied explicitly; code that runs while
    // a document is destroyed then finds none open.
    m_documents.clear();
    // Opened as A, B, C, they go as C, B, A. Only the controller's share is dropped, so a document
    // held elsewhere lives on.
    while (!documents.isEmpty())
        documents.takeLast().reset();
}
