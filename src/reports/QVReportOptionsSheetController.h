// The options sheet of a report window, without its widgets: fills the sheet's controls for the
// report's kind ("blank", "list_report", "count_report") and applies each control's change to the
// report at once through a setter that registers the previous value for undo on the document's
// undo manager and shows the value in its control, so that undo restores both. Done stores the
// title and header fonts and raises the page margins for them. The widgets are a Controls the
// window side gives.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QVReport;
class QVReportWindowController;
class UndoManager;

class QVReportOptionsSheetController
{
public:
    // The sheet's controls, by what they set.
    enum class Control {
        Title, Header, RowHeight, LeftMargin,
        KeyOne, KeyTwo, KeyThree, ShowDivisions, DivisionsBorder, LabelDivisions, HeadingEveryDivision,
        PageBreakEveryDivision, DivisionFooter, IgnoreEmpty, IgnoreEmptyTwo, IgnoreEmptyThree,
        RequireField, RequiredKey, RequiredString,
        CountKey, FixturesOnly, AddHeadings, SheetsColumn, FullColorNameColumn, IgnoreField, CountEmpty,
        ColorByType,
    };
    static inline const QString BlankTab = QStringLiteral("blank");
    static inline const QString ListTab = QStringLiteral("list_report");
    static inline const QString CountTab = QStringLiteral("count_report");

    class Controls
    {
    public:
        virtual ~Controls() = default;
        virtual void showKindTab(const QString &identifier) = 0;
        virtual void showMainTab(int index) = 0;
        virtual void setItems(Control popup, const QStringList &titles) = 0;
        virtual void selectTitle(Control popup, const QString &title) = 0;
        virtual void setChecked(Control box, bool on) = 0;
        virtual void setEnabled(Control control, bool enabled) = 0;
        virtual void setVisible(Control control, bool visible) = 0;
        virtual void setTitle(Control control, const QString &title) = 0;
        virtual void setText(Control field, const QString &text) = 0;
        virtual void setFont(Control field, const QFont &font) = 0;
        virtual QFont fieldFont(Control field) const = 0;
        virtual void setNumber(Control control, double value) = 0;
        // The row height typed was refused; the field says why.
        virtual void refuseRowHeight(const QString &message) = 0;
        virtual void reloadBorderItems() = 0;
        // The sheet ends.
        virtual void endSheet() = 0;
    };

    QVReportOptionsSheetController(QVReportWindowController &reportController, Controls &controls);
    ~QVReportOptionsSheetController();

    QVReport *report() const { return _report.get(); }
    void setReport(const std::shared_ptr<QVReport> &report);
    UndoManager *undoManager() const;

    // Connects to the report window and fills the controls.
    void awakeFromNib();
    void setupWindowWithReport();
    // The tab for new reports.
    void setEditModeForNew();
    // Stores the title and header fields' fonts, raises the margins and ends the sheet; the report
    // window then retitles and reloads.
    void doneClicked();
    bool isDone() const { return _done; }
    // The report window lets go: the sheet no longer reports to it.
    void reportControllerClosed() { _reportController = nullptr; }

    // The setters: undo registered, control shown, report set.
    void setReportTitle(const QString &title);
    void setReportTitleFont(const QFont &font);
    void setReportHeaderFont(const QFont &font);
    // The text as typed: a row height that is no positive number is refused and the old one kept.
    bool setReportRowHeightText(const QString &text);
    void setReportRowHeight(double height);
    void setReportLeftMargin(double margin);
    // Key pop-ups: KeyOne, KeyTwo, KeyThree, RequiredKey, CountKey.
    void setKeyTitle(Control popup, const QString &title);
    // Check boxes of the table, by control.
    void setOption(Control box, bool on);
    void setRequiredString(const QString &text);
    void setIgnoreField(const QString &text);
    void addReportBorderItem();
    void deleteReportBorderItem(qint64 row);

private:
    // Where the sheet's undo steps find the sheet: the open one, or none once it has gone, when a
    // step sets the report alone and registers its redo the same way.
    struct StepTarget {
        QVReportOptionsSheetController *sheet = nullptr;
    };
    using Step = std::function<void(QVReportOptionsSheetController &)>;
    // A sheet that has gone, as its steps see it: no controls and no report window.
    QVReportOptionsSheetController(const std::shared_ptr<QVReport> &report,
                                   const std::shared_ptr<StepTarget> &steps);

    QString keyOf(Control popup) const;
    void setKeyOf(Control popup, const QString &key);
    bool optionOf(Control box) const;
    void setOptionOf(Control box, bool on);
    QString titleForKey(const QString &key) const;
    QString keyForTitle(const QString &title) const;
    void registerUndo(Step step);
    void showDivisionControls(bool on);
    void refreshColumnBox(Control box);

    QVReportWindowController *_reportController;
    Controls &_controls;
    std::shared_ptr<QVReport> _report;
    std::shared_ptr<StepTarget> _steps;
    bool _done = false;
};
