// The application's one document controller: which type a file or address holds, the list of
// open plots, opening a plot from a URL, and the Open URL panel.
#pragma once

#include "document/QVDocumentError.h"
#include "document/QVFileDocument.h"
#include "foundation/ZQEnterURLPanel.h"

#include <QList>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QVDocumentController : public ZQEnterURLPanelBoss
{
public:
    using DocumentPtr = std::shared_ptr<QVFileDocument>;
    // A new, empty document of the application's document class.
    using DocumentFactory = std::function<DocumentPtr()>;
    // Builds the Open URL panel with its boss; the panel calls setupZQEnterURLPanel and shows.
    // The returned pointer owns the panel's objects while it is open.
    using URLPanelLoader = std::function<std::shared_ptr<ZQEnterURLPanel>(ZQEnterURLPanelBoss *boss)>;
    // Shows an opened document in a window.
    using DocumentPresenter = std::function<void(const DocumentPtr &document)>;
    // The opened document (none on failure), whether it was open already, and the error.
    using OpenCompletion = std::function<void(const DocumentPtr &document, bool alreadyOpen,
                                              const std::optional<QVDocumentError> &error)>;

    // The file document keeps the last address read in this preference.
    static inline const QString &RecentURLDefault = QVFileDocument::RecentURLDefault;

    // The first controller made becomes the shared one until it goes.
    QVDocumentController();
    ~QVDocumentController() override;
    QVDocumentController(const QVDocumentController &) = delete;
    QVDocumentController &operator=(const QVDocumentController &) = delete;

    static QVDocumentController *sharedDocumentController();

    // The type names of the binary and the XML plot.
    static QString plotTypeName();
    static QString xmlTypeName();

    // "QVDocument" for every type.
    QString documentClassForType(const QString &type) const;
    // None, with error -30773, for a name that is no plot.
    std::optional<QString> typeForContentsOfURL(const QUrl &url, QVDocumentError *error) const;

    void setDocumentFactory(DocumentFactory factory) { m_factory = std::move(factory); }
    void setDocumentPresenter(DocumentPresenter presenter) { m_presenter = std::move(presenter); }
    void setURLPanelLoader(URLPanelLoader loader) { m_panelLoader = std::move(loader); }

    // Open plots, in the order they were opened.
    const QList<DocumentPtr> &documents() const { return m_documents; }
    DocumentPtr documentForURL(const QUrl &url) const;
    // The plot the user works on: the active window's, else the one opened last.
    DocumentPtr currentDocument() const;
    void addDocument(const DocumentPtr &document);
    void removeDocument(const QVFileDocument *document);
    // An untitled plot.
    DocumentPtr openUntitledDocument(bool display);
    // Reads the plot at the address and keeps it open; calls the completion before answering.
    void openDocumentWithContentsOfURL(const QUrl &url, bool display, const OpenCompletion &completion);

    // Opens, untitled and edited, every plot autosaved untitled and never closed: a run that
    // ended without closing its plots left them in the autosave folder, since closing removes
    // them. Oldest first, so the newest is in front. An autosave that cannot be read is named
    // with its full path in one notice and left where it is. Answers the plots opened.
    QList<DocumentPtr> reopenAutosavedDocuments(bool display);

    // The Open URL panel.
    void openURL();
    QString defaultURLPanelURLString() const;
    void setupZQEnterURLPanel(ZQEnterURLPanel *panel) override;
    void enterURLPanelActionCode(int code, const QString &urlString) override;
    ZQEnterURLPanel *urlPanel() const { return m_urlPanel; }

    // The application's basic error alert, shown by whoever installed the handler (the
    // application delegate); a null message is none. Without a handler the error is logged.
    using BasicErrorAlertHandler = std::function<void(const std::optional<QVDocumentError> &error,
                                                      const std::optional<QString> &message)>;
    static void setBasicErrorAlertHandler(BasicErrorAlertHandler handler);
    static void showBasicErrorAlert(const std::optional<QVDocumentError> &error, const QString &message);
    // An exported file written whole or not at all; a failure shows the basic error alert
    // ("export_failed" with the file's name) and answers false.
    static bool writeExportedFile(const QString &path, const QByteArray &bytes);

    // Seconds between autosaves of the edited documents; 0 turns autosaving off.
    void setAutosavingDelay(int seconds);
    int autosavingDelay() const { return m_autosavingDelay; }
    // Autosaves every open document that has unsaved changes.
    void autosaveEditedDocuments();

    // Drops every open document (at quit, before the shared managers go).
    void closeAllDocuments();

    // ---- Document windows ----
    // Answers the plot of the active document window (none when no window is active); set by
    // the program's windows.
    using CurrentDocumentProvider = std::function<DocumentPtr()>;
    void setCurrentDocumentProvider(CurrentDocumentProvider provider) { m_currentProvider = std::move(provider); }

private:
    void closeURLPanel();
    CurrentDocumentProvider m_currentProvider;

    DocumentFactory m_factory;
    DocumentPresenter m_presenter;
    URLPanelLoader m_panelLoader;
    QList<DocumentPtr> m_documents;
    ZQEnterURLPanel *m_urlPanel = nullptr;
    std::shared_ptr<ZQEnterURLPanel> m_urlPanelObjects;
    int m_autosavingDelay = 0;
    QTimer m_autosaveTimer;
};
