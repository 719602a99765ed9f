// The group summary block's options panel: the copy type with one page per type (text has none
// of its own), the mapped graphic's place source, location option, outline size and layout,
// console mode and stage extents, and the list's spacings. Every control writes its setting at
// once; Reset brings back the defaults. A panel beside the document window, not blocking it;
// closing it ends the shared options.
#pragma once

#include "reports/QVGroupSummaryBlockOptions.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSlider;
class QStackedWidget;

class QVGroupSummaryBlockOptionsPanel : public QDialog, public QVGroupSummaryBlockOptions::Panel
{
    Q_OBJECT

public:
    explicit QVGroupSummaryBlockOptionsPanel(QVGroupSummaryBlockOptions &options, QWidget *parent = nullptr);
    // Gone with its owner window: the options end as on closing.
    ~QVGroupSummaryBlockOptionsPanel() override;

    // Makes the shared options' panel from here on, shown beside the active window.
    static void registerWithOptions();

    void loadSettings(const QVGroupSummaryBlockOptions &options) override;
    void dispose() override;

    QComboBox *copyTypeButton() const { return _copyTypeButton; }
    QStackedWidget *tabview() const { return _tabview; }
    QComboBox *mapTypeButton() const { return _mapTypeButton; }
    QComboBox *locationOptionsButton() const { return _locationOptionsButton; }
    QSlider *graphicSizeSlider() const { return _graphicSizeSlider; }
    QComboBox *graphicOptionButton() const { return _graphicOptionButton; }
    QCheckBox *consoleModeButton() const { return _consoleModeButton; }
    QLineEdit *extentField(QVGroupSummaryBlockOptions::Extent extent) const;
    QDoubleSpinBox *listXfield() const { return _listXfield; }
    QDoubleSpinBox *listYfield() const { return _listYfield; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void extentEdited(QVGroupSummaryBlockOptions::Extent extent);
    void closing();

    QVGroupSummaryBlockOptions *_options;
    QComboBox *_copyTypeButton;
    QStackedWidget *_tabview;
    QComboBox *_mapTypeButton;
    QComboBox *_locationOptionsButton;
    QSlider *_graphicSizeSlider;
    QComboBox *_graphicOptionButton;
    QCheckBox *_consoleModeButton;
    QLineEdit *_slfield;
    QLineEdit *_srfield;
    QLineEdit *_dsfield;
    QLineEdit *_usfield;
    QDoubleSpinBox *_listXfield;
    QDoubleSpinBox *_listYfield;
};
