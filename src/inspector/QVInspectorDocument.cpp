// The inspector's Document tab: the document information, the size in pages and its presets,
// the page margins, printing options, ruler units, origin, flip, rounding and the section
// limits. Settings go to the document information (undoable), the world space and the print
// information; which of them are undoable the document decides.
#include "inspector/QVInspector.h"

#include "document/QVDocument.h"
#include "document/QVDocumentInfo.h"
#include "document/QVDocumentWorldSpace.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/Strings.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace
{
// Both factors are points per unit shown. setupMargins() divides by the chosen one and
// docMarginChange() multiplies by it, so 144 points show as 2.00 in inches and a typed 2 goes back
// as 144. A change here affects both directions.
constexpr double MetricPointsPerUnit = 28.35;
constexpr double InchPointsPerUnit = 72;

// The outlets of the four margins and their unit labels, by margin index.
const QString MarginFields[4] = {QStringLiteral("topmargin"), QStringLiteral("leftmargin"),
                                 QStringLiteral("bottommargin"), QStringLiteral("rightmargin")};
// The order top, left, bottom, right is shared with MarginFields, with the local margin arrays in
// setupMargins() and checkMargins(), and with the index that docMarginChange() passes to the
// document. Reordering one of them alone would swap margins.
const QString MarginLabels[4] = {QStringLiteral("topmarginlabel"), QStringLiteral("leftmarginlabel"),
                                 QStringLiteral("bottommarginlabel"), QStringLiteral("rightmarginlabel")};

// Up to ten significant digits without trailing zeros: 2 gives "2" and 1.5 gives "1.5".
// applySizesForceResize() parses this text again, so fewer digits would lose part of a fractional
// page count.
QString pageCountText(double pages)
{
    return QString::number(pages, 'g', 10);
}

// One page and less take the singular, so 0.5 and 0 read "page" while 1.5 reads "pages".
QString pagesLabel(double pages)
{
    return Strings::localized(pages <= 1 ? QStringLiteral("page") : QStringLiteral("pages"));
}

// Typed text can parse to infinity or NaN. Both become 0 here, before they reach a size, an origin
// or a margin.
double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0;
}
} // namespace

// Without a pane the result is an empty string, the same as for an empty field, so callers cannot
// tell the two apart.
QString QVInspector::controlText(const QString &outlet) const
{
    return _pane ? _pane->controlValue(outlet).toString() : QString();
}

// The world space parses the text, so the field may carry units. Page counts, margins and frame
// measures are read as plain numbers with leadingDouble() instead. Without a world space the
// result is 0, which is why callers that store it check for the world first.
double QVInspector::lengthOfField(const QString &outlet) const
{
    const QVDocumentWorldSpace *world = currentWorldSpace();
    return world ? finiteOrZero(world->floatWithUnitsObject(controlText(outlet))) : 0;
}

// Document information

void QVInspector::setupDocumentInfo()
{
    const QVDocumentInfo *info = _currentDocument ? _currentDocument->documentInfo() : nullptr;
    if (!info)
        return;
    QVInspectorControlValues v;
    v.texts.insert(QStringLiteral("showfield"), info->show());
    v.texts.insert(QStringLiteral("venuefield"), info->venue());
    v.texts.insert(QStringLiteral("designerfield"), info->designer());
    fillControls(v);
}

void QVInspector::showInfoChange()
{
    const QVDocumentInfo *info = _currentDocument ? _currentDocument->documentInfo() : nullptr;
    if (!info)
        return;
    // The edit goes into a copy because the stored information is still needed unchanged for the
    // comparison below. All three fields are read each time, whichever of them was edited.
    std::shared_ptr<QVDocumentInfo> changed = info->copy();
    changed->setShow(controlText(QStringLiteral("showfield")));
    changed->setVenue(controlText(QStringLiteral("venuefield")));
    changed->setDesigner(controlText(QStringLiteral("designerfield")));
    // A field left without a change is no step to undo.
    if (changed->show() == info->show() && changed->venue() == info->venue() &&
        changed->designer() == info->designer())
        return;
    _currentDocument->setUndoableDocumentInfo(changed);
}

// Size

void QVInspector::setupSizes()
{
    // A world space is taken to mean that there is a current document, so _currentDocument is used
    // below without a check of its own. Other methods here rely on the same rule of
    // currentWorldSpace().
    const QVDocumentWorldSpace *world = currentWorldSpace();
    if (!world)
        return;
    const QSizeF pages = _currentDocument->documentSizeInPages();
    QVInspectorControlValues v;
    v.texts.insert(QStringLiteral("widthpages"), pageCountText(pages.width()));
    v.texts.insert(QStringLiteral("heightpages"), pageCountText(pages.height()));
    v.texts.insert(QStringLiteral("widthpageslabel"), pagesLabel(pages.width()));
    v.texts.insert(QStringLiteral("heightpageslabel"), pagesLabel(pages.height()));
    // The two frame measures are shown as plain numbers, since frameMeasureChange() reads them
    // back without units. The section limits below use ruler strings, since sectionLimitChange()
    // reads them through lengthOfField().
    v.texts.insert(QStringLiteral("hexSizeField"), QString::number(world->hexcircleSize(), 'g', 6));
    v.texts.insert(QStringLiteral("hexWidthField"), QString::number(world->hexcircleWidth(), 'g', 6));
    v.texts.insert(QStringLiteral("minsect_topfield"), world->rulerStringFromFloat(world->minimumSectionTop()));
    v.texts.insert(QStringLiteral("minsect_bottomfield"),
                   world->rulerStringFromFloat(world->minimumSectionBottom()));
    fillControls(v);
}

// Without force, nothing happens when the fields hold the counts the document already has. A
// margin change passes true: the counts are then the same, but the printable area behind them is
// not.
void QVInspector::applySizesForceResize(bool force)
{
    if (!_currentDocument)
        return;
    const QSizeF counts(finiteOrZero(leadingDouble(controlText(QStringLiteral("widthpages")))),
                        finiteOrZero(leadingDouble(controlText(QStringLiteral("heightpages")))));
    // QSizeF compares approximately, so tiny rounding differences do not count as a new size.
    if (!force && counts == _currentDocument->documentSizeInPages())
        return;
    // The rulers are set up after the resize so that they match the new size. setupSizes() then
    // reads the counts back, so the fields show what the document holds and not what was typed.
    _currentDocument->setDocumentSizeWithPages(counts, int(modeForDocumentResize()));
    _currentDocument->setupRulers();
    setupSizes();
}

void QVInspector::setPresetDocSize(int tag)
{
    if (_currentDocument)
        _currentDocument->setPresetDocumentSize(tag, false);
}

void QVInspector::setRotatedPresetDocSize(int tag)
{
    if (_currentDocument)
        _currentDocument->setPresetDocumentSize(tag, true);
}

void QVInspector::setDocSizeToMatchContents()
{
    if (_currentDocument)
        _currentDocument->setDocumentSizeToMatchContents();
}

void QVInspector::documentResizeModeChange(int mode)
{
    // A pop-up without a selection reports a negative index, which is stored as 0. The mode goes
    // to the user defaults and not to the document, so it is not tied to the one being edited.
    UserDefaults::standard().setInteger(std::max(0, mode), QStringLiteral("resize_doc_mode"));
}

void QVInspector::runPageLayout()
{
    if (!_currentDocument)
        return;
    // The window's own command knows a selected report tab.
    if (!_window || !_window->sendAction(QStringLiteral("runPageLayout:")))
        _currentDocument->runDocumentPageLayout(nullptr);
    // The document is tested again because the page layout call above ran other code in between.
    // All controls are refilled, since paper, margins and page counts are shown in separate
    // groups.
    if (_currentDocument)
        setupWithDocument();
}

void QVInspector::toggleScaleToOnePageBeforePrinting()
{
    QVDocumentWorldSpace *world = currentWorldSpace();
    if (!world)
        return;
    // The print information is set up after the toggle so that it is based on the new setting, and
    // the plan is redrawn last.
    world->toggleScaleToOnePageBeforePrinting();
    _currentDocument->setupPrintInfoForUnknownPageRange();
    if (_window)
        _window->redrawPlan();
}

void QVInspector::toggleAllowZoomedPrinting()
{
    QVDocumentWorldSpace *world = currentWorldSpace();
    if (!world)
        return;
    // The stored value is inverted and the control is not read, so each call flips the setting.
    world->setAllowZoomedPrinting(!world->allowZoomedPrinting());
    if (_window)
        _window->redrawPlan();
}

// Margins

QString QVInspector::measurementUnits()
{
    // The default locale decides. Only the metric system gives centimetres; the other measurement
    // systems all give inches.
    return Strings::localized(QLocale().measurementSystem() == QLocale::MetricSystem ? QStringLiteral("Centimeters")
                                                                                      : QStringLiteral("Inches"));
}

// The test must stay the same as in measurementUnits(), or the labels would name one unit while
// the numbers are in the other.
double QVInspector::conversionFactorForMeasurements()
{
    return QLocale().measurementSystem() == QLocale::MetricSystem ? MetricPointsPerUnit : InchPointsPerUnit;
}

void QVInspector::setupMargins()
{
    if (!_currentDocument)
        return;
    // The margins are requested in points whatever unit the page layout itself uses, because the
    // factor converts from points.
    const QMarginsF m = _currentDocument->effectivePrintInfo().margins(QPageLayout::Point);
    const double margins[4] = {m.top(), m.left(), m.bottom(), m.right()};
    const double factor = conversionFactorForMeasurements();
    QVInspectorControlValues v;
    // With centimetres, 72 points give 72 / 28.35 = 2.5397 and show as "2.54"; with inches the
    // same margin shows as "1.00".
    for (int i = 0; i < 4; ++i) {
        v.texts.insert(MarginLabels[i], measurementUnits());
        v.texts.insert(MarginFields[i], QString::asprintf("%3.2f", margins[i] / factor));
    }
    fillControls(v);
    checkMargins();
}

// This only colours the fields and corrects no margin. It reads the margins from the print
// information, not from the fields, so a new margin must reach the document before the call.
void QVInspector::checkMargins()
{
    if (!_currentDocument)
        return;
    const std::array<double, 4> minimum = _currentDocument->minimumPageMargins();
    const QMarginsF m = _currentDocument->effectivePrintInfo().margins(QPageLayout::Point);
    const double margins[4] = {m.top(), m.left(), m.bottom(), m.right()};
    QVInspectorControlValues v;
    // The comparison is strict: with a minimum of 18 points, 17.9 is tinted and 18 stays white.
    // White is written as well, which clears the tint of an earlier value.
    for (int i = 0; i < 4; ++i)
        v.backgrounds.insert(MarginFields[i], margins[i] < minimum[i] ? Color(1.0, 0.9, 0.9, 1.0) : Color(1, 1, 1, 1));
    fillControls(v);
}

void QVInspector::docMarginChange(int index)
{
    // The index selects an element of MarginFields, so values outside 0 to 3 are turned away
    // before the lookup.
    if (!_currentDocument || index < 0 || index > 3)
        return;
    // The number is taken in the unit of the locale and converted to points: 2.54 in centimetres
    // becomes 2.54 × 28.35 = 72.009.
    const double points = finiteOrZero(leadingDouble(controlText(MarginFields[index]))) * conversionFactorForMeasurements();
    _currentDocument->setPageMargin(points, index);
    documentMarginWasChanged();
}

void QVInspector::documentMarginWasChanged()
{
    if (!_currentDocument)
        return;
    checkMargins();
    // Modes up to 3 go through a forced resize, which also sets up the rulers and the size fields.
    // Above 3 the size is left alone, so the redraw and the change count are done here.
    if (modeForDocumentResize() > 3) {
        if (_window)
            _window->redrawPlan();
        _currentDocument->updateChangeCount(QVDocument::ChangeDone);
    } else {
        // The document keeps its page count on the new printable area.
        applySizesForceResize(true);
    }
}

// Ruler and origin

void QVInspector::setupRulerAndOrigin()
{
    const QVDocumentWorldSpace *world = currentWorldSpace();
    if (!world)
        return;
    QVInspectorControlValues v;
    // docRulerUnitsChange() reads this title back and hands it to changeRulerUnits() as it stands,
    // so it must remain the unit's own string and not a translated or decorated one.
    v.titles.insert(QStringLiteral("rulerunits"), world->rulerUnits());
    v.texts.insert(QStringLiteral("originx"), world->originXString());
    v.texts.insert(QStringLiteral("originy"), world->originYString());
    v.checks.insert(QStringLiteral("flipswitch"), world->flip() ? 1 : 0);
    // Shown with a flipped document; otherwise only the Option (Alt) key shows it.
    v.hidden.insert(QStringLiteral("flipswitch"), !world->flip());
    v.texts.insert(QStringLiteral("rounding"), world->roundingString());
    v.checks.insert(QStringLiteral("shouldround"), world->shouldRound() ? 1 : 0);
    v.texts.insert(QStringLiteral("beamPlaneField"), _currentDocument->beamPlaneString());
    v.texts.insert(QStringLiteral("bounceDistanceField"), _currentDocument->bounceDistanceString());
    v.texts.insert(QStringLiteral("defaultHeightField"), world->defaultHeightString());
    fillControls(v);
}

void QVInspector::docRulerUnitsChange()
{
    if (!_currentDocument)
        return;
    const QString units = controlText(QStringLiteral("rulerunits"));
    // Only a value above 0 asks for rescaling. A missing pane or an empty value gives 0 and leaves
    // it off.
    const bool rescale = _pane && _pane->controlValue(QStringLiteral("resizeonrescale")).toInt() > 0;
    // An empty title changes no units, yet the controls below are still refilled. The refill
    // covers every group because lengths in other fields are written in ruler units too.
    if (!units.isEmpty())
        _currentDocument->changeRulerUnits(units, rescale);
    // After Cancel the pop-up shows the units kept.
    if (_currentDocument)
        setupWithDocument();
}

void QVInspector::originCoordinateChange(bool x)
{
    const QVDocumentWorldSpace *world = currentWorldSpace();
    if (!world)
        return;
    // Starting from the present origin keeps the other coordinate: with the origin at (10, 20), a
    // new x of 15 gives (15, 20).
    QPointF origin = world->origin();
    if (x)
        origin.setX(lengthOfField(QStringLiteral("originx")));
    else
        origin.setY(lengthOfField(QStringLiteral("originy")));
    _currentDocument->changeOrigin(origin);
    _currentDocument->setupRulers();
}

void QVInspector::docOriginCenterHorizontal()
{
    const QVDocumentWorldSpace *world = currentWorldSpace();
    if (!world)
        return;
    // Only x moves, to half the document width: a width of 800 puts it at 400, and y stays. The
    // fields are refilled afterwards because this origin was computed and not typed.
    _currentDocument->changeOrigin(QPointF(world->documentSize().width() / 2, world->origin().y()));
    _currentDocument->setupRulers();
    setupRulerAndOrigin();
}

void QVInspector::docOriginCenterVertical()
{
    const QVDocumentWorldSpace *world = currentWorldSpace();
    if (!world)
        return;
    // The counterpart for y: half the document height, with x kept.
    _currentDocument->changeOrigin(QPointF(world->origin().x(), world->documentSize().height() / 2));
    _currentDocument->setupRulers();
    setupRulerAndOrigin();
}

void QVInspector::clickToSetDocOrigin()
{
    if (_currentDocument)
        _currentDocument->setClickSetsPoint(1);
}

void QVInspector::docFlipYChange()
{
    if (!_currentDocument || !_pane)
        return;
    // The wanted state comes from the box itself, whereas docShouldRoundChange() inverts the
    // stored value.
    _currentDocument->setFlip(_pane->controlValue(QStringLiteral("flipswitch")).toInt() > 0, true);
}

void QVInspector::docRoundingChange()
{
    // The rounding step is a length in the ruler's terms, so it may be typed with units. A result
    // that is not finite is stored as 0.
    if (QVDocumentWorldSpace *world = currentWorldSpace())
        world->setRounding(lengthOfField(QStringLiteral("rounding")));
}

void QVInspector::docShouldRoundChange()
{
    if (QVDocumentWorldSpace *world = currentWorldSpace())
        world->setShouldRound(!world->shouldRound());
}

// Section limits

void QVInspector::sectionLimitChange(bool top)
{
    QVDocumentWorldSpace *world = currentWorldSpace();
    if (!world)
        return;
    const QString outlet = top ? QStringLiteral("minsect_topfield") : QStringLiteral("minsect_bottomfield");
    const double limit = lengthOfField(outlet);
    if (top)
        world->setMinimumSectionTop(limit);
    else
        world->setMinimumSectionBottom(limit);
    QVInspectorControlValues v;
    // The limit is read back from the world space, so the field shows the stored value in the
    // ruler's format, whatever was typed.
    v.texts.insert(outlet, world->rulerStringFromFloat(top ? world->minimumSectionTop() : world->minimumSectionBottom()));
    fillControls(v);
    // Posted after the limit is stored, so that observers reading it get the new value. The
    // notification object limits the post to this document's observers.
    NotificationCenter::defaultCenter().post(QVDocument::UpdateSectionNotification,
                                             _currentDocument->notificationObject());
}
