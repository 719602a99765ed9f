/*
 * Plays back a queue of typed answers. The answer methods append to m_script; each run method
 * first records its request, then calls next with the type it expects. A matching answer at the
 * front is taken off; otherwise a problem is noted and the question ends as cancelled or, for an
 * alert, with the alert's own defaults. The print panel goes further and renders a PDF.
 */
#include "platform/ScriptedDialogs.h"

#include <QPdfWriter>

void ScriptedDialogs::answerAlert(const AlertResponse &response)
{
    m_script.append(response);
}

void ScriptedDialogs::answerAlert(int button, bool checkBoxChecked, int popUpIndex)
{
    m_script.append(AlertResponse{button, checkBoxChecked, popUpIndex});
}

void ScriptedDialogs::answerTextEntry(std::optional<QString> text)
{
    // An empty optional is queued like any other answer, so a scripted Cancel takes its turn in
    // the script.
    m_script.append(Answer(std::in_place_type<std::optional<QString>>, std::move(text)));
}

void ScriptedDialogs::answerItemChooser(int index)
{
    m_script.append(index);
}

void ScriptedDialogs::answerOpenPanel(const QStringList &paths)
{
    m_script.append(paths);
}

void ScriptedDialogs::answerSavePanel(std::optional<SavePanelResult> result)
{
    m_script.append(Answer(std::in_place_type<std::optional<SavePanelResult>>, std::move(result)));
}

void ScriptedDialogs::answerPageLayout(std::optional<QPageLayout> layout)
{
    m_script.append(Answer(std::in_place_type<std::optional<QPageLayout>>, std::move(layout)));
}

void ScriptedDialogs::answerPrintPanel(std::optional<QString> pdfPath)
{
    // Wrapped because a bare optional string in the variant already means a text entry.
    m_script.append(PrintAnswer{std::move(pdfPath)});
}

// The outer optional says whether a fitting answer was there; where T is itself optional, the
// inner one says whether the user cancelled. The callers' value_or folds both into none.
template <class T> std::optional<T> ScriptedDialogs::next(const char *question)
{
    if (m_script.isEmpty()) {
        m_problems.append(QStringLiteral("unscripted %1").arg(QLatin1String(question)));
        return std::nullopt;
    }
    // A mismatched answer stays at the front: with a save panel scripted, an alert gets its
    // defaults and the next save panel still finds its answer.
    if (!std::holds_alternative<T>(m_script.first())) {
        m_problems.append(
            QStringLiteral("%1 asked where another question was scripted").arg(QLatin1String(question)));
        return std::nullopt;
    }
    T answer = std::get<T>(m_script.takeFirst());
    return answer;
}

AlertResponse ScriptedDialogs::runAlert(const Alert &alert, QObject *)
{
    m_alerts.append(alert);
    if (auto answer = next<AlertResponse>("alert")) {
        // An alert without buttons still accepts button 0. An index out of range is noted but
        // returned unchanged.
        if (answer->button < 0 || answer->button >= std::max<qsizetype>(alert.buttons.size(), 1))
            m_problems.append(QStringLiteral("scripted button %1 is not in the alert").arg(answer->button));
        return *answer;
    }
    return AlertResponse{alert.defaultButtonIndex(), alert.checkBoxChecked,
                         alert.popUpItems.isEmpty() ? -1 : alert.popUpIndex};
}

std::optional<QString> ScriptedDialogs::runTextEntry(const TextEntryRequest &request, QObject *)
{
    m_textEntries.append(request);
    return next<std::optional<QString>>("text entry").value_or(std::nullopt);
}

int ScriptedDialogs::runItemChooser(const ItemChooserRequest &request, QObject *)
{
    m_itemChoosers.append(request);
    const int index = next<int>("item chooser").value_or(-1);
    // -1 passes unnoted as no choice; with three items, index 3 is noted and becomes -1.
    if (index >= request.items.size() || request.separatorIndexes.contains(index)) {
        m_problems.append(QStringLiteral("scripted item %1 is not in the chooser").arg(index));
        return -1;
    }
    return index;
}

QStringList ScriptedDialogs::runOpenPanel(const OpenPanelRequest &request, QObject *)
{
    m_openPanels.append(request);
    return next<QStringList>("open panel").value_or(QStringList());
}

std::optional<SavePanelResult> ScriptedDialogs::runSavePanel(const SavePanelRequest &request, QObject *)
{
    m_savePanels.append(request);
    return next<std::optional<SavePanelResult>>("save panel").value_or(std::nullopt);
}

bool ScriptedDialogs::runPageLayout(QPageLayout &layout, QObject *)
{
    // Recorded before the answer overwrites the caller's layout.
    m_pageLayouts.append(layout);
    const std::optional<QPageLayout> answer =
        next<std::optional<QPageLayout>>("page layout").value_or(std::nullopt);
    if (!answer)
        return false;
    layout = *answer;
    return true;
}

PrintResult ScriptedDialogs::runPrintPanel(const PrintRequest &request, QObject *)
{
    m_printRequests.append(request);
    const std::optional<PrintAnswer> answer = next<PrintAnswer>("print panel");
    if (!answer || !answer->pdfPath)
        return PrintResult::Cancelled;
    QPdfWriter writer(*answer->pdfPath);
    // At 72 dots per inch one device unit is one point.
    writer.setResolution(72);
    writer.setPageLayout(request.pageLayout);
    writer.setCreator(QStringLiteral("Zephlot"));
    writer.setTitle(request.jobName);
    return request.print && request.print(writer) ? PrintResult::Printed : PrintResult::Failed;
}
