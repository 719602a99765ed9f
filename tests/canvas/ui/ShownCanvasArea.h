// A plot of 1000 × 800 points at zoom 1 in a canvas scroll area of 600 × 450 pixels, with the
// window stand-in the document asks; for the tests of the canvas's widgets.
#pragma once

#include "../CanvasWindowFake.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVViewSettingsModel.h"

#include <gtest/gtest.h>

#include <memory>

class ShownCanvasArea : public ::testing::Test
{
protected:
    std::shared_ptr<QVDocument> doc;
    std::unique_ptr<QVViewScrollArea> area;
    CanvasWindowFake window;

    void SetUp() override
    {
        QVSelectionManager::registerWithDocuments();
        doc = std::make_shared<QVDocument>();
        doc->world()->setDocumentSize(QSizeF(1000, 800));
        doc->qvviewSettings()->setZoom(1);
        area = std::make_unique<QVViewScrollArea>(std::make_unique<QVView>(doc.get()));
        area->resize(600, 450);
        window.view = area->view();
        doc->setWindowSide(&window);
    }
    void TearDown() override
    {
        doc->setWindowSide(nullptr);
        area.reset();
    }

    QVView &view() { return *area->view(); }
};
