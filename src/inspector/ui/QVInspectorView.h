// QVInspectorView: the inspector pane of a document window, built in code. A row of nine tab
// buttons (one exclusive QButtonGroup) over a stack of the ten tabs; tab 2, the empty pane, has
// no button. Every control carries the object name of its outlet without the leading underscore
// ("strokeButton", "rotateField"), so tests and later tabs find it with findChild.
//
// It is the QVInspectorPane of its QVInspector: it shows what the inspector decides and reports
// clicks on the row back. Filling never runs a control's action: every value is set with the
// control's signals blocked, and isFilling() is true meanwhile for handlers connected elsewhere.
#pragma once

#include "inspector/QVInspectorPane.h"
#include "libraries/ui/QVColorWell.h"

#include <QList>
#include <QModelIndexList>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QAbstractItemView;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPixmap;
class QPushButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QToolButton;
class QVInspector;
class QVKeyTableModel;
class QVKeyTableView;
class QVLayersTableView;
class QVSelectionInfoPropertyTableView;
class QVSelectionPropertyTableView;
class QVSymbolPaletteView;

class QVInspectorView : public QWidget, public QVInspectorPane, public QVColorWellDelegate
{
    Q_OBJECT

public:
    // Sliders carry whole numbers: a value shows as value × scale.
    static constexpr int TransparencyScale = 100;
    static constexpr int PercentScale = 1;
    // The zoom is the fraction of the way from the narrow to the wide angle, in hundredths.
    static constexpr int ZoomScale = 100;

    explicit QVInspectorView(QWidget *parent = nullptr);
    ~QVInspectorView() override;

    // The inspector the row's clicks and the outline's commands go to; not owned.
    void setInspector(QVInspector *inspector);

    QStackedWidget *panelTabs() const { return _panelTabs; }
    QButtonGroup *matrix() const { return _matrix; }
    QAbstractButton *cell(int index) const;
    QVSelectionPropertyTableView *table() const { return _table; }
    QVSelectionInfoPropertyTableView *infoTable() const { return _infoTable; }
    QVSymbolPaletteView *symbolView() const { return _symbolView; }
    QTabWidget *documentTabView() const { return _documentTabView; }
    QTabWidget *positionTabView() const { return _positionTabView; }
    bool isFilling() const { return _filling; }

    // QVInspectorPane
    void setPropertyLists(QVSelectionProperties *properties,
                          QVSelectionInfoProperties *infoProperties) override;
    void attachDocument(QVDocument *document) override;
    void awakeControls() override;
    void setPanelTabsVisible(bool visible) override;
    void showPanelTab(int tab) override;
    void selectCell(int cell) override;
    void showPositionSubTab(int index) override;
    void fillControls(const QVInspectorControlValues &values) override;
    void showPrefs(const QVInspectorPrefs &prefs) override;
    qint64 symbolSelectedIndex() const override;
    QVariant controlValue(const QString &outlet) const override;
    int selectedIndex(const QString &outlet) const override;
    void setupAutofillTitlesForPopup() override;
    void selectSymbol(qint64 index, bool announce) override;
    void selectSymbolsTableRow(qint64 row) override;
    void reloadSymbolsTable() override;
    QList<qint64> selectedSymbolsTableRows() const override;
    bool symbolsListShowing() const override;
    void deselectAllSymbolsTableRows() override;
    int selectedLayersTableRow() const override;
    void reloadLayersTable() override;
    void showLayersTableOrder() override;
    const void *symbolPalette() const override { return _symbolView; }
    // QVColorWellDelegate: a well is about to open its panel.
    void colorWell(QVColorWell *well, const Color &willPickColor) override;
    void updateKeyMenu() override;
    void refreshInfoExpansion() override;
    void abortTableEditing() override;
    int numberOfRows(Table table) const override;
    int selectedRow(Table table) const override;
    void selectRow(Table table, int row) override;
    void editValueOfRow(Table table, int row) override;
    void editInfoProperty(const QVSelectionInfoProperty &property) override;

    // The window keeps the pane at its fixed width, whatever its controls would ask.
    QSize minimumSizeHint() const override;

    // The images of the pane, from the resources' "inspector" folder; null when missing.
    static QPixmap imageNamed(const QString &name);

private:
    QWidget *buildDocumentTab();
    QWidget *buildLayersTab();
    QWidget *buildEmptyTab();
    QWidget *buildDrawingTab();
    QWidget *buildMeasurementTab();
    QWidget *buildSymbolTab();
    QWidget *buildPositionTab();
    QWidget *buildInfoTab();
    QWidget *buildToolsTab();
    // The Tools tab's controls to the inspector's actions, and its commands' pull-down.
    void connectToolsTab();
    QWidget *buildBeamTab();
    // The Document, Drawing, Layers and Symbol tabs' controls to the inspector's actions
    // (QVInspectorViewActions.cpp).
    void connectDocumentTab();
    void connectDrawingTab();
    void connectLayersAndSymbolTabs();
    void connectPositionAndBeamTabs();
    // Runs the action unless the pane is filling its controls.
    void act(const std::function<void(QVInspector &)> &action);
    // A field's action when the user leaves it changed, or presses Return in it.
    void onFieldEdited(const char *outlet, const std::function<void(QVInspector &)> &action);
    // The Document sub-tabs changed: Alt (the Option key) shows the flip switch.
    void documentTabChanged();
    QAbstractItemView *tableView(Table table) const;
    // The table's rows in the order shown, as their first column's items.
    QModelIndexList rowsOf(Table table) const;

    QVInspector *_inspector = nullptr;
    QVDocument *_document = nullptr;
    bool _filling = false;

    QButtonGroup *_matrix = nullptr;
    QStackedWidget *_panelTabs = nullptr;

    // 0 Document
    QTabWidget *_documentTabView = nullptr;
    QTabWidget *_sizeMarginTabs = nullptr;
    QComboBox *_resizemodebutton = nullptr;
    QCheckBox *_flipswitch = nullptr;
    QToolButton *_centerRulerMenu = nullptr;
    // 1 Layers
    QVLayersTableView *_layersTable = nullptr;
    // 3 Drawing
    QCheckBox *strokeButton = nullptr;
    QVColorWell *strokeColorWell = nullptr;
    QSlider *_strokeTransparencySlider = nullptr;
    QLineEdit *_strokeWidthField = nullptr;
    QSpinBox *_strokeWidthStepper = nullptr;
    QComboBox *_linestyle = nullptr;
    QCheckBox *fillButton = nullptr;
    QVColorWell *fillColorWell = nullptr;
    QSlider *_fillTransparencySlider = nullptr;
    QComboBox *_fieldstylebutton = nullptr;
    QLineEdit *_sfRotateField = nullptr;
    QSlider *_sfRotateSlider = nullptr;
    QLabel *_sfRotateLabel = nullptr;
    QLabel *strokeColorMultiselectField = nullptr;
    QLabel *_strokeTransparencyMultiselectField = nullptr;
    QLabel *strokeWidthMultiselectField = nullptr;
    QLabel *linestyleMultiselectField = nullptr;
    QLabel *fillColorMultiselectField = nullptr;
    QLabel *_fillTransparencyMultiselectField = nullptr;
    QLabel *fieldstyleMultiselectField = nullptr;
    // 4 Measurement
    QVSelectionPropertyTableView *_table = nullptr;
    QLineEdit *_rotateField = nullptr;
    QSlider *_rotateSlider = nullptr;
    QLabel *rotateLabelField = nullptr;
    // 5 Symbol
    QTabWidget *_symbolsTabs = nullptr;
    QScrollArea *_symbolScroll = nullptr;
    QVSymbolPaletteView *_symbolView = nullptr;
    QVKeyTableView *_symbolsTable = nullptr;
    QVKeyTableModel *_symbolsModel = nullptr;
    QLabel *_keyLabel = nullptr;
    QToolButton *_keyPopup = nullptr;
    QToolButton *_keyActionsMenu = nullptr;
    QMenu *_keyMenu = nullptr;
    QSlider *_paletteZoomSlider = nullptr;
    // 6 Position
    QTabWidget *_positionTabView = nullptr;
    QComboBox *_numberingPopup = nullptr;
    QLabel *_numberingMultiselectField = nullptr;
    QComboBox *_layoutPopup = nullptr;
    QLabel *_layoutMultiselectField = nullptr;
    QCheckBox *_mapPointsButton = nullptr;
    QLabel *_mapPointsMultiselectField = nullptr;
    QToolButton *_mappingPopupButton = nullptr;
    // 7 Info
    QVSelectionInfoPropertyTableView *_infoTable = nullptr;
    // 8 Tools
    QLineEdit *_distanceField = nullptr;
    QDoubleSpinBox *_distanceStepper = nullptr;
    QLineEdit *_directionField = nullptr;
    QSlider *_directionSlider = nullptr;
    QLineEdit *_copiesField = nullptr;
    QSpinBox *_copiesStepper = nullptr;
    QToolButton *_moveDuplicateMenu = nullptr;
    QLineEdit *_startwithField = nullptr;
    QSpinBox *_startwithStepper = nullptr;
    QLineEdit *_changebyField = nullptr;
    QSpinBox *_changebyStepper = nullptr;
    QLineEdit *_changeeveryField = nullptr;
    QSpinBox *_changeeveryStepper = nullptr;
    QCheckBox *_appendsubdivisionButton = nullptr;
    QComboBox *_fieldPopup = nullptr;
    QPushButton *_autofillButton = nullptr;
    // 9 Beam
    QSlider *_vbeamSlider = nullptr;
    QLabel *_vbeamMultiselectField = nullptr;
    QSlider *_beamAxisSlider = nullptr;
    QLabel *_beamAxisMultiselectField = nullptr;
    QSlider *_intensitySlider = nullptr;
    QSlider *_addressSlider = nullptr;
    QComboBox *_addressPopUp = nullptr;
    QComboBox *_valuePopUp = nullptr;
    QSlider *_beamTransparencySlider = nullptr;
};
