// The instrument plot with a moving-light type whose device profile has pan and tilt channels, a
// focus-point type, and helpers that place moving lights with their installation.
#pragma once

#include "InstrumentFixture.h"

#include "dmx/QVDeviceInfo.h"
#include "document/QVDocumentWorldSpace.h"

#include <cmath>

class MovingLightFixture : public InstrumentFixture
{
protected:
    void SetUp() override
    {
        InstrumentFixture::SetUp();
        addType("focus", "FP", {});
        addType("misc", "ACC", {});
        const ZQXMLObjectPtr device = parseXML(QStringLiteral(
            "<device><dchans><devicechan><os>0</os><key>mpan</key><min>-270</min><max>270</max></devicechan>"
            "<devicechan><os>2</os><key>mtilt</key><min>-135</min><max>135</max></devicechan></dchans></"
            "device>"));
        ASSERT_TRUE(device);
        key->entryWithKeyID(QStringLiteral("MOVER"))
            ->setDeviceInfo(QVDeviceInfo::deviceInfoWithXMLObject(*device));
        // Focus texts then show whole scale feet exactly.
        world()->setRulerUnits(QVDocumentWorldSpace::kScaleFeet);
        world()->setOrigin(QPointF(0, 0));
        world()->setDefaultHeight(kHeight);
        settle();
    }

    QVDocumentWorldSpace *world() const { return document->world(); }

    // A moving light at the plan point with the installation, focused at the floor below it.
    std::shared_ptr<QVLight> mover(const QPointF &at, const QString &table = kLevelTable)
    {
        auto light = newLight("MOVER");
        light->setLocation(at);
        light->setFocusPoint3d(QVPoint3d(at.x(), at.y(), 0));
        light->setInfoObject(table, QVLightRole::DeviceTableKey);
        return light;
    }

    static constexpr double kHeight = 500;
    static inline const QString kLevelTable = QStringLiteral("ipan=0;itilt_x=0;itilt_y=0");
};

inline void expectNear(const QVPoint3d &actual, const QVPoint3d &expected, double tolerance, const char *what)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << what;
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << what;
    EXPECT_NEAR(actual.z(), expected.z(), tolerance) << what;
}
