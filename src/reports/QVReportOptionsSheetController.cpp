/*
 * Edits a report's settings live: each setter records an undo step with the old value, updates its
 * control and changes the report at once, so Done has little left to store. Setting up goes the
 * other way, from report to controls, and picks the tab by the report's kind. Undo steps reach the
 * sheet through a shared StepTarget, not a direct pointer. While the sheet exists they run on it;
 * afterwards they run on a short-lived controller whose controls do nothing, so the same setters
 * serve both cases.
 */
#include "reports/QVReportOptionsSheetController.h"

#include "database/QVDatabaseManager.h"
#include "document/QVDocument.h"
#include "document/QVReport.h"
#include "document/QVReportBorderItems.h"
#include "platform/Strings.h"
#include "platform/UndoManager.h"
#include "reports/QVColorCountReport.h"
#include "reports/QVLightCountReport.h"
#include "reports/QVLightListReport.h"
#include "reports/QVReportColumnCommands.h"
#include "reports/QVReportWindowController.h"
#include "reports/QVSymbolCountReport.h"

#include <cmath>

using Control = QVReportOptionsSheetController::Control;

namespace
{
// Bound by reference, so the colour count's own keys are used and no second copies can drift from
// them.
const QString &ColorTypeKey = QVColorCountReport::ColorTypeKey;
const QString &ColorFrameKey = QVColorCountReport::ColorFrameKey;
const QString &SheetsColumn = QVColorCountReport::SheetsColumn;
const QString &FullNameColumn = QVColorCountReport::FullNameColumn;
} // namespace

namespace
{
// The controls of a sheet that has ended: its steps set the report alone.
class NoControls : public QVReportOptionsSheetController::Controls
{
public:
    void showKindTab(const QString &) override {}
    void showMainTab(int) override {}
    void setItems(Control, const QStringList &) override {}
    void selectTitle(Control, const QString &) override {}
    void setChecked(Control, bool) override {}
    void setEnabled(Control, bool) override {}
    void setVisible(Control, bool) override {}
    void setTitle(Control, const QString &) override {}
    void setText(Control, const QString &) override {}
    void setFont(Control, const QFont &) override {}
    // The default font never reaches a report: only doneClicked reads it, and a controller with
    // these controls starts as done.
    QFont fieldFont(Control) const override { return {}; }
    void setNumber(Control, double) override {}
    void refuseRowHeight(const QString &) override {}
    void reloadBorderItems() override {}
    void endSheet() override {}
};

QVReportOptionsSheetController::Controls &noControls()
{
    // One instance serves every ended sheet because it keeps no state. Being static, it outlives
    // the controllers that hold a reference to it.
    static NoControls controls;
    return controls;
}
} // namespace

// The controls are kept by reference and must outlive the sheet. The step target made here points
// to this sheet until the destructor clears it.
QVReportOptionsSheetController::QVReportOptionsSheetController(QVReportWindowController &reportController,
                                                               Controls &controls)
    : _reportController(&reportController), _controls(controls),
      _steps(std::make_shared<StepTarget>(StepTarget{this}))
{
}

// Used just to run a step after the sheet is gone. It shares the old target but does not enter
// itself there, so steps recorded meanwhile do not point to this temporary object.
QVReportOptionsSheetController::QVReportOptionsSheetController(const std::shared_ptr<QVReport> &report,
                                                               const std::shared_ptr<StepTarget> &steps)
    : _reportController(nullptr), _controls(noControls()), _report(report), _steps(steps), _done(true)
{
}

// Both links are cut only if they still point to this object, so a newer sheet of the same window,
// or a temporary controller's shared target, is left alone.
QVReportOptionsSheetController::~QVReportOptionsSheetController()
{
    // The report window forgets a sheet that goes without ending.
    if (_reportController && _reportController->optionsController() == this)
        _reportController->setQVReportOptionsSheetController(nullptr);
    // Its steps set the report alone from now on: its controls are gone with it.
    if (_steps->sheet == this)
        _steps->sheet = nullptr;
}

void QVReportOptionsSheetController::setReport(const std::shared_ptr<QVReport> &report)
{
    _report = report;
}

UndoManager *QVReportOptionsSheetController::undoManager() const
{
    // Without a document there is no manager; settings then still apply, but without undo.
    QVDocument *document = _report ? _report->qvdocument() : nullptr;
    return document ? document->undoManager() : nullptr;
}

void QVReportOptionsSheetController::awakeFromNib()
{
    if (_reportController)
        _reportController->setQVReportOptionsSheetController(this);
    // The report must be set before the window is filled from it.
    setReport(_reportController ? _reportController->sharedReport() : nullptr);
    setupWindowWithReport();
}

void QVReportOptionsSheetController::setEditModeForNew()
{
    _controls.showMainTab(1);
}

QString QVReportOptionsSheetController::titleForKey(const QString &key) const
{
    // Without a schema the key serves as its own title, and keyForTitle returns it unchanged, so
    // the two still match.
    const QVDatabaseManager *database = _report ? QVReportColumnCommands::databaseForReport(*_report) : nullptr;
    return database ? database->titleForReportColumnKey(key, false) : key;
}

QString QVReportOptionsSheetController::keyForTitle(const QString &title) const
{
    const QVDatabaseManager *database = _report ? QVReportColumnCommands::databaseForReport(*_report) : nullptr;
    return database ? database->keyForReportKeyTitle(title) : title;
}

// Writes straight to the controls instead of calling the setters, so opening the sheet records no
// undo steps and changes nothing in the report.
void QVReportOptionsSheetController::setupWindowWithReport()
{
    if (!_report) {
        _controls.showKindTab(BlankTab);
        return;
    }
    _controls.setText(Control::Title, _report->title());
    _controls.setFont(Control::Title, _report->titleFont());
    _controls.setFont(Control::Header, _report->headerFont());
    _controls.reloadBorderItems();
    _controls.setNumber(Control::RowHeight, _report->rowHeight());
    _controls.setNumber(Control::LeftMargin, _report->leftMargin());
    const QVDatabaseManager *database = QVReportColumnCommands::databaseForReport(*_report);
    const QStringList keys = database ? database->reportKeyTitles() : QStringList();

    // Derived kinds share their base's tab: a QVMultiChannelListReport is shown as a light list.
    if (auto *list = dynamic_cast<QVLightListReport *>(_report.get())) {
        _controls.showKindTab(ListTab);
        for (const Control popup : {Control::KeyOne, Control::KeyTwo, Control::KeyThree}) {
            // The titles must be in the popup before one of them can be selected.
            _controls.setItems(popup, keys);
            _controls.selectTitle(popup, titleForKey(keyOf(popup)));
        }
        // Sets the heading's title and which boxes are enabled, apart from the check marks set
        // below.
        showDivisionControls(list->showDivisions());
        _controls.setChecked(Control::ShowDivisions, list->showDivisions());
        for (const Control box : {Control::DivisionsBorder, Control::LabelDivisions, Control::HeadingEveryDivision,
                                  Control::PageBreakEveryDivision, Control::DivisionFooter, Control::IgnoreEmpty,
                                  Control::IgnoreEmptyTwo, Control::IgnoreEmptyThree, Control::RequireField})
            _controls.setChecked(box, optionOf(box));
        _controls.setItems(Control::RequiredKey, keys);
        // An empty required key has no title to select.
        if (!list->requiredKey().isEmpty())
            _controls.selectTitle(Control::RequiredKey, titleForKey(list->requiredKey()));
        _controls.setText(Control::RequiredString, list->requiredString());
        return;
    }
    if (auto *count = dynamic_cast<QVLightCountReport *>(_report.get())) {
        _controls.showKindTab(CountTab);
        _controls.setItems(Control::CountKey, keys);
        _controls.selectTitle(Control::CountKey, titleForKey(count->key()));
        for (const Control box : {Control::FixturesOnly, Control::AddHeadings, Control::CountEmpty})
            _controls.setChecked(box, optionOf(box));
        _controls.setText(Control::IgnoreField, count->ignoreString());
        const bool colors = dynamic_cast<QVColorCountReport *>(count) != nullptr;
        for (const Control box : {Control::SheetsColumn, Control::FullColorNameColumn, Control::ColorByType})
            _controls.setVisible(box, colors);
        // A colour count takes its key from the "by type" box, so the general key popup is
        // disabled for it. A symbol count's key is fixed here as well, but its fixtures box stays
        // usable.
        if (colors) {
            _controls.setEnabled(Control::CountKey, false);
            _controls.setEnabled(Control::FixturesOnly, false);
            refreshColumnBox(Control::SheetsColumn);
            refreshColumnBox(Control::FullColorNameColumn);
            _controls.setChecked(Control::ColorByType, count->key() == ColorTypeKey);
        } else if (dynamic_cast<QVSymbolCountReport *>(count)) {
            _controls.setEnabled(Control::CountKey, false);
        }
        return;
    }
    // Kinds that are neither lists nor counts, such as QVPositionListReport, have only the common
    // settings.
    _controls.showKindTab(BlankTab);
}

void QVReportOptionsSheetController::doneClicked()
{
    if (_done)
        return;
    // Set before the sheet is closed, so a second call, even one made while closing, does nothing.
    _done = true;
    if (_report) {
        // The fonts are read back from the fields without an undo step. The margins are checked
        // after both fonts are in place.
        _report->setHeaderFont(_controls.fieldFont(Control::Header));
        _report->setTitleFont(_controls.fieldFont(Control::Title));
        _report->insureMinimumPageMargins();
    }
    _controls.endSheet();
    // The last call, with no member used after it, as the window may let go of this controller
    // here.
    if (_reportController)
        _reportController->didEndReportOptionsSheet(this);
}

// Must be called before the setting changes, since the step carries the old value. The step
// receives the sheet as an argument when it runs and must not capture this one.
void QVReportOptionsSheetController::registerUndo(Step step)
{
    UndoManager *undo = undoManager();
    if (!undo || !_report)
        return;
    // The report is the target: the steps go with it when it leaves the plot. They outlive the
    // sheet: Edit > Undo after Done still puts a setting back.
    undo->registerUndoWithTarget(
        _report.get(), [steps = _steps, report = std::weak_ptr<QVReport>(_report), step = std::move(step)] {
            // Looked up when the step runs, not when it was recorded, so undo in an open sheet
            // also updates its controls.
            if (steps->sheet) {
                step(*steps->sheet);
                return;
            }
            // The weak pointer keeps the undo stack from holding the report alive; if the report
            // is gone, the step does nothing.
            if (const std::shared_ptr<QVReport> edited = report.lock()) {
                // The step calls the ordinary setter on this temporary controller, which changes
                // the report and records the opposite step with the same target.
                QVReportOptionsSheetController ended(edited, steps);
                step(ended);
            }
        });
}

// ---- Common settings ----

void QVReportOptionsSheetController::setReportTitle(const QString &title)
{
    if (!_report)
        return;
    // Changing the title from A to B records A. Undo calls this method with A, and that call
    // records B, which is what redo needs. The other setters work in the same way.
    registerUndo(
        [old = _report->title()](QVReportOptionsSheetController &sheet) { sheet.setReportTitle(old); });
    _controls.setText(Control::Title, title);
    _report->setTitle(title);
}

void QVReportOptionsSheetController::setReportTitleFont(const QFont &font)
{
    if (!_report)
        return;
    registerUndo([old = _report->titleFont()](QVReportOptionsSheetController &sheet) {
        sheet.setReportTitleFont(old);
    });
    _controls.setFont(Control::Title, font);
    _report->setTitleFont(font);
    // Follows the font change so that the margins are checked against the new font;
    // setReportHeaderFont does the same.
    _report->insureMinimumPageMargins();
}

void QVReportOptionsSheetController::setReportHeaderFont(const QFont &font)
{
    if (!_report)
        return;
    registerUndo([old = _report->headerFont()](QVReportOptionsSheetController &sheet) {
        sheet.setReportHeaderFont(old);
    });
    _controls.setFont(Control::Header, font);
    _report->setHeaderFont(font);
    _report->insureMinimumPageMargins();
}

bool QVReportOptionsSheetController::setReportRowHeightText(const QString &text)
{
    if (!_report)
        return false;
    bool ok = false;
    // Spaces around the number are accepted, so " 18 " gives 18, while "18pt" and "1,5" fail to
    // parse. "inf" and "nan" do parse, which is why finiteness is tested separately.
    const double height = text.trimmed().toDouble(&ok);
    // A height of no rows would make every page height divide by zero.
    if (!ok || !std::isfinite(height) || height <= 0) {
        // The field goes back to the height still in force before the refusal is shown, and no
        // undo step is recorded.
        _controls.setNumber(Control::RowHeight, _report->rowHeight());
        _controls.refuseRowHeight(Strings::localized(QStringLiteral("The row height must be a number above 0.")));
        return false;
    }
    setReportRowHeight(height);
    return true;
}

void QVReportOptionsSheetController::setReportRowHeight(double height)
{
    // Tested again because undo steps and other callers come here without passing the text check.
    if (!_report || !std::isfinite(height) || height <= 0)
        return;
    registerUndo([old = _report->rowHeight()](QVReportOptionsSheetController &sheet) {
        sheet.setReportRowHeight(old);
    });
    _controls.setNumber(Control::RowHeight, height);
    _report->setRowHeight(float(height));
}

void QVReportOptionsSheetController::setReportLeftMargin(double margin)
{
    if (!_report)
        return;
    registerUndo([old = _report->leftMargin()](QVReportOptionsSheetController &sheet) {
        sheet.setReportLeftMargin(old);
    });
    // The report comes first here: the field then shows the margin the report holds after the
    // call, which need not be the number typed.
    _report->setLeftMargin(margin);
    _controls.setNumber(Control::LeftMargin, _report->leftMargin());
}

// ---- Keys ----

QString QVReportOptionsSheetController::keyOf(Control popup) const
{
    // A popup that does not belong to the report's kind falls through both branches and gives an
    // empty key, as does a missing report.
    if (const auto *list = dynamic_cast<const QVLightListReport *>(_report.get()))
        switch (popup) {
        case Control::KeyOne:
            return list->keyOne();
        case Control::KeyTwo:
            return list->keyTwo();
        case Control::KeyThree:
            return list->keyThree();
        case Control::RequiredKey:
            return list->requiredKey();
        default:
            break;
        }
    if (const auto *count = dynamic_cast<const QVLightCountReport *>(_report.get()); count && popup == Control::CountKey)
        return count->key();
    return {};
}

void QVReportOptionsSheetController::setKeyOf(Control popup, const QString &key)
{
    // Mirrors keyOf case by case. A popup added to one must be added to the other, or undo would
    // restore the wrong key.
    if (auto *list = dynamic_cast<QVLightListReport *>(_report.get()))
        switch (popup) {
        case Control::KeyOne:
            return list->setKeyOne(key);
        case Control::KeyTwo:
            return list->setKeyTwo(key);
        case Control::KeyThree:
            return list->setKeyThree(key);
        case Control::RequiredKey:
            return list->setRequiredKey(key);
        default:
            break;
        }
    if (auto *count = dynamic_cast<QVLightCountReport *>(_report.get()); count && popup == Control::CountKey)
        count->setKey(key);
}

void QVReportOptionsSheetController::setKeyTitle(Control popup, const QString &title)
{
    if (!_report)
        return;
    // The step stores a title, not a key, because undo comes back through this method, which
    // expects the text shown in the popup.
    registerUndo([popup, old = titleForKey(keyOf(popup))](QVReportOptionsSheetController &sheet) {
        sheet.setKeyTitle(popup, old);
    });
    setKeyOf(popup, keyForTitle(title));
    _controls.selectTitle(popup, title);
}

// ---- Check boxes ----

bool QVReportOptionsSheetController::optionOf(Control box) const
{
    if (const auto *list = dynamic_cast<const QVLightListReport *>(_report.get()))
        switch (box) {
        case Control::ShowDivisions:
            return list->showDivisions();
        case Control::DivisionsBorder:
            return list->borderForDivisions();
        case Control::LabelDivisions:
            return list->labelDivisions();
        case Control::HeadingEveryDivision:
            return list->headingEveryDivision();
        case Control::PageBreakEveryDivision:
            return list->pageBreakEveryDivision();
        case Control::DivisionFooter:
            return list->showDivisionFooter();
        case Control::IgnoreEmpty:
            return list->ignoreEmpty();
        case Control::IgnoreEmptyTwo:
            return list->ignoreEmptyTwo();
        case Control::IgnoreEmptyThree:
            return list->ignoreEmptyThree();
        case Control::RequireField:
            return list->requiresField();
        default:
            break;
        }
    if (const auto *count = dynamic_cast<const QVLightCountReport *>(_report.get()))
        switch (box) {
        case Control::FixturesOnly:
            return count->fixturesOnly();
        case Control::AddHeadings:
            return count->addHeadings();
        case Control::CountEmpty:
            return count->countEmpty();
        case Control::ColorByType:
            // Not a stored flag: the box is on exactly when the count's key is the colour type
            // key.
            return count->key() == ColorTypeKey;
        case Control::SheetsColumn:
            // Read from the report's columns, so the box is right even when the column was added
            // or removed elsewhere.
            return count->hasColumnForKey(SheetsColumn);
        case Control::FullColorNameColumn:
            return count->hasColumnForKey(FullNameColumn);
        default:
            break;
        }
    // Reached for a box that the report's kind does not have, and without a report.
    return false;
}

void QVReportOptionsSheetController::setOptionOf(Control box, bool on)
{
    if (auto *list = dynamic_cast<QVLightListReport *>(_report.get()))
        switch (box) {
        case Control::ShowDivisions:
            return list->setShowDivisions(on);
        case Control::DivisionsBorder:
            return list->setDivisionsBorder(on);
        case Control::LabelDivisions:
            return list->setLabelDivisions(on);
        case Control::HeadingEveryDivision:
            return list->setHeadingEveryDivision(on);
        case Control::PageBreakEveryDivision:
            return list->setPageBreakEveryDivision(on);
        case Control::DivisionFooter:
            return list->setShowDivisionFooter(on);
        case Control::IgnoreEmpty:
            return list->setIgnoreEmpty(on);
        case Control::IgnoreEmptyTwo:
            return list->setIgnoreEmptyTwo(on);
        case Control::IgnoreEmptyThree:
            return list->setIgnoreEmptyThree(on);
        case Control::RequireField:
            return list->setRequiresField(on);
        default:
            break;
        }
    if (auto *count = dynamic_cast<QVLightCountReport *>(_report.get()))
        switch (box) {
        case Control::FixturesOnly:
            return count->setFixturesOnly(on);
        case Control::AddHeadings:
            return count->setAddHeadings(on);
        case Control::CountEmpty:
            return count->setCountEmpty(on);
        case Control::ColorByType:
            // Switching off selects the frame key and does not return to whatever key was there
            // before.
            return count->setKey(on ? ColorTypeKey : ColorFrameKey);
        default:
            break;
        }
    // The two column boxes match no case above, so control arrives here for them. Any other box,
    // or another kind of report, is ignored.
    if (auto *colors = dynamic_cast<QVColorCountReport *>(_report.get())) {
        if (box == Control::SheetsColumn)
            colors->setSheetsColumn(on);
        else if (box == Control::FullColorNameColumn)
            colors->setFullColorNameColumn(on);
    }
}

// Used both when the sheet is filled and when the option changes. Without divisions the heading
// repeats by page, and the label and border boxes are disabled but keep their check marks and
// their values in the report.
void QVReportOptionsSheetController::showDivisionControls(bool on)
{
    _controls.setTitle(Control::HeadingEveryDivision,
                       Strings::localized(on ? QStringLiteral("Heading Every Division")
                                             : QStringLiteral("Heading Every Page")));
    _controls.setEnabled(Control::LabelDivisions, on);
    _controls.setEnabled(Control::DivisionsBorder, on);
}

void QVReportOptionsSheetController::refreshColumnBox(Control box)
{
    // Takes the state from the report, not from the click, so the box cannot claim a column that
    // is not there.
    _controls.setChecked(box, optionOf(box));
}

void QVReportOptionsSheetController::setOption(Control box, bool on)
{
    if (!_report)
        return;
    if (box == Control::SheetsColumn || box == Control::FullColorNameColumn) {
        // The box follows the report, through undo and redo too.
        refreshColumnBox(box);
        // This step carries no old value and puts no column back; it only makes the box show what
        // the report has when the step runs.
        registerUndo([box](QVReportOptionsSheetController &sheet) { sheet.refreshColumnBox(box); });
        setOptionOf(box, on);
        refreshColumnBox(box);
        return;
    }
    // The old state is read from the report, not from the box, which may already show the new
    // state after a click.
    registerUndo(
        [box, old = optionOf(box)](QVReportOptionsSheetController &sheet) { sheet.setOption(box, old); });
    _controls.setChecked(box, on);
    setOptionOf(box, on);
    // The only option that affects other controls. Undo passes through here too, so the heading's
    // title and the enabled boxes go back with it.
    if (box == Control::ShowDivisions)
        showDivisionControls(on);
}

void QVReportOptionsSheetController::setRequiredString(const QString &text)
{
    // The cast covers a missing report as well as one of another kind; neither records a step. A
    // multi-channel list filters by this text only while the field is required and the text is not
    // empty.
    auto *list = dynamic_cast<QVLightListReport *>(_report.get());
    if (!list)
        return;
    registerUndo([old = list->requiredString()](QVReportOptionsSheetController &sheet) {
        sheet.setRequiredString(old);
    });
    _controls.setText(Control::RequiredString, text);
    list->setRequiredString(text);
}

void QVReportOptionsSheetController::setIgnoreField(const QString &text)
{
    // Only counts have an ignore text; for lists and for a missing report the call has no effect.
    auto *count = dynamic_cast<QVLightCountReport *>(_report.get());
    if (!count)
        return;
    registerUndo(
        [old = count->ignoreString()](QVReportOptionsSheetController &sheet) { sheet.setIgnoreField(old); });
    _controls.setText(Control::IgnoreField, text);
    count->setIgnoreString(text);
}

// ---- Border items ----

void QVReportOptionsSheetController::addReportBorderItem()
{
    if (!_report || !_report->borderItems())
        return;
    // No step is recorded here, unlike in the setters above. The control is reloaded afterwards so
    // that it reads the list with the new item in it.
    _report->borderItems()->addBorderItem();
    _controls.reloadBorderItems();
}

void QVReportOptionsSheetController::deleteReportBorderItem(qint64 row)
{
    if (!_report || !_report->borderItems())
        return;
    _report->borderItems()->removeBorderItemAtIndex(row);
    // Reloaded after the removal, because the rows behind the removed item have moved up.
    _controls.reloadBorderItems();
}
