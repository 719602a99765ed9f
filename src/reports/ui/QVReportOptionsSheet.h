// The report options sheet's window: the report's own settings (title and header fonts, row
// height, left margin, page border items) on the first tab and the kind's options ("blank",
// "list_report", "count_report") on the second, each control handing its change to the
// QVReportOptionsSheetController, which applies it with undo and shows it back. Runs window-modal
// on the report's window until Done.
#pragma once

#include "reports/QVReportOptionsSheetController.h"

#include <QDialog>
#include <QHash>
#include <QLineEdit>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QVReportWindowController;
class TableDataSourceModel;

// A text field whose font the shared font panel sets while it has the keyboard.
class QVReportTextField : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    // The panel's change arrived: the field takes the converted font.
    void takeFontPanelChange();
Q_SIGNALS:
    void fontChangedByPanel();

protected:
    void focusInEvent(QFocusEvent *event) override;
};

class QVReportOptionsSheet : public QDialog, public QVReportOptionsSheetController::Controls
{
    Q_OBJECT
public:
    using Control = QVReportOptionsSheetController::Control;

    QVReportOptionsSheet(QVReportWindowController &reportController, QWidget *parent = nullptr);
    ~QVReportOptionsSheet() override;
    // Makes Report > Report Options... open this sheet.
    static void registerWithReportWindows();

    QVReportOptionsSheetController &controller() { return _controller; }
    QTabWidget *mainTabs() const { return _mainTabs; }
    QString kindTab() const;
    QWidget *control(Control control) const { return _controls.value(control); }
    QTableView *borderItemsTable() const { return _borderTable; }
    QPushButton *doneButton() const { return _done; }

    // Controls
    void showKindTab(const QString &identifier) override;
    void showMainTab(int index) override;
    void setItems(Control popup, const QStringList &titles) override;
    void selectTitle(Control popup, const QString &title) override;
    void setChecked(Control box, bool on) override;
    void setEnabled(Control control, bool enabled) override;
    void setVisible(Control control, bool visible) override;
    void setTitle(Control control, const QString &title) override;
    void setText(Control field, const QString &text) override;
    void setFont(Control field, const QFont &font) override;
    QFont fieldFont(Control field) const override;
    void setNumber(Control control, double value) override;
    void refuseRowHeight(const QString &message) override;
    void reloadBorderItems() override;
    void endSheet() override;

protected:
    void reject() override;

private:
    QWidget *commonPage();
    QWidget *listPage();
    QWidget *countPage();
    QCheckBox *box(Control control, const QString &title);
    QComboBox *popup(Control control);

    QVReportOptionsSheetController _controller;
    QHash<Control, QWidget *> _controls;
    QTabWidget *_mainTabs = nullptr;
    QStackedWidget *_kinds = nullptr;
    QHash<QString, QWidget *> _kindPages;
    QTableView *_borderTable = nullptr;
    TableDataSourceModel *_borderModel = nullptr;
    QLabel *_rowHeightMessage = nullptr;
    QPushButton *_done = nullptr;
    // Set while the controller shows values, which are then no user's change.
    bool _showing = false;
};
