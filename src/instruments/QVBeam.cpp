// QVBeam: creation, outlines, colour and level, properties and the refocusing drag.
#include "instruments/QVBeam.h"

#include "document/QVDocument.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVLayer.h"
#include "inspector/QVInspector.h"
#include "inspector/QVSelectionProperty.h"
#include "instruments/QVLight.h"
#include "platform/UserDefaults.h"
#include "shapes/QVDragState.h"
#include "shapes/QVShapeSelectionHooks.h"
#include "shapes/QVShapeView.h"

namespace
{

// Treats a missing path and one without elements alike, so producedOutline never hands on an empty
// outline.
bool hasElements(const std::optional<BezierPath> &path)
{
    return path && !path->isEmpty();
}

} // namespace

std::shared_ptr<QVShape> QVBeam::newInstance() const
{
    // The new beam has no instrument yet: its spreads read 0, so createPath gives it no outline
    // until a light is set.
    return std::make_shared<QVBeam>();
}

// The producers

std::optional<BezierPath> QVBeam::beamPathWithLocation(const QVPoint3d &, const QVPoint3d &, double, bool,
                                                       QVLight *, qint64, qint64 *resultFlags)
{
    if (resultFlags)
        *resultFlags = 0;
    return std::nullopt;
}

std::optional<BezierPath> QVBeam::beamPathWithLocation(const QVPoint3d &, const QVPoint3d &, QVLight *,
                                                       qint64, double, QVShapeSectionLayer *, const QRectF &)
{
    return std::nullopt;
}

std::optional<Color> QVBeam::colorWithColor(const std::optional<Color> &color, double level,
                                            bool convertBlack)
{
    if (!color)
        return std::nullopt;
    // Converting first means that the test for black and the scaling both work in calibrated RGB,
    // the space the result is made in.
    const Color rgb = color->colorUsingCalibratedRGB();
    double r = rgb.redComponent(), g = rgb.greenComponent(), b = rgb.blueComponent();
    // A black gel passes no light; as a beam it shows as white.
    if (convertBlack && r == 0 && g == 0 && b == 0)
        r = g = b = 1;
    // The level darkens the components and leaves alpha at 1: (1, 0.5, 0) at level 0.5 gives (0.5,
    // 0.25, 0). Black is turned to white before this, so at level 0.5 it comes out as mid grey.
    return Color::colorWithCalibratedRed(level * r, level * g, level * b, 1);
}

// Creation and links

void QVBeam::initWithLight(QVLight *light)
{
    init();
    // The link has to come before createPath and the fill colour, as both read the instrument
    // through light().
    setLight(light);
    createPath();
    setDrawStroke(QVInspector::drawStrokeForSymbolTool(false));
    setDrawFill(QVInspector::drawFillForSymbolTool(false));
    // Set before the colour is taken, since the fill is the instrument's colour multiplied by
    // _level.
    _level = 1.0;
    setFillColorWithLightColor();
    if (UserDefaults::standard().boolForKey(InitialLockedPreference))
        setLocked(true);
}

QVLight *QVBeam::light() const
{
    // The cast holds because setLight is the one place that fills the link and it takes a QVLight.
    // The shared pointer from lock() ends with this statement, so the result is for use at once,
    // not for keeping.
    return static_cast<QVLight *>(_light.lock().get());
}

void QVBeam::setLight(QVLight *light)
{
    // An instrument that no shared_ptr owns gives an empty weak pointer here, and light() then
    // answers none.
    _light = light ? light->weak_from_this() : std::weak_ptr<QVShape>();
}

std::optional<Color> QVBeam::gelColor() const
{
    const QVLight *instrument = light();
    return instrument ? instrument->colorForBeamUsingTransmission(true) : std::nullopt;
}

QVDocument *QVBeam::beamDocument() const
{
    // A beam that is not yet in a document, as may be the case during initWithLight, still finds
    // the view settings through its instrument.
    if (auto *own = dynamic_cast<QVDocument *>(qvdocument()))
        return own;
    const QVLight *instrument = light();
    return instrument ? dynamic_cast<QVDocument *>(instrument->qvdocument()) : nullptr;
}

QVPoint3d QVBeam::hangingPoint() const
{
    const QVLight *instrument = light();
    return instrument ? instrument->locationForBeam3d() : QVPoint3d();
}

QVPoint3d QVBeam::focusPoint() const
{
    const QVLight *instrument = light();
    return instrument ? instrument->focusForBeam3d() : QVPoint3d();
}

double QVBeam::beamPlane() const
{
    const QVDocument *document = beamDocument();
    return document && document->viewSettings() ? document->viewSettings()->beamPlane() : 0;
}

bool QVBeam::connectBeams() const
{
    const QVDocument *document = beamDocument();
    return document && document->viewSettings() && document->viewSettings()->connectBeams();
}

double QVBeam::beamTransparency() const
{
    const QVDocument *document = beamDocument();
    return document && document->viewSettings() ? document->viewSettings()->beamTransparency() : 0;
}

float QVBeam::beamWidth() const
{
    const QVLight *instrument = light();
    return instrument ? instrument->beamWidth() : 0;
}

float QVBeam::beamLength() const
{
    const QVLight *instrument = light();
    return instrument ? instrument->beamLength() : 0;
}

float QVBeam::altBeamWidth() const
{
    const QVLight *instrument = light();
    return instrument ? instrument->altBeamWidth() : 0;
}

float QVBeam::altBeamLength() const
{
    const QVLight *instrument = light();
    return instrument ? instrument->altBeamLength() : 0;
}

QString QVBeam::channelStringForKey(const QString &key) const
{
    const QVLight *instrument = light();
    return instrument ? instrument->channelStringForKey(key) : QString();
}

// Level and colour

void QVBeam::setLevel(double level)
{
    // Stored first, because setFillColorWithLightColor reads _level to scale the colour.
    _level = level;
    setFillColorWithLightColor();
    repaint();
}

void QVBeam::setFillColorWithLightColor()
{
    const QVLight *instrument = light();
    if (!instrument)
        return;
    // The colour is asked for without transmission here, unlike in gelColor(); black is converted
    // so that a black gel still gives a visible fill.
    const std::optional<Color> color =
        colorWithColor(instrument->colorForBeamUsingTransmission(false), _level, true);
    // Without a colour the fill stays as it was, its transparency included.
    if (!color)
        return;
    setWithSelectionProperty(
        *QVSelectionProperty::propertyWith(QVariant::fromValue(*color), FillColorProperty));
    // The transparency is a property step of its own, as colorWithColor always answers alpha 1.
    setWithSelectionProperty(
        *QVSelectionProperty::propertyWith(float(beamTransparency()), FillAlphaProperty));
}

// Outlines

void QVBeam::setPath(std::optional<BezierPath> path)
{
    const std::optional<BezierPath> old = _path;
    // The old outline is captured by value, before the new one replaces it. Undo comes back
    // through this override, which registers the outline it replaces in turn. The alternate and
    // clip setters register nothing.
    registerUndo([old](QVShape &shape) { shape.setPath(old); });
    QVPathShape::setPath(std::move(path));
}

std::optional<BezierPath> QVBeam::producedOutline(bool shown, qint64 createFlags, double lineWidth,
                                                  qint64 &resultFlags) const
{
    // The producer is not asked for a hidden outline, and resultFlags keeps the caller's value.
    if (!shown)
        return std::nullopt;
    std::optional<BezierPath> path = beamPathWithLocation(hangingPoint(), focusPoint(), beamPlane(),
                                                          connectBeams(), light(), createFlags, &resultFlags);
    if (!hasElements(path))
        return std::nullopt;
    if (lineWidth > 0)
        path->setLineWidth(lineWidth);
    return path;
}

void QVBeam::createPath()
{
    const QVDocument *document = beamDocument();
    const QVDocumentViewSettingsManager *settings = document ? document->viewSettings() : nullptr;
    // A beam outside a document shows what a new document would.
    const QVDocumentViewSettingsManager defaults;
    if (!settings)
        settings = &defaults;

    qint64 flags = 0;
    // Both spreads must be above 0: a width of 10 with a length of 0 gives no main outline.
    std::optional<BezierPath> main = producedOutline(
        settings->shouldShowBeamPaths() && beamWidth() > 0 && beamLength() > 0, MainOutline, 0.5, flags);
    // The flags change only along with a new outline; without one the earlier flags stay.
    if (main)
        setPathCreationFlags(flags);
    // Set even when there is none, so that switching beams off in the view settings removes the
    // outline drawn before.
    setPath(std::move(main));

    // Used twice: the shutter clip depends on the alternate spreads as well, not on the main ones.
    const bool altSpreads = altBeamWidth() > 0 && altBeamLength() > 0;
    flags = 0;
    std::optional<BezierPath> alternate =
        producedOutline(settings->shouldShowAltBeamPaths() && altSpreads, AlternateOutline, 0.25, flags);
    if (alternate)
        setAltPathCreationFlags(flags);
    setAltPath(std::move(alternate));

    // The clip is never stroked: it keeps the producer's line width (0 here).
    std::optional<BezierPath> clip = producedOutline(
        settings->shouldShowBeamShutters() && altSpreads && (_path || _altpath), ShutterOutline, 0, flags);
    // The clip is made last because its condition reads _path and _altpath as just set; when both
    // are missing, the clip is removed too.
    setClipPath(std::move(clip));
}

void QVBeam::update()
{
    // Repainted before and after the rebuild: the first call covers the area of the old outlines,
    // the second that of the new ones.
    repaint();
    createPath();
    setFillColorWithLightColor();
    repaint();
}

void QVBeam::flip(bool)
{
    // The flag is not needed: the outlines are derived from the instrument, so rebuilding them is
    // enough.
    update();
}

// Properties

QVariant QVBeam::getObjectForKey(const QString &key) const
{
    const QVLight *instrument = light();
    // Answered before the check for an instrument, so the level can be read without one; a level
    // of 0.5 reads as 50.
    if (key == IntensityProperty)
        return float(_level * 100);
    if (!instrument)
        return QVPathShape::getObjectForKey(key);
    if (key == CenterXProperty)
        return instrument->infoForKey(QVLight::FocusXKey);
    if (key == CenterYProperty)
        return instrument->infoForKey(QVLight::FocusYKey);
    if (key == LocationZProperty)
        return instrument->infoForKey(QVLight::FocusZKey);
    if (key == RotateKey) {
        if (instrument->hasKey(QVLight::FocusAngleKey))
            return instrument->infoForKey(QVLight::FocusAngleKey);
        // An instrument without a focus angle reads as 0 rather than as no value.
        return 0.0f;
    }
    if (key == QVLight::VariableBeamPercentKey || key == QVLight::PanKey || key == QVLight::TiltKey ||
        key == IrisPercentProperty || key == QVLight::ColorKey)
        return instrument->getObjectForKey(key);
    return QVPathShape::getObjectForKey(key);
}

bool QVBeam::setObject(const QVariant &value, const QString &key)
{
    QVLight *instrument = light();
    if (key == IntensityProperty) {
        // The property shows the level in percent; a value read and set back leaves it as it was.
        setMyLevel(value.toFloat() / 100.0);
        return QVPathShape::setObject(value, key);
    }
    if (!instrument)
        return QVPathShape::setObject(value, key);
    // On a locked beam the focus and rotation keys skip this block and end at the path shape's
    // setter, leaving the instrument's focus alone.
    if (!isLocked()) {
        if (key == CenterXProperty || key == CenterYProperty || key == LocationZProperty) {
            const QString &focusKey = key == CenterXProperty   ? QVLight::FocusXKey
                                      : key == CenterYProperty ? QVLight::FocusYKey
                                                               : QVLight::FocusZKey;
            // The focus is written to the instrument, which owns it; the beam keeps no copy and
            // reads it back through focusPoint().
            instrument->setInfoValue(value, focusKey);
            return true;
        }
        if (key == RotateKey) {
            if (instrument->hasKey(QVLight::FocusAngleKey))
                instrument->setInfoValue(value, QVLight::FocusAngleKey);
            // The key counts as handled even when the instrument has no focus angle; the value is
            // then dropped.
            return true;
        }
    }
    // Outside the lock test, so a locked beam still takes this key, provided that the instrument
    // has a variable beam.
    if (key == QVLight::VariableBeamPercentKey && instrument->hasKey(QVLight::VariableBeamKey)) {
        instrument->setObject(value, key);
        return true;
    }
    return QVPathShape::setObject(value, key);
}

void QVBeam::addToInspectableProperties(QVShapeSelectionProperties &properties, bool)
{
    const QVLight *instrument = light();
    if (instrument) {
        properties.addSelectionProperty(instrument->infoForKey(QVLight::FocusXKey), CenterXProperty);
        properties.addSelectionProperty(instrument->infoForKey(QVLight::FocusYKey), CenterYProperty);
        properties.addSelectionProperty(instrument->infoForKey(QVLight::FocusZKey), LocationZProperty);
    }
    // Offered without an instrument too, in percent as getObjectForKey answers it.
    properties.addSelectionProperty(_level * 100, IntensityProperty);
}

// Refocusing

void QVBeam::offsetLocationByX(double dx, double dy)
{
    QVLight *instrument = light();
    if (!instrument || lockedAgainstMove())
        return;
    const QVPoint3d focus = focusPoint();
    const double plane = beamPlane();
    std::optional<QVPoint3d> moved;
    if (plane != focus.z()) {
        // Where the beam meets the plane moves with the drag; the focus stays at its height.
        const QVPoint3d hanging = hangingPoint();
        // Hung at (0, 0, 20) and focused at (10, 0, 0), a beam meets the plane 5 at x = 7.5. A
        // drag of 3 moves that spot to 10.5, and the line through it reaches height 0 at x = 14,
        // so the focus moves by 4.
        if (const std::optional<QVPoint3d> spot = QVPoint3d::interpolatePoint(hanging, focus, plane))
            moved =
                QVPoint3d::interpolatePoint(hanging, QVPoint3d::translatePoint(*spot, dx, dy, 0), focus.z());
    }
    // When the focus lies in the beam plane, or an interpolation finds no point, the focus itself
    // takes the step.
    refocusTo(moved.value_or(QVPoint3d::translatePoint(focus, dx, dy, 0)));
}

void QVBeam::refocusTo(const QVPoint3d &focus)
{
    QVLight *instrument = light();
    if (!instrument)
        return;
    // The instrument's focus setter keeps no undo; the drag is an undoable step all the same.
    const QVPoint3d old = focusPoint();
    // Undo calls refocusTo again, which registers the focus it replaces, so the step can be
    // reversed in both directions.
    registerUndo([old](QVShape &shape) { static_cast<QVBeam &>(shape).refocusTo(old); });
    instrument->setFocusPoint3d(focus);
    // Comes after the focus is set, as pan and tilt are brought into line with the new one.
    instrument->updatePanAndTiltWithFocusIfNeeded();
}

void QVBeam::mouseDown(const QPointF &point, QVShapeView *target)
{
    // The drag state is static, not the beam's own, so each press resets it before mouseDragged
    // reads the anchor.
    QVDragState::setMouseWasDragged(false);
    QVDragState::setDragState(0);
    QVDragState::setDragAnchor(target ? target->snapPoint(point) : point);
}

void QVBeam::mouseDragged(const QPointF &point, bool, QVShapeView *)
{
    QVDragState::setMouseWasDragged(true);
    const QPointF anchor = QVDragState::dragAnchor();
    // The anchor follows the pointer, so each event passes on only the distance since the last:
    // from 10 to 14 to 19 the steps are 4 and 5. It moves for a locked beam as well.
    QVDragState::setDragAnchor(point);
    if (isLocked())
        return;
    // The step goes to the document's whole selection, not to this beam alone; without a document
    // nothing moves.
    if (QVShapeDocument *document = qvdocument())
        document->offsetSelectionByX(point.x() - anchor.x(), point.y() - anchor.y(), view());
}

void QVBeam::wasRemoved()
{
    // Removals inside a group operation are put back whole; the link stays for them.
    const auto *own = dynamic_cast<QVLayer *>(layer());
    // A beam with no layer, or on one that is not a QVLayer, counts as outside a group operation.
    if (!(own && own->inGroupOperation())) {
        // Clears the instrument's link back to this beam; _light is not reset here, so
        // beamDocument() can still look through the instrument below.
        if (QVLight *instrument = light())
            instrument->setBeam(nullptr);
        if (QVDocument *document = beamDocument())
            document->updateBeamsInAuxWindows();
    }
    QVPathShape::wasRemoved();
}
