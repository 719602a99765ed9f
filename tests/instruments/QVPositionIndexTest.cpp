// The layer's position index kept while objects join the end of the list (as reading a plot adds
// them) and dropped by every other change: instruments read before or after their positions link
// by name, and the index follows renames, removals, moves between positions, undo and redo.
#include "InstrumentFixture.h"

#include "document/QVDocumentWorldSpace.h"
#include "shapes/QVShape.h"

namespace
{

const QString &kHang = QVLightRole::HangKey;
const QString &kName = QVPosition::NameKey;

class QVPositionIndexTest : public InstrumentFixture
{
protected:
    QString hangOf(const QVShape *light) const
    {
        const QVShape *on = dynamic_cast<const QVLightRole &>(*light).position();
        return on ? QVLayer::positionName(*on) : QStringLiteral("(none)");
    }
    void addRectangle(const QPointF &at)
    {
        auto shape = std::make_shared<QVShape>();
        shape->init();
        shape->setLocation(at);
        shape->setSize(QSizeF(10, 10));
        layer()->addObject(shape);
    }
};

} // namespace

TEST_F(QVPositionIndexTest, ReadInstrumentsLinkToPositionsReadBeforeOrAfterThem)
{
    QVLayerManager::registerArchiveClasses();
    document->world()->setRulerUnits(QStringLiteral("Scale Feet"));
    // "B"'s instruments come before it in the list, "A"'s after it; shapes lie between; "C" is
    // read last and named like nothing hung.
    auto early = lightOn(nullptr, QPointF(100, 300));
    addRectangle(QPointF(500, 500));
    auto a = newPosition(QStringLiteral("A"), QPointF(0, 100), QPointF(400, 100));
    auto onA = lightOn(a.get(), QPointF(100, 100));
    auto b = newPosition(QStringLiteral("B"), QPointF(0, 300), QPointF(400, 300));
    early->setPosition(b.get());
    early->storeInfo(QStringLiteral("B"), kHang);
    addRectangle(QPointF(600, 600));
    auto onB = lightOn(b.get(), QPointF(200, 300));
    newPosition(QStringLiteral("C"), QPointF(0, 700), QPointF(400, 700));
    settle();
    const QByteArray xml = document->documentContentsAsXMLData();

    QVDocument read;
    QString error;
    ASSERT_TRUE(read.loadXMLData(xml, &error)) << qPrintable(error);
    QVLayer *own = read.layerManager()->layerAtIndex(0);
    QStringList hangs;
    for (const QVShapeRef &object : own->objects())
        if (dynamic_cast<const QVLightRole *>(object.get()))
            hangs << hangOf(object.get());
    EXPECT_EQ(hangs, (QStringList{"B", "A", "B"}));
    for (const char *name : {"A", "B", "C"}) {
        QVShape *position = own->positionForName(QLatin1String(name));
        ASSERT_TRUE(position) << name;
        EXPECT_EQ(QVLayer::positionName(*position), QLatin1String(name));
        EXPECT_EQ(own->numberOfPositionsWithName(QLatin1String(name)), 1) << name;
    }
    // A plot read saves the bytes it was read from (a first save from memory fills in values).
    const QByteArray saved = read.documentContentsAsXMLData();
    QVDocument again;
    ASSERT_TRUE(again.loadXMLData(saved, &error)) << qPrintable(error);
    EXPECT_EQ(again.documentContentsAsXMLData(), saved);
}

TEST_F(QVPositionIndexTest, TheIndexFollowsJoiningRenamingMovingRemovingAndUndo)
{
    auto a = newPosition(QStringLiteral("A"), QPointF(0, 100), QPointF(400, 100));
    auto light = lightOn(a.get(), QPointF(100, 100));
    // The index is built now; what follows joins it or drops it.
    ASSERT_EQ(layer()->positionForName(QStringLiteral("A")), a.get());
    ASSERT_EQ(layer()->positionForName(QStringLiteral("B")), nullptr);
    addRectangle(QPointF(500, 500));
    auto b = newPosition(QStringLiteral("B"), QPointF(0, 300), QPointF(400, 300));
    EXPECT_EQ(layer()->positionForName(QStringLiteral("B")), b.get());
    EXPECT_EQ(layer()->positionForRect(QRectF(100, 295, 10, 10)), b.get());
    settle();

    // Moved onto "B".
    light->setLocation(QPointF(100, 300));
    light->autoDetectPositionAndNumber(true, false, false);
    EXPECT_EQ(hangOf(light.get()), QStringLiteral("B"));
    EXPECT_EQ(light->infoForKey(kHang), QStringLiteral("B"));
    settle();

    // Renamed: the old name finds nothing, the new one the position, counted once.
    b->setInfo(QStringLiteral("D"), kName);
    EXPECT_EQ(layer()->positionForName(QStringLiteral("B")), nullptr);
    EXPECT_EQ(layer()->positionForName(QStringLiteral("D")), b.get());
    EXPECT_EQ(layer()->numberOfPositionsWithName(QStringLiteral("D")), 1);
    EXPECT_EQ(light->infoForKey(kHang), QStringLiteral("D"));
    settle();

    // Removed, then brought back and removed again.
    layer()->removeObject(b);
    RunLoop::runUntilIdle();
    EXPECT_EQ(layer()->positionForName(QStringLiteral("D")), nullptr);
    EXPECT_EQ(hangOf(light.get()), QStringLiteral("(none)"));
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(layer()->positionForName(QStringLiteral("D")), b.get());
    EXPECT_EQ(hangOf(light.get()), QStringLiteral("D"));
    EXPECT_EQ(layer()->numberOfPositionsWithName(QStringLiteral("D")), 1);
    ASSERT_TRUE(undo()->redo());
    EXPECT_EQ(layer()->positionForName(QStringLiteral("D")), nullptr);
    EXPECT_EQ(hangOf(light.get()), QStringLiteral("(none)"));
    EXPECT_EQ(layer()->positionForName(QStringLiteral("A")), a.get());
}
