// Geometry over the selection: mirrored copies across the plot's origin lines, flipping in place,
// aligning centres, distributing evenly, scaling between enclosing rectangles, snapping to the
// grid, reversing paths and resetting image cropping.
#include "canvas/QVSelectionManager.h"

#include "canvas/QVSelectionViewHost.h"
#include "document/QVLayer.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQSystemLog.h"
#include "platform/UndoGuards.h"
#include "platform/UndoManager.h"
#include "shapes/QVImage.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace
{
// The flag picks the axis: bounds with x 10 and width 4 give 12 when horizontally is true, and
// otherwise y and height are used.
double centreOf(const QRectF &bounds, bool horizontally)
{
    return horizontally ? bounds.x() + 0.5 * bounds.width() : bounds.y() + 0.5 * bounds.height();
}
} // namespace

void QVSelectionManager::mirrorObjectsHorizontally(bool horizontally)
{
    if (selection().isEmpty())
        return;
    // This must come before sources is read, since the copies are made and added in the order the
    // selection then has.
    reorderSelection(copyOfSelection());
    QVLayer *destination = _currentView ? _currentView->currentLayer() : nullptr;
    if (!destination)
        return;
    // A list of its own: selectMadeObjects replaces the selection further down, while these
    // originals stay in the plot unchanged.
    const QVShapeList sources = selection();
    UndoManager *undo = undoManager();
    QVShapeList made;
    bool outside = false;
    {
        UndoGroup group(undo);
        try {
            for (const auto &source : sources) {
                if (!source->isPastable())
                    continue;
                std::shared_ptr<QVShape> copy;
                {
                    // Making and mirroring the copy registers nothing; the guard turns
                    // registration back on whatever happens in between.
                    DisabledUndoRegistration quiet(undo);
                    copy = source->copy();
                    if (!copy)
                        continue;
                    // The lock of a locked source is not carried over to its copy.
                    copy->setLocked(false);
                    // The back-link alone: the mirror lines and the plot test need the world.
                    copy->setContainer(destination);
                    if (horizontally)
                        copy->mirrorLR();
                    else
                        copy->mirrorTB();
                    // A copy that lands outside the plot is dropped. It was never added to the
                    // layer, so clearing the back-link is all there is to undo; the flag leads to
                    // one warning however many copies were dropped.
                    if (!copy->isInView()) {
                        copy->setContainer(nullptr);
                        outside = true;
                        continue;
                    }
                }
                // Placed after the block that silences undo, so whatever adding the copy registers
                // falls into the open group.
                addCopy(*destination, copy, made);
            }
            selectMadeObjects(made);
        } catch (const std::exception &e) {
            zqSystemLog(QString::fromUtf8(e.what()));
        }
    }
    // Shown after the group's scope has ended, so no undo group stays open while the warning is
    // up.
    if (outside)
        showObjectsOutsidePlotWarning(MirroredOutsidePlotMessage);
}

void QVSelectionManager::flipObjectsHorizontally(bool horizontally)
{
    if (selection().isEmpty())
        return;
    const QVShapeList objects = selection();
    // One axis for the whole selection, fixed before anything moves. If the objects together span
    // x 10 to 30 the axis is 20, and an object at 10 to 14 lands at 26 to 30, so the arrangement
    // is mirrored as a whole.
    const double axis = centreOf(ZQBoundsFromObjects(objects), horizontally);
    bool outside = false;
    {
        UndoGroup group(undoManager());
        try {
            for (const auto &object : objects) {
                if (!object->isPastable())
                    continue;
                // Repainted before and after the flip, because the area it leaves and the area it
                // reaches both need drawing.
                object->repaintAll();
                if (horizontally)
                    object->mirrorAboutX(axis);
                else
                    object->mirrorAboutY(axis);
                // Unlike a mirrored copy, an object flipped out of the plot stays where it landed
                // and only causes the warning.
                if (!object->isInView())
                    outside = true;
                object->repaintAll();
            }
        } catch (const std::exception &e) {
            zqSystemLog(QString::fromUtf8(e.what()));
        }
    }
    if (outside)
        showObjectsOutsidePlotWarning(FlippedOutsidePlotMessage);
}

void QVSelectionManager::alignObjectsHorizontally(bool horizontally)
{
    const QVShapeList objects = selection();
    if (objects.size() < 2)
        return;
    double sum = 0;
    for (const auto &object : objects)
        sum += centreOf(object->bounds(), horizontally);
    // The target is the mean of the centres, not the middle of the enclosing rectangle. Centres at
    // 10, 20 and 60 give 30, so the objects move by 20, 10 and -30. The sum is finished before the
    // first move, which would otherwise shift the target.
    const double mean = sum / double(objects.size());
    for (const auto &object : objects) {
        const double by = mean - centreOf(object->bounds(), horizontally);
        if (horizontally)
            object->offsetLocationByX(by, 0);
        else
            object->offsetLocationByX(0, by);
    }
}

// The first and last objects in sorted order stay put and those between are spaced evenly,
// measured at locationForCompare. With fewer than three there is nothing between the ends.
void QVSelectionManager::distributeObjects(int mode)
{
    if (selection().size() < 3)
        return;
    const bool alongY = (mode & DistributeAlongY) != 0;
    const auto coordinate = [alongY](const QVShape &object) {
        const QPointF at = object.locationForCompare();
        return alongY ? at.y() : at.x();
    };
    // An object whose place is not a number has no place in the row: it would carry every
    // step with it.
    QList<QVShape *> sorted;
    for (const auto &object : selection())
        if (std::isfinite(coordinate(*object)))
            sorted.append(object.get());
    // Counted again, as places that are not finite were left out above. It also keeps the divisor
    // of step at 2 or more.
    if (sorted.size() < 3)
        return;
    // The mask limits the index to 0 to 3, so other bits in mode cannot read past the table.
    static const char keys[] = {'l', 'b', 'r', 't'};
    // Stable: objects at one place keep their selection order.
    std::stable_sort(sorted.begin(), sorted.end(), QVShape::LocationLess{QString(QLatin1Char(keys[mode & 3]))});
    const double first = coordinate(*sorted.first());
    // Places 0, 10, 50 and 90 give a step of 30, so the middle two go to 30 and 60, moving by 20
    // and 10. For a descending order the step is negative and the same formula holds.
    const double step = (coordinate(*sorted.last()) - first) / double(sorted.size() - 1);
    for (qsizetype i = 1; i + 1 < sorted.size(); ++i) {
        const double by = first + double(i) * step - coordinate(*sorted.at(i));
        if (alongY)
            sorted.at(i)->offsetLocationByX(0, by);
        else
            sorted.at(i)->offsetLocationByX(by, 0);
    }
}

void QVSelectionManager::scaleBoundsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect)
{
    // Walks a copy of the selection, which keeps the objects alive and the loop valid should a
    // call change the selection. The loops below do the same.
    for (const auto &object : QVShapeList(selection()))
        object->scaleBoundsFromEnclosingRect(oldRect, newRect);
}

void QVSelectionManager::scaleObjectsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect)
{
    for (const auto &object : QVShapeList(selection()))
        object->scaleObjectFromEnclosingRect(oldRect, newRect);
}

void QVSelectionManager::cleanupObjects()
{
    for (const auto &object : QVShapeList(selection()))
        object->cleanUpLocation();
}

void QVSelectionManager::reversePaths()
{
    for (const auto &object : QVShapeList(selection()))
        object->reversePath();
}

void QVSelectionManager::resetImageCropping()
{
    for (const auto &object : QVShapeList(selection()))
        if (auto *image = dynamic_cast<QVImage *>(object.get()))
            image->resetCropping();
}
