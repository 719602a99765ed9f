// QVDocument's scale and send-to-layer sheets.
#include "document/QVDocument.h"

#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVScaleSheetController.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQItemChooser.h"
#include "platform/UndoGuards.h"
#include "shapes/QVShape.h"

class QVDocument::ScaleSheetClient : public QVScaleSheetClient
{
public:
    explicit ScaleSheetClient(QVDocument &document) : m_document(document) {}
    void setupQVScaleSheetController(QVScaleSheetController *controller) override
    {
        m_document.setupQVScaleSheetController(controller);
    }

private:
    QVDocument &m_document;
};

void QVDocument::scaleSelectedObjects()
{
    if (_selectionManager->selection().isEmpty())
        return;
    if (_scalesheet) {
        setupQVScaleSheetController(_scalesheet.get());
    } else {
        _scaleSheetClient = std::make_shared<ScaleSheetClient>(*this);
        _scalesheet = std::make_shared<QVScaleSheetController>(_scaleSheetClient.get());
        // The sheet calls back the hook-up as it wakes.
        _scalesheet->awakeFromNib();
    }
    // Kept alive through its own run; the end handler lets go of it.
    const std::shared_ptr<QVScaleSheetController> running = _scalesheet;
    didEndScaleSheet(running->runSheet(nullptr));
}

void QVDocument::setupQVScaleSheetController(QVScaleSheetController *controller)
{
    // Only the sheet this document holds is set up.
    if (!controller || controller != _scalesheet.get())
        return;
    controller->setRectToScale(ZQBoundsFromObjects(_selectionManager->selection()));
    controller->setScaleConverter(_world.get());
}

void QVDocument::didEndScaleSheet(int returnCode)
{
    const std::shared_ptr<QVScaleSheetController> sheet = std::move(_scalesheet);
    if (!sheet)
        return;
    if (returnCode == 1) {
        const UndoGroup step(_undoManager.get());
        _selectionManager->scaleBoundsFromEnclosingRect(sheet->rectToScale(), sheet->scaledRect());
    }
    _scaleSheetClient.reset();
}

void QVDocument::sendToLayer(QObject *window)
{
    if (_selectionManager->selection().isEmpty())
        return;
    // Kept alive through its own run; the end handler lets go of it.
    const std::shared_ptr<ZQItemChooser> running = chooserForMode(LayerChooserMode);
    didEndSendToLayerSheet(running->runModalForWindow(window));
}

void QVDocument::didEndSendToLayerSheet(qint64 returnCode)
{
    if (returnCode >= 0) {
        if (QVLayer *layer = _layers->layerAtIndex(returnCode)) {
            const UndoGroup step(_undoManager.get());
            _selectionManager->sendSelectionToLayer(layer);
        }
    }
    releaseChooser();
}
