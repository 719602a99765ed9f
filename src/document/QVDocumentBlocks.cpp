// Generated blocks: where a new title, key or ruler block goes and how a rebuilt title or key
// block takes the place of the old one.

#include "document/QVDocument.h"

#include "document/QVDocumentWorldSpace.h"
#include "document/QVGeneratedBlocks.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQGraphicUtilities.h"
#include "platform/UndoGuards.h"
#include "platform/UserDefaults.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeContainer.h"
#include "shapes/QVShapeRoles.h"

#include <cmath>

namespace
{

// Adds the block, or rebuilds the existing one in its place.
void placeBlock(QVDocument &document, QVShape *existing, const std::shared_ptr<QVShape> &block)
{
    // A null block leaves the existing one in place, so a failed build never removes what the plan
    // shows.
    if (!block)
        return;
    if (!existing) {
        if (QVLayer *layer = document.currentLayer())
            layer->addObject(block);
        return;
    }
    // Read before the swap, since the new block is fitted to these bounds once it stands in the
    // old one's place.
    const QRectF oldBounds = existing->bounds();
    document.replaceCurrentBlock(existing, block);
    QVGeneratedBlocks::keepSizeIfPreferred(*block, oldBounds);
}

// NaN, infinite, zero and negative sizes all fail, so a 0 by 20 rectangle is never scaled from or
// to.
bool hasArea(const QRectF &rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width()) &&
           std::isfinite(rect.height()) && rect.width() > 0 && rect.height() > 0;
}

} // namespace

// With the preference off the rebuilt block keeps the size it was built with; a generated block
// scales through its own role, any other shape through its bounds.
void QVGeneratedBlocks::keepSizeIfPreferred(QVShape &block, const QRectF &oldBounds)
{
    if (!UserDefaults::standard().boolForKey(QStringLiteral("title_keyblock_update_keeps_size")))
        return;
    const QRectF built = block.bounds();
    if (!hasArea(built) || !hasArea(oldBounds))
        return;
    if (auto *generated = dynamic_cast<QVGeneratedBlockRole *>(&block))
        generated->scaleToFitEnclosingRect(built, oldBounds);
    else
        block.scaleBoundsFromEnclosingRect(built, oldBounds);
}

void QVDocument::createTitleBlock()
{
    // The flag tells the two kinds apart: true looks up the title block here, false the key block
    // in createKeyBlock.
    QVShape *existing = _layers ? _layers->existingTitleKeyBlock(true) : nullptr;
    placeBlock(*this, existing, QVGeneratedBlocks::titleBlockWithQVDocument(*this));
}

void QVDocument::createKeyBlock()
{
    QVShape *existing = _layers ? _layers->existingTitleKeyBlock(false) : nullptr;
    // The construction is not a step of its own; adding or replacing the block is.
    std::shared_ptr<QVShape> block;
    {
        const DisabledUndoRegistration building(_undoManager.get());
        block = QVGeneratedBlocks::keyBlockWithQVDocument(*this);
    }
    placeBlock(*this, existing, block);
}

// Moves the new block so that the centres agree, then swaps it in. With centres at (40, 20) new
// and (100, 50) old, the offset is (60, 30).
void QVDocument::replaceCurrentBlock(QVShape *oldBlock, const std::shared_ptr<QVShape> &newBlock)
{
    QVShapeContainer *holder = oldBlock ? oldBlock->container() : nullptr;
    if (!holder || !newBlock)
        return;
    // This share keeps the old block alive after its container lets go of it.
    const std::shared_ptr<QVShape> old = oldBlock->shared_from_this();
    // Taken before the removal, so that the new block gets the same place in the container's
    // order.
    const qint64 index = holder->indexOfObject(oldBlock);
    const QPointF from = centerOfRect(newBlock->bounds()), to = centerOfRect(old->bounds());
    newBlock->offsetLocationByX(to.x() - from.x(), to.y() - from.y());
    holder->removeObject(old);
    holder->insertObject(newBlock, index);
}

void QVDocument::createRulerBlock()
{
    // Options still held mean a sheet is running, and a second request is ignored.
    if (_rulerBlockOptions)
        return;
    const std::shared_ptr<QVRulerBlockOptionsController> options =
        QVGeneratedBlocks::loadRulerBlockOptions(*this);
    if (!options)
        return;
    // Stored before the sheet runs, because didEndRulerBlockOptionsSheet takes the controller from
    // this member.
    _rulerBlockOptions = options;
    setupQVRulerBlockOptionsController(options.get());
    didEndRulerBlockOptionsSheet(options->runSheet(nullptr));
}

void QVDocument::setupQVRulerBlockOptionsController(QVRulerBlockOptionsController *controller)
{
    if (!controller)
        return;
    // 25 feet 0 inches in ruler notation.
    const QString distance = _world->usesMetricSystem() ? QStringLiteral("10m") : QStringLiteral("25'-0\"");
    controller->setLeftDistance(distance);
    controller->setRightDistance(distance);
}

void QVDocument::didEndRulerBlockOptionsSheet(int returnCode)
{
    // Moving empties the member, so a repeated call does nothing and a new sheet may open, while
    // the local share keeps the controller alive until closeSheet.
    const std::shared_ptr<QVRulerBlockOptionsController> options = std::move(_rulerBlockOptions);
    if (!options)
        return;
    // Any other code only closes the sheet.
    if (returnCode == 1) {
        std::shared_ptr<QVShape> block;
        {
            // Undo registration is off just for the building; it ends with this scope, before
            // addObject.
            const DisabledUndoRegistration building(_undoManager.get());
            block = QVGeneratedBlocks::rulerBlockWithQVDocument(*this, *options);
        }
        QVLayer *layer = currentLayer();
        if (block && layer) {
            layer->addObject(block);
            block->repaint();
        }
    }
    options->closeSheet();
}
