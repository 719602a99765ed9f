#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QStringList>

#include <variant>

// A test double: answers questions from a script in the order they are asked and records every
// question. A question whose kind does not match the next scripted answer, or that comes after
// the script ran out, is noted in problems() and answered as a headless run would.
class ScriptedDialogs : public Dialogs
{
public:
    void answerAlert(const AlertResponse &response);
    void answerAlert(int button, bool checkBoxChecked = false, int popUpIndex = -1);
    void answerTextEntry(std::optional<QString> text);
    void answerItemChooser(int index);
    void answerOpenPanel(const QStringList &paths);
    void answerSavePanel(std::optional<SavePanelResult> result);
    // The page-layout panel: the layout the user leaves, or none for Cancel.
    void answerPageLayout(std::optional<QPageLayout> layout);
    // The print panel: printed as PDF into the file, or none for Cancel.
    void answerPrintPanel(std::optional<QString> pdfPath);

    AlertResponse runAlert(const Alert &alert, QObject *window = nullptr) override;
    std::optional<QString> runTextEntry(const TextEntryRequest &request, QObject *window = nullptr) override;
    int runItemChooser(const ItemChooserRequest &request, QObject *window = nullptr) override;
    QStringList runOpenPanel(const OpenPanelRequest &request, QObject *window = nullptr) override;
    std::optional<SavePanelResult> runSavePanel(const SavePanelRequest &request,
                                                QObject *window = nullptr) override;
    bool runPageLayout(QPageLayout &layout, QObject *window = nullptr) override;
    PrintResult runPrintPanel(const PrintRequest &request, QObject *window = nullptr) override;

    const QList<Alert> &alerts() const { return m_alerts; }
    const QList<TextEntryRequest> &textEntries() const { return m_textEntries; }
    const QList<ItemChooserRequest> &itemChoosers() const { return m_itemChoosers; }
    const QList<OpenPanelRequest> &openPanels() const { return m_openPanels; }
    const QList<SavePanelRequest> &savePanels() const { return m_savePanels; }
    const QList<QPageLayout> &pageLayouts() const { return m_pageLayouts; }
    const QList<PrintRequest> &printRequests() const { return m_printRequests; }
    qsizetype unansweredCount() const { return m_script.size(); }
    const QStringList &problems() const { return m_problems; }

private:
    struct PrintAnswer {
        std::optional<QString> pdfPath;
    };
    using Answer = std::variant<AlertResponse, std::optional<QString>, int, QStringList,
                                std::optional<SavePanelResult>, std::optional<QPageLayout>, PrintAnswer>;
    template <class T> std::optional<T> next(const char *question);

    QList<Answer> m_script;
    QList<Alert> m_alerts;
    QList<TextEntryRequest> m_textEntries;
    QList<ItemChooserRequest> m_itemChoosers;
    QList<OpenPanelRequest> m_openPanels;
    QList<SavePanelRequest> m_savePanels;
    QList<QPageLayout> m_pageLayouts;
    QList<PrintRequest> m_printRequests;
    QStringList m_problems;
};
