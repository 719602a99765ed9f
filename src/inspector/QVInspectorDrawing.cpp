// The inspector's Drawing and Layers tabs. A Drawing edit goes to every selected object through
// the selection's fan-out (one undo step) and, with a drawing tool current, also becomes that
// tool's default; with the arrow tool and nothing selected it changes nothing.
#include "inspector/QVInspector.h"

#include "document/QVDocument.h"
#include "document/QVDocumentSelection.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "document/QVLayersTableModel.h"
#include "document/QVToolPalette.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQStringUtilities.h"
#include "inspector/QVSelectionProperty.h"
#include "shapes/QVShape.h"

#include <cmath>

namespace
{
// Half a step of the transparency sliders, which show hundredths.
constexpr double TransparencyTolerance = 0.005;
} // namespace

// Two decimals, so 7.5 gives "7.50". rotate() uses it for both rotation fields, which keeps their
// texts alike.
QString QVInspector::degreesText(double degrees)
{
    return QString::asprintf("%3.2f", degrees);
}

// Null covers three cases: no document, no palette, and the arrow tool. Callers test the result
// alone to decide whether an edit also becomes a tool default.
const QVToolPalette *QVInspector::drawingToolPalette() const
{
    const QVToolPalette *tools = _currentDocument ? _currentDocument->tools() : nullptr;
    return tools && tools->tool() != QVToolPalette::ArrowTool ? tools : nullptr;
}

// Callers use the result without a null check, so a missing selection manager yields an entry with
// an invalid value instead of null.
std::shared_ptr<QVSelectionProperty> QVInspector::selectionProperty(const QString &key) const
{
    const QVDocumentSelection *selection = selectionManager();
    if (!selection)
        return QVSelectionProperty::propertyWith(QVariant(), key);
    return QVSelectionProperty::gather(selection->selection(), key, &QVShape::getSelectionProperty);
}

void QVInspector::setSelectionProperty(const QVariant &value, const QString &key)
{
    QVDocumentSelection *selection = selectionManager();
    // With nothing selected no property is sent. Callers can therefore call this unconditionally
    // and still go on to the tool default.
    if (selection && selection->selectionCount() > 0)
        selection->setSelectionPropertyObject(value, key);
}

// Stroke and fill: one operation for each pair of controls.

void QVInspector::drawCheckBoxAction(bool stroke)
{
    if (!_currentDocument || !_pane)
        return;
    // A mixed box is turned on and counts as on.
    const bool on = _pane->controlValue(stroke ? QStringLiteral("strokeButton") : QStringLiteral("fillButton")).toInt() != 0;
    // The resolved state is written back to the box: one that read -1 is set to 1, so box,
    // selection and tool default agree.
    QVInspectorControlValues v;
    (stroke ? v.strokeButton : v.fillButton) = on ? 1 : 0;
    fillControls(v);
    setSelectionProperty(on, stroke ? QVShape::DrawStrokeProperty : QVShape::DrawFillProperty);
    if (const QVToolPalette *tools = drawingToolPalette()) {
        if (stroke)
            setDrawStroke(on, tools);
        else
            setDrawFill(on, tools);
    }
}

// Without alpha the whole colour of the well goes to the selection. With alpha only the alpha
// property goes there, so selected objects of different colours keep them. The tool default gets a
// full colour in both cases.
void QVInspector::colorChange(bool stroke, std::optional<double> alpha)
{
    if (!_currentDocument || !_pane)
        return;
    Color color =
        _pane->controlValue(stroke ? QStringLiteral("strokeColorWell") : QStringLiteral("fillColorWell")).value<Color>();
    if (alpha) {
        // The slider: sent when it differs from the selection's value or that is mixed.
        const QString key = stroke ? QVShape::StrokeAlphaProperty : QVShape::FillAlphaProperty;
        // With nothing selected there is no value to compare with, and only the tool default can
        // change.
        if (selectionCount() > 0) {
            const auto current = selectionProperty(key);
            // The order matters: a mixed selection has no single value to compare, and an invalid
            // one would convert to 0 and look equal to a slider at 0. With a current value of
            // 0.50, a slider at 0.504 sends nothing and one at 0.51 is sent.
            if (current->hasMultipleValues() || !current->object().isValid() ||
                std::abs(current->object().toDouble() - *alpha) > TransparencyTolerance)
                setSelectionProperty(*alpha, key);
        }
        // The well's colour with the slider's alpha is used for the tool default only; the
        // selection has already been dealt with.
        color = color.colorWithAlphaComponent(*alpha);
    } else {
        setSelectionProperty(QVariant::fromValue(color),
                             stroke ? QVShape::StrokeColorProperty : QVShape::FillColorProperty);
    }
    if (const QVToolPalette *tools = drawingToolPalette()) {
        if (stroke)
            setStrokeColor(color, tools);
        else
            setFillColor(color, tools);
    }
}

void QVInspector::transparencyChange(bool stroke)
{
    if (!_pane)
        return;
    // Passing a value at all is what selects the alpha branch of colorChange(). The slider's
    // number is used as the alpha directly, with no inversion.
    colorChange(stroke, _pane
                            ->controlValue(stroke ? QStringLiteral("strokeTransparencySlider")
                                                  : QStringLiteral("fillTransparencySlider"))
                            .toDouble());
}

void QVInspector::strokeWidthChange(double width)
{
    if (!_currentDocument)
        return;
    // Replaced before anything uses the width, so a NaN gives 0 in the controls, the selection and
    // the tool default alike.
    if (!std::isfinite(width))
        width = 0;
    QVInspectorControlValues v;
    v.strokeWidth = width;
    fillControls(v);
    setSelectionProperty(width, QVShape::StrokeWidthProperty);
    if (const QVToolPalette *tools = drawingToolPalette())
        setStrokeWidth(float(width), tools);
}

void QVInspector::lineStyleChange(int index)
{
    if (!_currentDocument)
        return;
    // The menu index is not the stored style. It is mapped once, and both the selection and the
    // tool default receive the mapped value.
    const qint64 style = lineStyleForMenuIndex(index);
    setSelectionProperty(style, QVShape::LineStyleProperty);
    if (const QVToolPalette *tools = drawingToolPalette())
        setLineStyle(style, tools);
}

// The index itself is sent as the style, unlike in lineStyleChange(), which maps it first.
// Reordering the menu would therefore change what a given style number means.
void QVInspector::fieldStyleChange(int index)
{
    // No tool default: new labels take the document's style of their key.
    if (_currentDocument && selectionCount() > 0)
        setSelectionProperty(qint64(index), QVShape::FieldStyleProperty);
}

// Label frames and field selection

void QVInspector::frameMeasureChange(bool size)
{
    QVDocumentWorldSpace *world = currentWorldSpace();
    if (!world)
        return;
    // A plain number is read here, without ruler units, matching the way setupSizes() writes these
    // two fields. The value belongs to the world space and so applies to the document, not to the
    // selection.
    double value = leadingDouble(controlText(size ? QStringLiteral("hexSizeField") : QStringLiteral("hexWidthField")));
    if (!std::isfinite(value))
        value = 0;
    if (size)
        world->setHexcircleSize(value);
    else
        world->setHexcircleWidth(value);
    // The field style paths are created again after the new measure is stored and before the
    // redraw. Otherwise the plan would be drawn with paths of the old measure.
    _currentDocument->layerManager()->createPathsForFieldStyles();
    if (_window)
        _window->redrawPlan();
}

void QVInspector::disableFieldSelectionChange()
{
    if (!_currentDocument)
        return;
    // The setting is inverted in the document, and the boxes are then set from it, so they follow
    // the document and not the click.
    _currentDocument->viewSettings()->toggleDisableFieldSelection();
    updateDisableFieldSelection();
}

void QVInspector::updateDisableFieldSelection()
{
    if (!_currentDocument)
        return;
    const int on = _currentDocument->viewSettings()->disableFieldSelection() ? 1 : 0;
    QVInspectorControlValues v;
    // Two boxes stand for one setting. Both are filled from it so that using one never leaves the
    // other behind.
    v.checks.insert(QStringLiteral("disableFieldSelectionButton"), on);
    v.checks.insert(QStringLiteral("disableFieldSelectionButton2"), on);
    fillControls(v);
}

void QVInspector::colorWellWillPickColor(bool strokeWell)
{
    if (!_currentDocument || selectionCount() == 0)
        return;
    // The colour change runs before picking only when the selected objects differ in that colour.
    // With a common colour, or with nothing selected, the objects are left alone.
    if (strokeWell && selectionProperty(QVShape::StrokeColorProperty)->hasMultipleValues())
        strokeColorChange();
    else if (!strokeWell && selectionProperty(QVShape::FillColorProperty)->hasMultipleValues())
        fillColorChange();
}

void QVInspector::rotate(double degrees)
{
    if (!_currentDocument)
        return;
    // A value that is not finite becomes 0 without going through normalizeDegrees(). The controls,
    // the selection and the tool all get this one result, not the raw argument.
    const double r = std::isfinite(degrees) ? normalizeDegrees(degrees) : 0;
    QVInspectorControlValues v;
    v.rotateSlider = v.sfRotateSlider = r;
    v.rotateField = v.sfRotateField = degreesText(r);
    fillControls(v);
    setSelectionProperty(r, QVShape::RotateKey);
    // The palette serves only as a test here, since setRotation() takes no palette. With the arrow
    // tool the default rotation stays as it is.
    if (drawingToolPalette())
        setRotation(r);
}

// Layers

void QVInspector::addNewLayer()
{
    if (!_currentDocument)
        return;
    // Adding posts no layer change.
    _currentDocument->layerManager()->addNewLayer();
    updateLayers();
}

void QVInspector::deleteLayer()
{
    if (!_currentDocument || !_pane)
        return;
    // A negative row means that no layer is selected, and nothing is removed.
    const int row = _pane->selectedLayersTableRow();
    if (row < 0)
        return;
    // A table row is not a layer index. indexForRow() translates it using the layer count, which
    // must be the count before the removal.
    QVLayerManager &layers = *_currentDocument->layerManager();
    // The layer change it posts reloads the table.
    layers.removeLayerAtIndex(QVLayersTableModel::indexForRow(row, layers.layers().size()));
}

void QVInspector::updateLayers()
{
    if (_currentDocument && _pane)
        _pane->reloadLayersTable();
}

void QVInspector::setupLayersTableSortIndicator()
{
    if (_pane)
        _pane->showLayersTableOrder();
}
