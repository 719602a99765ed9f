// The drawing and mouse side of QVGroup: members drawn in order, section depth ordering,
// selection indication, hit testing, direct selection, in-place editing and drags.
#include "shapes/QVGroup.h"

#include "platform/PainterStateGuard.h"
#include "shapes/QVDragState.h"
#include "shapes/QVFieldEditor.h"
#include "shapes/QVSectionDepth.h"
#include "shapes/QVShapeDocument.h"
#include "shapes/QVShapeSectionLayer.h"
#include "shapes/QVShapeView.h"

#include "foundation/ZQGraphicUtilities.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace
{

QColor selectedControlColor()
{
    // The palette is asked on each call, so a changed highlight colour shows at the next paint.
    return QGuiApplication::palette().color(QPalette::Highlight);
}

void frameRect(QPainter &painter, const QRectF &rect)
{
    // The guard puts pen and brush back on return, so handles drawn next do not inherit the
    // frame's settings.
    const PainterStateGuard saved(painter);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(selectedControlColor(), 1));
    painter.drawRect(rect);
}

} // namespace

// Plan drawing

void QVGroup::draw(QPainter &painter)
{
    // The first member is painted first and the last ends up on top; shapeAtPoint relies on this
    // order.
    for (const auto &member : _objects)
        member->draw(painter);
}

void QVGroup::drawLighter(QPainter &painter, float lightness)
{
    for (const auto &member : _objects)
        member->drawLighter(painter, lightness);
}

bool QVGroup::shouldDrawInRect(const QRectF &rect, QVShapeView *target) const
{
    // A section view always gets true here, because addShapesToBeDrawnInSection tests each member
    // against the rectangle itself.
    if (target && target->sectionLayer())
        return true;
    return QVShape::shouldDrawInRect(rect, target);
}

void QVGroup::drawSelectionIndicationForView(QPainter &painter, QVShapeView *target)
{
    if (!target)
        return;
    if (target == view()) {
        frameRect(painter, insetRect(bounds(), -1, -1));
        drawHandlesWithColor(painter, colorForSelectionIndication(), target);
        // Both conditions matter: in-place editing also sets _specialObject, without turning
        // direct selection on.
        if (_specialObject && _hasDirectSelection)
            _specialObject->drawHandlesWithColor(painter, Color::fromQColor(selectedControlColor()), target);
        return;
    }
    QVShapeSectionLayer *sectionLayer = target->sectionLayer();
    if (!sectionLayer)
        return;
    // In a section view the frame and handles go on the members' combined section rectangle, not
    // on the plan bounds.
    const QRectF r = boundsInSectionLayer(sectionLayer);
    frameRect(painter, r);
    // Handles are numbered from 1, as 0 is handleAtPoint's answer for no handle.
    for (int handle = 1; handle <= 8; ++handle)
        painter.fillRect(handleRectForPoint(handlePoint(handle, r), target), selectedControlColor());
}

// Section views

bool QVGroup::canDrawInSection() const
{
    // One drawable member is enough; an empty group answers false.
    return std::any_of(_objects.begin(), _objects.end(),
                       [](const auto &member) { return member->canDrawInSection(); });
}

QRectF QVGroup::boundsInSectionLayer(QVShapeSectionLayer *sectionLayer) const
{
    QRectF result;
    bool first = true;
    for (const auto &member : _objects) {
        const QRectF r = member->boundsInSectionLayer(sectionLayer);
        if (isEmptyRect(r))
            continue;
        // The first non-empty rectangle is taken as it is, so the initial null rectangle never
        // enters the union. Members spanning x 10 to 20 and 30 to 40 give 10 to 40; with no usable
        // member the result stays null.
        result = first ? r : NSRectCombiningRects(result, r);
        first = false;
    }
    return result;
}

double QVGroup::z2DForSectionLayer(QVShapeSectionLayer *sectionLayer) const
{
    // The depth is read from the group's stored bounds, so it is only as current as the last
    // refit.
    return sectionDepthOfBounds(bounds(), sectionLayer);
}

void QVGroup::addShapesToBeDrawnInSection(std::vector<QVShape *> &list, QVShapeSectionLayer *sectionLayer,
                                          const QRectF &rect) const
{
    // The caller's list may already hold shapes; this marks where the group's own entries begin,
    // for the merge below.
    const size_t from = list.size();
    for (const auto &member : _objects) {
        // A nested group goes in as a single entry and sorts its own members when it is drawn.
        if (member->canDrawInSection() &&
            rectsIntersect(member->drawBoundsInSectionLayer(sectionLayer), rect))
            list.push_back(member.get());
    }
    // After equal depths, so that members keep their order among equals.
    mergeBySectionDepth(list, from, sectionLayer);
}

void QVGroup::drawWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect)
{
    drawWithSection(painter, sectionLayer, rect, 1.0f);
}

void QVGroup::drawWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect,
                              float lightness)
{
    if (!sectionLayer)
        return;
    std::vector<QVShape *> list;
    addShapesToBeDrawnInSection(list, sectionLayer, rect);
    // Ascending depth for a reversed front and a plain side section, descending otherwise.
    if (sectionLayer->isFront() != sectionLayer->isReversed())
        std::reverse(list.begin(), list.end());
    for (QVShape *member : list) {
        // Full strength arrives as exactly 1.0f from the overload above, so the exact comparison
        // is reliable and such members take their plain section drawing.
        if (lightness == 1.0f)
            member->drawWithSection(painter, sectionLayer, rect);
        else
            member->drawWithSection(painter, sectionLayer, rect, lightness);
    }
}

// Hit testing

QVShape *QVGroup::objectUnderMousePoint(const QPointF &point, bool alternate, QVShapeView *target)
{
    for (const auto &member : _objects) {
        if (member->objectUnderMousePoint(point, alternate, target))
            return this;
    }
    // Gaps between members are not hits, but a group handle may lie in one, so handles are tested
    // apart from the members.
    if (handleAtPoint(point) != 0 && pointInRect(point, drawBounds()))
        return this;
    return nullptr;
}

QVShape *QVGroup::objectUnderMousePoint(const QPointF &point, bool, QVShapeSectionLayer *sectionLayer)
{
    // Unlike in plan, the whole section rectangle counts as a hit, gaps included.
    return pointInRect(point, drawBoundsInSectionLayer(sectionLayer)) ? this : nullptr;
}

QVShape *QVGroup::shapeAtPoint(const QPointF &point, QVShapeView *target)
{
    // Searched from the top down, so where two members overlap the one drawn last is found. A
    // nested group answers with itself, not with its inner member.
    for (auto it = _objects.rbegin(); it != _objects.rend(); ++it) {
        if (QVShape *found = (*it)->objectUnderMousePoint(point, false, target))
            return found;
    }
    return nullptr;
}

QVShape *QVGroup::directSelectShapeAtPoint(const QPointF &point, QVShapeView *target)
{
    // Pressing the selected member again deselects it, while a miss leaves the selection
    // unchanged.
    if (QVShape *member = shapeAtPoint(point, target))
        setDirectSelection(member == _specialObject.get() ? nullptr : member);
    return this;
}

// In-place editing

QVShape *QVGroup::editableShapeAtPoint(const QPointF &point, QVShapeView *target) const
{
    for (const auto &member : _objects) {
        QVShape *found = member->objectUnderMousePoint(point, false, target);
        // A member that is hit but not editable does not end the search.
        if (found && found->isEditableAtPoint(point, target))
            return found;
    }
    return nullptr;
}

bool QVGroup::isEditableAtPoint(const QPointF &point, QVShapeView *target) const
{
    return editableShapeAtPoint(point, target) != nullptr;
}

void QVGroup::startEditingInQVView(QVShapeView *target, const QPointF &atPoint)
{
    QVShape *member = editableShapeAtPoint(atPoint, target);
    if (!member)
        return;
    // Shared ownership keeps the member alive during editing, even if it leaves the member list.
    _specialObject = member->shared_from_this();
    // The member must start first: its change delegate has to be in place before it can be wrapped
    // below. With nested groups the inner one wraps first, so it refits before the outer one.
    member->startEditingInQVView(target, atPoint);
    if (target) {
        if (QVFieldEditor *editor = target->fieldEditor())
            if (std::function<void()> memberChange = editor->changeDelegate()) {
                const std::weak_ptr<QVShape> owner = weak_from_this();
                // The editor may outlive the group. If the group was owned by a shared pointer and
                // is now gone, only the member's change runs and this is not touched. A group
                // never so owned has an expired pointer from the start, which proves nothing,
                // hence the owned flag.
                editor->setChangeDelegate([this, owner, owned = !owner.expired(), memberChange] {
                    if (owned && owner.expired())
                        memberChange();
                    else
                        refitAroundMemberChange(memberChange);
                });
            }
        // Set after the member has started, so with nested groups the outermost one ends up as the
        // view's editing field.
        target->setEditingField(this);
    }
    _isEditing = true;
}

void QVGroup::refitAroundMemberChange(const std::function<void()> &change)
{
    registerBoundsFirst();
    change();
    setBoundsFromObjects();
}

void QVGroup::endEditingInQVView(QVShapeView *target)
{
    // What the member takes from its editor is undone with the group refitted after it.
    registerBoundsFirst();
    if (_specialObject)
        _specialObject->endEditingInQVView(target);
    setBoundsFromObjects();
    // Released only now, since the member had to take its text and the group be refitted first.
    _specialObject.reset();
    _hasDirectSelection = false;
    _isEditing = false;
}

// Mouse

void QVGroup::mouseDown(const QPointF &point, QVShapeView *target)
{
    if (target && target->sectionLayer()) {
        QVDragState::setMouseWasDragged(false);
        QVDragState::setDragState(0);
        // Drags subtract snapped points, so the anchor is snapped too. With a step of 10, a press
        // at 13 anchors at 10, and a drag to 18 snaps to 20 and moves by 10, not 7.
        QVDragState::setDragAnchor(target->snapPoint(point));
        return;
    }
    QVDragState::setMouseWasDragged(false);
    // The group's own handles win over a directly selected member lying beneath them.
    if (!_specialObject || handleAtPoint(point) != 0) {
        QVShape::mouseDown(point, target);
    } else if (_specialObject->objectUnderMousePoint(point, false, target)) {
        // A press on a handle resizes the member from the start: the refit is undone after it.
        if (_specialObject->handleAtPoint(point) != 0)
            registerBoundsFirst();
        _specialObject->mouseDown(point, target);
    } else {
        // A press outside the selected member ends direct selection and then counts as a press on
        // the group.
        setDirectSelection(nullptr);
        QVShape::mouseDown(point, target);
    }
}

void QVGroup::mouseDragged(const QPointF &point, bool constrain, QVShapeView *target)
{
    if (target && target->sectionLayer()) {
        QVDragState::setMouseWasDragged(true);
        const QPointF snapped = target->snapPoint(point);
        const QPointF delta = snapped - QVDragState::dragAnchor();
        // The anchor advances on every step, even when locked, so each delta covers only the
        // distance since the previous one.
        QVDragState::setDragAnchor(snapped);
        if (_locked || QVDragState::dragState() != 0)
            return;
        if (QVShapeDocument *document = qvdocument())
            document->offsetSelectionByX(constrain ? delta.x() : 0, delta.y(), target);
        // Unless constrained, only the vertical part is applied: a delta of (5, 3) moves the
        // selection by (0, 3).
        return;
    }
    QVDragState::setMouseWasDragged(true);
    if (_locked)
        return;
    if (_specialObject) {
        _specialObject->mouseDragged(point, constrain, target);
        setBoundsFromObjects();
        return;
    }
    QVShape::mouseDragged(point, constrain, target);
}

void QVGroup::mouseUp(const QPointF &point)
{
    if (_hasDirectSelection && _specialObject)
        _specialObject->mouseUp(point);
    else
        QVShape::mouseUp(point);
    // A plain click skips the refit, which would rebuild every member's outline.
    if (QVDragState::mouseWasDragged())
        setBoundsFromObjects();
}
