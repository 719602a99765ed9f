// What the inspector object asks of its pane (QVInspectorView in ui/), so that the tab rule and the
// filling of the controls run and are tested without widgets. The inspector decides what each
// control shows; the pane only puts it there, without running any control's action.
#pragma once

#include "platform/Color.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QVDocument;
class QVSelectionInfoProperties;
class QVSelectionInfoProperty;
class QVSelectionProperties;

// The values of one refresh, each named after the control it goes to. A value left empty leaves
// its control as it is; a "...Multiselect" value says whether that mixed-value marker shows, an
// "...Enabled" value whether the control takes input.
struct QVInspectorControlValues {
    // Drawing tab. Check states: -1 mixed, 0 off, 1 on.
    std::optional<int> strokeButton;
    std::optional<Color> strokeColorWell;
    std::optional<double> strokeTransparencySlider;
    std::optional<bool> strokeColorMultiselect;
    std::optional<bool> strokeTransparencyMultiselect;
    std::optional<int> fillButton;
    std::optional<Color> fillColorWell;
    std::optional<double> fillTransparencySlider;
    std::optional<bool> fillColorMultiselect;
    std::optional<bool> fillTransparencyMultiselect;
    std::optional<double> strokeWidth;
    std::optional<bool> strokeWidthMultiselect;
    std::optional<int> lineStyleIndex;
    std::optional<bool> lineStyleMultiselect;
    std::optional<int> fieldStyleIndex;
    std::optional<bool> fieldStyleMultiselect;
    // Rotation: both sliders and both fields ("%3.2f"), and the labels beside them.
    std::optional<double> rotateSlider;
    std::optional<QString> rotateField;
    std::optional<double> sfRotateSlider;
    std::optional<QString> sfRotateField;
    std::optional<QString> rotateLabel;
    std::optional<QString> sfRotateLabel;

    // Symbol tab: the label of the selection's instrument type and its row in the list.
    std::optional<QString> keyLabel;
    std::optional<qint64> symbolsTableRow;
    // The palette selects again the index it has, announcing it.
    bool reselectSymbol = false;

    // Tools tab.
    std::optional<double> direction;
    std::optional<int> copies;
    std::optional<double> startWith;
    std::optional<int> changeBy;
    std::optional<int> changeEvery;
    std::optional<bool> appendSubdivisions;
    std::optional<QString> fillField;
    std::optional<bool> autofillEnabled;
    // The distance as the field shows it (in ruler units), in points for the stepper, and the
    // stepper's increment.
    std::optional<QString> distanceText;
    std::optional<double> distance;
    std::optional<double> distanceStep;

    // Beam and device controls.
    std::optional<double> vbeamSlider;
    std::optional<bool> vbeamEnabled;
    std::optional<bool> vbeamMultiselect;
    std::optional<double> intensitySlider;
    std::optional<bool> intensityEnabled;
    std::optional<double> beamAxisSlider;
    std::optional<bool> beamAxisEnabled;
    std::optional<bool> beamAxisMultiselect;
    std::optional<bool> addressEnabled;
    std::optional<bool> addressPopUpEnabled;
    std::optional<bool> valuePopUpEnabled;
    // The address pop-up's items (the device's channels) and the one selected, -1 for none.
    std::optional<QStringList> addressPopUpItems;
    qint64 addressPopUpIndex = -1;
    std::optional<double> beamTransparencySlider;
    // The level slider, the defined values of the chosen channel and the one selected, and the
    // illumination pop-up's item by its tag.
    std::optional<double> addressSliderValue;
    std::optional<QStringList> valuePopUpItems;
    std::optional<int> valuePopUpIndex;
    std::optional<qint64> illuminationTag;

    // Position tab.
    std::optional<bool> mapPointsEnabled;
    std::optional<bool> mappingPopupEnabled;
    std::optional<bool> mapPointsMultiselect;
    std::optional<bool> numberingMultiselect;
    std::optional<bool> layoutMultiselect;
    std::optional<bool> numberingPopupEnabled;
    std::optional<int> numberingPopupIndex;
    std::optional<bool> layoutPopupEnabled;
    std::optional<int> layoutPopupIndex;

    // Controls filled by outlet name (the Document tab, the label-frame fields, the field
    // selection boxes): a field's or label's text, a check box's state (-1 mixed, 0 off, 1 on),
    // the title a pop-up selects, whether a control is hidden and a field's background.
    QMap<QString, QString> texts;
    QMap<QString, int> checks;
    QMap<QString, QString> titles;
    QMap<QString, bool> hidden;
    QMap<QString, Color> backgrounds;
};

// The preferences the pane mirrors.
struct QVInspectorPrefs {
    int resizeDocMode = 0;
    int paletteZoomLevel = 0;
    bool legacyScrollStyle = false;
};

class QVInspectorPane
{
public:
    virtual ~QVInspectorPane() = default;

    // The two lists become the tables' data sources; none unbinds them.
    virtual void setPropertyLists(QVSelectionProperties *properties, QVSelectionInfoProperties *infoProperties) = 0;
    // The tables, the layers table and the symbol list work on the document; none unbinds them.
    virtual void attachDocument(QVDocument *document) = 0;
    // Once, after the lists are set: the palette observes its notifications, the drag types, the
    // title items' images, the tool tips and the beam cell.
    virtual void awakeControls() = 0;

    virtual void setPanelTabsVisible(bool visible) = 0;
    virtual void showPanelTab(int tab) = 0;
    // The tab-button row's checked cell.
    virtual void selectCell(int cell) = 0;
    virtual void showPositionSubTab(int index) = 0;

    virtual void fillControls(const QVInspectorControlValues &values) = 0;
    virtual void showPrefs(const QVInspectorPrefs &prefs) = 0;

    // What a control holds, by outlet name: a field's text, a check box's state (-1 mixed, 0
    // off, 1 on), a pop-up's selected title, a slider's or stepper's number, a colour well's
    // Color; none for an unknown outlet.
    virtual QVariant controlValue(const QString &outlet) const { return {}; }
    // The numbering command's field pop-up lists the document's fields "chan", "dim", "cir" and
    // "num" by their human names and selects the stored one.
    virtual void setupAutofillTitlesForPopup() {}
    // A pop-up's selected item; -1 for none or an unknown outlet.
    virtual int selectedIndex(const QString &outlet) const { return -1; }

    // The symbol palette's selected index; -1 for none.
    virtual qint64 symbolSelectedIndex() const = 0;
    // The palette selects the index (announcing it or not) and scrolls to it.
    virtual void selectSymbol(qint64 index, bool announce) {}
    // The list selects the row alone and scrolls to it; reloadSymbolsTable rereads the key.
    virtual void selectSymbolsTableRow(qint64 row) {}
    virtual void reloadSymbolsTable() {}
    // The selected rows of the list, and whether the list (not the palette) shows.
    virtual QList<qint64> selectedSymbolsTableRows() const { return {}; }
    virtual bool symbolsListShowing() const { return false; }
    virtual void deselectAllSymbolsTableRows() {}
    // The layers table: its selected row (-1 for none), a reload, and the header's indicator and
    // tool tip for the row order ("natural_layer_order").
    virtual int selectedLayersTableRow() const { return -1; }
    virtual void reloadLayersTable() {}
    virtual void showLayersTableOrder() {}
    // The symbol palette, the sender of its "selected_symbol_changed".
    virtual const void *symbolPalette() const { return nullptr; }
    virtual void updateKeyMenu() = 0;
    virtual void refreshInfoExpansion() = 0;
    virtual void abortTableEditing() = 0;

    // The measurement table (tab 4) and the information outline (tab 7), for the keys that open
    // their value cells. Rows count as the table shows them: the outline's categories and the
    // entries of the open ones.
    enum class Table { Measurement, Info };
    virtual int numberOfRows(Table table) const = 0;
    // -1 without a selected row.
    virtual int selectedRow(Table table) const = 0;
    // The row alone becomes selected.
    virtual void selectRow(Table table, int row) = 0;
    // The table's window becomes key and the row's value cell opens with its text selected (a
    // cell that does not open stays closed).
    virtual void editValueOfRow(Table table, int row) = 0;
    // The outline opens the entry's category and its value cell (editQVSelectionInfoPropertyItem).
    virtual void editInfoProperty(const QVSelectionInfoProperty &property) = 0;
};
