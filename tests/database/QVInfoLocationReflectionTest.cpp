// Guards mirrored label placements: the offset mirrors across the axis, a turned label turns
// back and never ends upside down while keeping its alignment, and an unturned label that
// changes sides of the symbol (or sits on its axis) reads away from it; centred labels stay
// centred. Also the shared clipboard's lifetime.
#include "database/QVInfoLocationManager.h"

#include <gtest/gtest.h>

TEST(QVInfoLocationReflectionTest, MirrorsOffsetRotationAndAlignment)
{
    struct Case {
        const char *what;
        QPointF offset;
        quint64 alignment;
        double rotation, axis;
        QPointF expectedOffset;
        quint64 expectedAlignment;
        double expectedRotation;
    };
    const Case cases[] = {
        {"left becomes right across 0", {10, 5}, 0, 0, 0, {-10, 5}, 1, 0},
        {"right becomes left across 0", {10, 5}, 1, 0, 0, {-10, 5}, 0, 0},
        {"centred stays", {10, 5}, 2, 0, 0, {-10, 5}, 2, 0},
        {"justified reads right", {10, 5}, 3, 0, 0, {-10, 5}, 1, 0},
        {"same side across 90 keeps it", {10, 5}, 0, 0, 90, {10, -5}, 0, 0},
        {"on the axis switches", {0, 5}, 0, 0, 0, {0, 5}, 1, 0},
        {"turned 30 keeps alignment", {10, 5}, 0, 30, 0, {-10, 5}, 0, 330},
        {"turned 180 ends upright", {10, 5}, 1, 180, 0, {-10, 5}, 1, 0},
    };
    for (const Case &c : cases) {
        QVInfoLocationManager manager;
        manager.setLocation(c.offset, c.alignment, c.rotation, QStringLiteral("chan"));
        manager.setLocation(c.offset, c.alignment, c.rotation, QStringLiteral("num"));
        manager.reflectLocationsUsingAngle(c.axis, false);
        for (const QString &key : {QStringLiteral("chan"), QStringLiteral("num")}) {
            QPointF offset;
            ASSERT_TRUE(manager.pointForKey(key, offset));
            EXPECT_NEAR(offset.x(), c.expectedOffset.x(), 0.001) << c.what;
            EXPECT_NEAR(offset.y(), c.expectedOffset.y(), 0.001) << c.what;
            EXPECT_EQ(manager.alignmentForKey(key), c.expectedAlignment) << c.what;
            EXPECT_NEAR(manager.rotationForKey(key), c.expectedRotation, 0.001) << c.what;
        }
    }
}

TEST(QVInfoLocationReflectionTest, TheSharedClipboardLivesFromStartUpToRelease)
{
    EXPECT_EQ(QVInfoLocationManager::sharedInfoLocationManager(), nullptr);
    QVInfoLocationManager::initSharedInfoLocationManager();
    ASSERT_TRUE(QVInfoLocationManager::sharedInfoLocationManager());
    EXPECT_EQ(QVInfoLocationManager::sharedInfoLocationManager()->count(), 0);
    QVInfoLocationManager::sharedInfoLocationManager()->setLocation({1, 2}, 0, 0, QStringLiteral("chan"));
    QVInfoLocationManager::releaseSharedInfoLocationManager();
    EXPECT_EQ(QVInfoLocationManager::sharedInfoLocationManager(), nullptr);
}
