// A plot with the shipped field schema and positions drawn onto its first layer the way the
// position tool leaves them.
#pragma once

#include "../database/KeyTestSupport.h"

#include "database/QVKey.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "positions/QVPosition.h"
#include "positions/QVPositionShapeClasses.h"

#include <gtest/gtest.h>

class PositionFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureSharedFieldDatabase();
        registerPositionShapeClasses();
        document = std::make_unique<QVDocument>();
        document->setKey(std::make_shared<QVKey>());
        document->world()->setRulerUnits(QVDocumentWorldSpace::kScaleFeet);
        document->layerManager()->setIndexOfCurrentLayer(0);
        settle();
    }

    void TearDown() override { RunLoop::runUntilIdle(); }

    QVLayer *layer() const { return document->layerManager()->layerAtIndex(0); }
    UndoManager *undo() const { return document->undoManager(); }
    QVDocumentWorldSpace *world() const { return document->world(); }

    // Drawn from start to end with the position tool, then given a new position's values.
    std::shared_ptr<QVPosition> newPosition(const QPointF &start, const QPointF &end,
                                            const QString &name = QString(), QVLayer *onto = nullptr)
    {
        auto position = std::make_shared<QVPosition>();
        position->initWithDefaults();
        (onto ? onto : layer())->addObject(position);
        position->setStart(start);
        position->setEnd(end);
        position->setIsCreating(false);
        position->setInitialValuesForNew(true);
        if (!name.isNull())
            position->setInfo(name, QVPosition::NameKey);
        return position;
    }

    // Maps the position between the two points, without undo.
    static void setMap(QVPosition &position, const QVPoint3d &start, const QVPoint3d &end)
    {
        position.setMapPoints(true);
        position.setInfoObject(start.x(), QVPosition::MapStartXKey);
        position.setInfoObject(start.y(), QVPosition::MapStartYKey);
        position.setInfoObject(start.z(), QVPosition::MapStartZKey);
        position.setInfoObject(end.x(), QVPosition::MapEndXKey);
        position.setInfoObject(end.y(), QVPosition::MapEndYKey);
        position.setInfoObject(end.z(), QVPosition::MapEndZKey);
    }

    // Ends the current undo step, then forgets every step so far.
    void settle()
    {
        RunLoop::runUntilIdle();
        undo()->removeAllActions();
    }

    std::unique_ptr<QVDocument> document;
};
