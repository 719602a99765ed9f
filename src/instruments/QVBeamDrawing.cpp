// QVBeam: drawing in the plan and the sections, redraw marking, bounds and hit testing.
#include "instruments/QVBeam.h"

#include "document/QVDocument.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "foundation/ZQAppKitGraphicUtilities.h"
#include "foundation/ZQGraphicUtilities.h"
#include "instruments/QVCornerHandles.h"
#include "instruments/QVLight.h"
#include "platform/PainterStateGuard.h"
#include "shapes/QVShapeLayer.h"
#include "shapes/QVShapeSelectionHooks.h"
#include "shapes/QVShapeView.h"

#include <QPainter>

#include <cmath>

namespace
{

// A path that is absent and one that is present without elements both count as nothing, so the
// callers can skip the rectangle of either.
bool hasElements(const std::optional<BezierPath> &path)
{
    return path && !path->isEmpty();
}

// An absent path gives a null rectangle, which lets the section code combine and compare boxes
// without testing for a path each time.
QRectF boundsOf(const std::optional<BezierPath> &path)
{
    return path ? path->bounds() : QRectF();
}

} // namespace

// Plan drawing

void QVBeam::drawPrep(QPainter &painter)
{
    const QVLight *instrument = light();
    if (instrument && instrument->mixIsBlack())
        return;
    // The guard restores the painter on return, so the shutter clip set next does not carry over
    // to whatever is drawn afterwards.
    const PainterStateGuard saved(painter);
    if (_clippath)
        _clippath->addClip(painter);
    if (!_drawFill)
        return;
    // Black with beamTransparency() as its alpha, painted in the painter's normal mode. The
    // additive pass in drawOutlines uses _fillColor instead.
    zqSetFillColorLighter(painter, Color::colorWithCalibratedRed(0, 0, 0, beamTransparency()), 1.0);
    if (_path)
        _path->fill(painter);
    if (_altpath)
        _altpath->fill(painter);
}

void QVBeam::draw(QPainter &painter)
{
    drawOutlines(painter, 1.0f);
}

// The lightness passed in holds for beams of unselected instruments. Selection overrides it with
// 1.0, except on a dimmed layer, where even a selected beam keeps the caller's value. A beam
// without a layer counts as not dimmed.
void QVBeam::drawLighter(QPainter &painter, float lightness)
{
    const QVLight *instrument = light();
    const QVShapeDocument *document = qvdocument();
    const QVShapeSelection *selection = document ? document->selectionManager() : nullptr;
    const QVShapeLayer *own = layer();
    // The selected instrument's beam stands out at full colour.
    if (instrument && selection && selection->objectIsSelected(instrument) && !(own && own->dim()))
        lightness = 1.0f;
    drawOutlines(painter, lightness);
}

void QVBeam::drawOutlines(QPainter &painter, float lightness)
{
    const QVLight *instrument = light();
    // One outline is enough to go on: a beam may have only the alternate, so both must be absent
    // before drawing is given up.
    if ((instrument && instrument->mixIsBlack()) || (!_path && !_altpath))
        return;
    if (_drawFill && _fillColor) {
        // This scope ends with the fills. The strokes below are therefore drawn without the
        // additive mode and without the shutter clip; moving them inside would cut the outline at
        // the shutters and brighten lines where beams cross.
        const PainterStateGuard saved(painter);
        // Beams add their light where they overlap.
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        zqSetFillColorLighter(painter, *_fillColor, lightness);
        if (_clippath)
            _clippath->addClip(painter);
        if (_path)
            _path->fill(painter);
        if (_altpath)
            _altpath->fill(painter);
    }
    if (_drawStroke && _strokeColor) {
        zqSetStrokeColorLighter(painter, *_strokeColor, lightness);
        if (_path)
            _path->stroke(painter);
        if (_altpath)
            _altpath->stroke(painter);
    }
}

// Redraw marking

void QVBeam::repaint()
{
    const QVDocument *document = dynamic_cast<QVDocument *>(qvdocument());
    const QVDocumentViewSettingsManager *settings = document ? document->viewSettings() : nullptr;
    // Without a document, its settings or the point-by-point option, the base class decides what
    // to mark. Otherwise only this beam's own area is marked, and without a view nothing is.
    if (!settings || !settings->showPointByPoint()) {
        QVShape::repaint();
        return;
    }
    // A negative inset grows the rectangle by 10 on each side: a box 100 wide is marked 120 wide,
    // which covers strokes that lie outside the bounds.
    if (QVShapeView *canvas = view())
        canvas->setNeedsDisplayInRect(insetRect(drawBounds(), -10, -10));
}

void QVBeam::repaintAll()
{
    repaint();
}

// Bounds and hit testing

QRectF QVBeam::bounds() const
{
    const QRectF main = QVPathShape::bounds();
    if (!_altpath)
        return main;
    // The main rectangle joins in only when _path has elements. With an alternate outline alone,
    // its box is returned by itself, so a main box without content cannot stretch the result.
    const QRectF alternate = hasElements(_altpath) ? _altpath->bounds() : QRectF();
    return hasElements(_path) ? NSRectCombiningRects(main, alternate) : alternate;
}

QPointF QVBeam::handlePoint(int handle) const
{
    // The handles use the combined box, so adding or removing an alternate outline moves them even
    // when the main one stays put.
    return cornerHandlePoint(handle, bounds());
}

bool QVBeam::containsPoint(const QPointF &point, QVShapeView *) const
{
    // Either outline counts as a hit. The whole outlines are tested; _clippath plays no part.
    return (_path && _path->containsPoint(point)) || (_altpath && _altpath->containsPoint(point));
}

QVShape *QVBeam::objectUnderMousePoint(const QPointF &point, bool alternate, QVShapeView *view)
{
    if (!containsPoint(point, view))
        return nullptr;
    // The alternate pick hands over the instrument in place of its beam. For a beam without an
    // instrument that is null, although the point was inside.
    if (alternate)
        return light();
    return this;
}

// Sections

std::optional<BezierPath> QVBeam::pathForDrawingBeamInSection(QVShapeSectionLayer *sectionLayer) const
{
    return sectionOutline(false, sectionLayer);
}

std::optional<BezierPath> QVBeam::pathForDrawingAltBeamInSection(QVShapeSectionLayer *sectionLayer) const
{
    return sectionOutline(true, sectionLayer);
}

// Works in two stages: first it settles the plan outline, the plane it belongs to and its reach,
// then the second overload of beamPathWithLocation turns these into the outline for the section
// layer. Plane, path and flags must stay in step, so change them together.
std::optional<BezierPath> QVBeam::sectionOutline(bool alternate, QVShapeSectionLayer *sectionLayer) const
{
    QVLight *instrument = light();
    const QVDocument *document = beamDocument();
    const QVDocumentViewSettingsManager *settings = document ? document->viewSettings() : nullptr;
    const QVPoint3d hanging = hangingPoint(), focus = focusPoint();
    const qint64 createFlags = alternate ? AlternateOutline : MainOutline;
    double plane = beamPlane();
    qint64 flags = alternate ? _altPathFlags : _pathFlags;
    std::optional<BezierPath> path = alternate ? _altpath : _path;
    // Connected beams have their outline built anew for the section; otherwise the stored path and
    // its stored flags serve as they are.
    if (connectBeams() && path)
        path = beamPathWithLocation(hanging, focus, plane, false, instrument, createFlags, &flags);
    // An outline cut short of the plane is drawn to the focus.
    if (!path || flags > 0) {
        // The plane is replaced along with the path because the final call receives it too;
        // keeping the beam plane would pair it with an outline built for the focus height.
        plane = focus.z();
        path = beamPathWithLocation(hanging, focus, plane, false, instrument, createFlags, &flags);
    }
    QRectF box = boundsOf(path);
    // The shutters cut the main outline's reach where it ends at the plane.
    if (!alternate && hasElements(path) && _clippath && flags == 0)
        box = box.intersected(_clippath->bounds());
    qint64 sectionFlags = alternate ? SectionAlternate : 0;
    if (settings && settings->shouldShowBeamShutters())
        sectionFlags |= SectionShutters;
    return beamPathWithLocation(hanging, focus, instrument, sectionFlags, plane, sectionLayer, box);
}

void QVBeam::drawWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect)
{
    drawWithSection(painter, sectionLayer, rect, 1.0f);
}

void QVBeam::drawWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect,
                             float lightness)
{
    const QVLight *instrument = light();
    const QVDocument *document = beamDocument();
    const QVDocumentViewSettingsManager *settings = document ? document->viewSettings() : nullptr;
    // The settings decide which outlines are shown, so without them nothing is drawn.
    if (!instrument || instrument->mixIsBlack() || !settings)
        return;
    // Main and alternate are decided separately, each by its own setting and its own width, so
    // either can appear without the other.
    if (settings->shouldShowBeamPaths() && beamWidth() > 0)
        drawBeamWithSection(painter, sectionLayer, rect, lightness);
    if (settings->shouldShowAltBeamPaths() && altBeamWidth() > 0)
        drawAltBeamWithSection(painter, sectionLayer, rect, lightness);
}

void QVBeam::drawBeamWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect,
                                 float lightness)
{
    drawSectionOutline(painter, pathForDrawingBeamInSection(sectionLayer), rect, lightness);
}

void QVBeam::drawAltBeamWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect,
                                    float lightness)
{
    drawSectionOutline(painter, pathForDrawingAltBeamInSection(sectionLayer), rect, lightness);
}

void QVBeam::drawSectionOutline(QPainter &painter, const std::optional<BezierPath> &path, const QRectF &rect,
                                float lightness)
{
    // Outlines whose bounds miss the area being redrawn are skipped before any colour is set.
    if (!path || !rectsIntersect(path->bounds(), rect))
        return;
    // The path arrives as const, and setting the line width changes it, so a copy is drawn.
    BezierPath outline = *path;
    // Stroke first and fill second, the reverse of the plan: the fill covers the inner half of the
    // line. Here the fill also uses the painter's current mode, not the additive one.
    if (_drawStroke && _strokeColor) {
        zqSetStrokeColorLighter(painter, *_strokeColor, lightness);
        outline.setLineWidth(0.5);
        outline.stroke(painter);
    }
    if (_drawFill && _fillColor) {
        zqSetFillColorLighter(painter, *_fillColor, lightness);
        outline.fill(painter);
    }
}

QRectF QVBeam::boundsInSectionLayer(QVShapeSectionLayer *sectionLayer) const
{
    const QVDocument *document = beamDocument();
    const QVDocumentViewSettingsManager *settings = document ? document->viewSettings() : nullptr;
    if (!settings)
        return QRectF();
    QRectF box;
    // Only the outlines switched on in the settings add to the box, and with both off it is null.
    if (settings->shouldShowBeamPaths()) {
        box = boundsOf(pathForDrawingBeamInSection(sectionLayer));
        if (settings->shouldShowAltBeamPaths())
            box = NSRectCombiningRects(box, boundsOf(pathForDrawingAltBeamInSection(sectionLayer)));
    } else if (settings->shouldShowAltBeamPaths()) {
        box = boundsOf(pathForDrawingAltBeamInSection(sectionLayer));
    } else {
        return QRectF();
    }
    // Nothing of a beam reaches below the floor or the beam plane, whichever is lower.
    const double plane = beamPlane();
    // An unset plane is NaN and counts as floor level 0. A plane at 50 also gives 0, while one at
    // -30 gives -30.
    const double floor = std::isnan(plane) ? 0 : std::fmin(0.0, plane);
    if (floor > box.y())
        box = QRectF(box.x(), floor, box.width(), box.height());
    return box;
}
