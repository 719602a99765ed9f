// Geometry over the selection: mirrored copies across the plot's origin lines, flipping in place,
// aligning centres, distributing evenly, scaling between enclosing rectangles, snapping to the
// grid, reversing paths and resetting image cropping; and the transform menu actions.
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
const QString AlignHorizontallyAction = QStringLiteral("alignObjectsHorizontally:");
const QString AlignVerticallyAction = QStringLiteral("alignObjectsVertically:");
const QString FlipLRAction = QStringLiteral("flipObjectsLR:");
const QString FlipTBAction = QStringLiteral("flipObjectsTB:");
const QString MirrorLRAction = QStringLiteral("mirrorObjectsLR:");
const QString MirrorTBAction = QStringLiteral("mirrorObjectsTB:");
const QString DistributeHorizontallyAction = QStringLiteral("distributeObjectsHorizontally:");
const QString DistributeVerticallyAction = QStringLiteral("distributeObjectsVertically:");
const QString DistributeVHorizontallyAction = QStringLiteral("distributeVObjectsHorizontally:");
const QString DistributeHVerticallyAction = QStringLiteral("distributeHObjectsVertically:");
const QString CleanupAction = QStringLiteral("cleanupObjects:");
const QString ReversePathsAction = QStringLiteral("reversePaths:");
const QString ResetImageCroppingAction = QStringLiteral("resetImageCropping:");
const QString SizeToFitAction = QStringLiteral("sizeToFit:");
const QString SimplifyObjectsAction = QStringLiteral("simplifyObjects:");
const QString SimplifyDimensionLineAction = QStringLiteral("simplifyDimensionLine:");
const QString ConvertToPositionsAction = QStringLiteral("convertToPositions:");
const QString ConvertTo3dShapesAction = QStringLiteral("convertTo3dShapes:");
const QString ConvertToPathAction = QStringLiteral("convertToPath:");
const QString ConvertPathToShapesAction = QStringLiteral("convertPathToShapes:");
const QString ConvertToTextareaAction = QStringLiteral("convertToTextarea:");
const QString ConvertToTextfieldAction = QStringLiteral("convertToTextfield:");
const QString ConvertToChannelFieldAction = QStringLiteral("convertToChannelField:");
const QString ConvertToCircuitFieldAction = QStringLiteral("convertToCircuitField:");

double centreOf(const QRectF &bounds, bool horizontally)
{
    return horizontally ? bounds.x() + 0.5 * bounds.width() : bounds.y() + 0.5 * bounds.height();
}
} // namespace

void QVSelectionManager::mirrorObjectsHorizontally(bool horizontally)
{
    if (selection().isEmpty())
        return;
    reorderSelection(copyOfSelection());
    QVLayer *destination = _currentView ? _currentView->currentLayer() : nullptr;
    if (!destination)
        return;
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
                    copy->setLocked(false);
                    // The back-link alone: the mirror lines and the plot test need the world.
                    copy->setContainer(destination);
                    if (horizontally)
                        copy->mirrorLR();
                    else
                        copy->mirrorTB();
                    if (!copy->isInView()) {
                        copy->setContainer(nullptr);
                        outside = true;
                        continue;
                    }
                }
                addCopy(*destination, copy, made);
            }
            selectMadeObjects(made);
        } catch (const std::exception &e) {
            zqSystemLog(QString::fromUtf8(e.what()));
        }
    }
    if (outside)
        showObjectsOutsidePlotWarning(MirroredOutsidePlotMessage);
}

void QVSelectionManager::flipObjectsHorizontally(bool horizontally)
{
    if (selection().isEmpty())
        return;
    const QVShapeList objects = selection();
    const double axis = centreOf(ZQBoundsFromObjects(objects), horizontally);
    bool outside = false;
    {
        UndoGroup group(undoManager());
        try {
            for (const auto &object : objects) {
                if (!object->isPastable())
                    continue;
                object->repaintAll();
                if (horizontally)
                    object->mirrorAboutX(axis);
                else
                    object->mirrorAboutY(axis);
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
    const double mean = sum / double(objects.size());
    for (const auto &object : objects) {
        const double by = mean - centreOf(object->bounds(), horizontally);
        if (horizontally)
            object->offsetLocationByX(by, 0);
        else
            object->offsetLocationByX(0, by);
    }
}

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
    if (sorted.size() < 3)
        return;
    static const char keys[] = {'l', 'b', 'r', 't'};
    // Stable: objects at one place keep their selection order.
    std::stable_sort(sorted.begin(), sorted.end(), QVShape::LocationLess{QString(QLatin1Char(keys[mode & 3]))});
    const double first = coordinate(*sorted.first());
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

const QStringList &QVSelectionManager::transformActionNames()
{
    static const QStringList names = {
        AlignHorizontallyAction,      AlignVerticallyAction,       FlipLRAction,
        FlipTBAction,                 MirrorLRAction,              MirrorTBAction,
        DistributeHorizontallyAction, DistributeVerticallyAction,  DistributeVHorizontallyAction,
        DistributeHVerticallyAction,  CleanupAction,               ReversePathsAction,
        ResetImageCroppingAction,     SizeToFitAction,             SimplifyObjectsAction,
        SimplifyDimensionLineAction,  ConvertToPositionsAction,    ConvertTo3dShapesAction,
        ConvertToPathAction,          ConvertPathToShapesAction,   ConvertToTextareaAction,
        ConvertToTextfieldAction,     ConvertToChannelFieldAction, ConvertToCircuitFieldAction};
    return names;
}

bool QVSelectionManager::validateTransformAction(const QString &action) const
{
    if (!transformActionNames().contains(action))
        return false;
    if (action == AlignHorizontallyAction || action == AlignVerticallyAction)
        return selectionCount() >= 2;
    if (action == DistributeHorizontallyAction || action == DistributeVerticallyAction)
        return selectionCount() >= 3;
    // The crosswise distributions stay enabled and then do nothing below three objects.
    if (action == DistributeVHorizontallyAction || action == DistributeHVerticallyAction)
        return true;
    return selectionCount() >= 1;
}

bool QVSelectionManager::performTransformAction(const QString &action)
{
    if (action == AlignHorizontallyAction)
        alignObjectsHorizontally(true);
    else if (action == AlignVerticallyAction)
        alignObjectsHorizontally(false);
    else if (action == FlipLRAction)
        flipObjectsLR();
    else if (action == FlipTBAction)
        flipObjectsTB();
    else if (action == MirrorLRAction)
        mirrorObjectsLR();
    else if (action == MirrorTBAction)
        mirrorObjectsTB();
    // A row spread along x ordered left first, a column along y ordered bottom first; the
    // crosswise ones spread a column sideways in its bottom-up order and a row upwards in its
    // left-to-right order.
    else if (action == DistributeHorizontallyAction)
        distributeObjects(DistributeLeftFirst);
    else if (action == DistributeVerticallyAction)
        distributeObjects(DistributeBottomFirst | DistributeAlongY);
    else if (action == DistributeVHorizontallyAction)
        distributeObjects(DistributeBottomFirst);
    else if (action == DistributeHVerticallyAction)
        distributeObjects(DistributeLeftFirst | DistributeAlongY);
    else if (action == CleanupAction)
        cleanupObjects();
    else if (action == ReversePathsAction)
        reversePaths();
    else if (action == ResetImageCroppingAction)
        resetImageCropping();
    else if (action == SizeToFitAction)
        sizeToFit();
    else if (action == SimplifyObjectsAction)
        simplifyObjects();
    else if (action == SimplifyDimensionLineAction)
        simplifyDimensionLines();
    else if (action == ConvertToPositionsAction)
        convertToPositions();
    else if (action == ConvertTo3dShapesAction)
        convertTo3dShapes();
    else if (action == ConvertToPathAction)
        convertToPath();
    else if (action == ConvertPathToShapesAction)
        convertPathsToShapes();
    else if (action == ConvertToTextareaAction)
        convertToTextarea();
    else if (action == ConvertToTextfieldAction)
        convertToTextfield();
    else if (action == ConvertToChannelFieldAction)
        convertToChannelField();
    else if (action == ConvertToCircuitFieldAction)
        convertToCircuitField();
    else
        return false;
    return true;
}
