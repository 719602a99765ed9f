// A plot with a key of a few instrument types of the shipped field schema, and new instruments
// drawn onto its first layer the way the symbol tool makes them.
#pragma once

#include "../database/KeyTestSupport.h"

#include "database/QVKey.h"
#include "database/QVKeyEntry.h"
#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQSystemLog.h"
#include "instruments/QVInstrumentShapeClasses.h"
#include "instruments/QVLight.h"
#include "platform/BezierPath.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "positions/QVPosition.h"
#include "positions/QVPositionShapeClasses.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

// A closed square outline with its corner at (x, y).
inline BezierPath squarePath(double x, double y, double side)
{
    BezierPath path;
    path.moveToPoint(QPointF(x, y));
    path.lineToPoint(QPointF(x + side, y));
    path.lineToPoint(QPointF(x + side, y + side));
    path.lineToPoint(QPointF(x, y + side));
    path.closePath();
    return path;
}

using TypeValues = std::initializer_list<std::pair<const char *, const char *>>;

class InstrumentFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureSharedFieldDatabase();
        registerInstrumentShapeClasses();
        registerPositionShapeClasses();
        document = std::make_unique<QVDocument>();
        key = std::make_shared<QVKey>();
        // A profile spot, a zoom profile with beam limits and a moving light.
        addType("ers", "S26", {{"d_mk", "A"}, {"d_adj_z", "12"}, {"frame", "6.25"}});
        addType("zers", "Z", {{"bm_t", "10"}, {"bm_w", "50"}, {"cd_t", "9000"}, {"cd_w", "2000"}});
        addType("cmymvr", "MOVER", {});
        document->setKey(key);
        document->layerManager()->setIndexOfCurrentLayer(0);
        settle();
    }

    void TearDown() override
    {
        zqSetSystemLogSink({});
        RunLoop::runUntilIdle();
    }

    QVKeyEntryPtr addType(const char *kind, const char *id, TypeValues values)
    {
        QVKeyEntryPtr entry = makeEntry(QString::fromLatin1(kind), QString::fromLatin1(id));
        for (const auto &[name, value] : values)
            entry->setObject(QString::fromLatin1(value), QString::fromLatin1(name));
        key->addEntry(entry, -1, nullptr);
        return entry;
    }

    QVLayer *layer() const { return document->layerManager()->layerAtIndex(0); }
    UndoManager *undo() const { return document->undoManager(); }

    // A new instrument of the type, as the symbol tool leaves it on the plan.
    std::shared_ptr<QVLight> newLight(const char *keyID)
    {
        key->selectEntryWithKeyID(QString::fromLatin1(keyID));
        auto light = QVLight::lightWithContainer(layer());
        layer()->addObject(light);
        return light;
    }

    // A new instrument on a new layer that is not shown.
    std::shared_ptr<QVLight> lightOnHiddenLayer()
    {
        auto hidden = std::make_shared<QVLayer>();
        document->layerManager()->addLayer(hidden);
        hidden->setShow(false);
        auto light = QVLight::lightWithContainer(hidden.get());
        hidden->addObject(light);
        return light;
    }

    // A position drawn from start to end on the first layer, named and numbering in that order.
    std::shared_ptr<QVPosition> newPosition(const QString &name, const QPointF &start, const QPointF &end,
                                            const char *order = "rt")
    {
        auto position = std::make_shared<QVPosition>();
        position->initWithDefaults();
        layer()->addObject(position);
        position->setStart(start);
        position->setEnd(end);
        position->setIsCreating(false);
        position->setInitialValuesForNew(true);
        position->setInfo(name, QVPosition::NameKey);
        position->setInfo(QLatin1String(order), QVPosition::NumberOrderKey);
        return position;
    }

    // An instrument at the point, linked to the position and carrying its name.
    std::shared_ptr<QVLight> lightOn(QVPosition *position, const QPointF &at, const char *keyID = "S26")
    {
        auto light = newLight(keyID);
        light->setLocation(at);
        if (position) {
            light->setPosition(position);
            light->storeInfo(position->infoForKey(QVPosition::NameKey), QVLightRole::HangKey);
        }
        return light;
    }

    // Ends the current undo step, then forgets every step so far.
    void settle()
    {
        RunLoop::runUntilIdle();
        undo()->removeAllActions();
    }

    std::unique_ptr<QVDocument> document;
    QVKeyPtr key;
};
