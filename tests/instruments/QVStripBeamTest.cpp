// Guards the strip beam: cells from the type's "lpc" text, the first lamp of a cell by the
// symbol's identifier, the lamp walk along the unit (side-by-side and stacked cells), a bound
// on what a damaged type can ask for, and one record, Collada light and POV-Ray light per lamp.
#include "BeamExportSupport.h"

#include "document/QVDocumentWorldSpace.h"
#include "foundation/ZQGraphicUtilities.h"
#include "instruments/QVStripBeam.h"
#include "libraries/QVSymbol.h"

#include <cmath>

#include <vector>

namespace
{

class QVStripBeamTest : public InstrumentFixture
{
protected:
    // A strip unit of a type with the symbol identifier and the layout, its beam beside it.
    std::shared_ptr<QVStripBeam> stripOf(const char *lampsPerCell, const char *symbolID = "1",
                                         const char *factor = "1")
    {
        // Each unit its own type.
        const QByteArray id = "STRIP" + QByteArray::number(++types);
        QVKeyEntryPtr entry =
            addType("ers", id.constData(), {{"lpc", lampsPerCell}, {"dbl", "2"}, {"cpf", factor}});
        auto symbol = std::make_shared<QVSymbol>();
        symbol->setIdentifier(QString::fromLatin1(symbolID));
        entry->setSymbol(symbol);
        light = newLight(id.constData());
        light->setLocation(QPointF(1000, 1000));
        light->setFocusPoint3d(QVPoint3d(1000, 1500, 0));
        auto beam = std::make_shared<QVStripBeam>();
        beam->initWithLight(light.get());
        layer()->addObject(beam);
        return beam;
    }

    double lampDistance() const { return document->world()->floatWithUnitsObject(QStringLiteral("2")); }

    static std::vector<std::pair<QVPoint3d, QVPoint3d>> lampsOf(const QVStripBeam &beam)
    {
        std::vector<std::pair<QVPoint3d, QVPoint3d>> lamps;
        beam.forEachLamp([&](const QVPoint3d &from, const QVPoint3d &to) { lamps.emplace_back(from, to); });
        return lamps;
    }

    std::shared_ptr<QVLight> light;
    int types = 0;
};

} // namespace

TEST_F(QVStripBeamTest, CellsOfTheLampsPerCellText)
{
    struct Case {
        const char *text;
        QList<int> lamps;
        bool sideBySide;
    };
    const Case cases[] = {
        {"3-3", {3, 3}, true}, {"3|3", {3, 3}, false}, {"4", {4}, false},
        {"3-", {3}, true},     {"", {}, false},        {"2|4|x", {2, 4, 0}, false},
    };
    for (const Case &c : cases) {
        const QVStripBeam::Cells cells = QVStripBeam::cellsOfText(QString::fromLatin1(c.text));
        EXPECT_EQ(cells.lamps, c.lamps) << c.text;
        EXPECT_EQ(cells.sideBySide, c.sideBySide) << c.text;
    }
}

TEST_F(QVStripBeamTest, FirstLampOfACell)
{
    QVKeyEntryPtr entry = addType("ers", "ODD", {{"cpf", "1"}});
    auto symbol = std::make_shared<QVSymbol>();
    entry->setSymbol(symbol);
    struct Case {
        const char *identifier;
        double rotation;
        QPointF expected;
    };
    const double evenLength = symbol->maxY() - 216;
    const Case cases[] = {
        // Odd: centred on the point, half the cell's length toward bearing 90 + rotation.
        {"7", 0, QPointF(648, 0)},
        {"7", 90, QPointF(0, -648)},
        // Even: from the symbol's top edge less half a lamp distance.
        {"12", 0, QPointF(evenLength, 0)},
    };
    for (const Case &c : cases) {
        symbol->setIdentifier(QString::fromLatin1(c.identifier));
        const QPointF first = QVStripBeam::adjustStripPoint(QPointF(0, 0), 432, entry.get(), c.rotation, 4);
        EXPECT_NEAR(first.x(), c.expected.x(), 1e-6) << c.identifier << " " << c.rotation;
        EXPECT_NEAR(first.y(), c.expected.y(), 1e-6) << c.identifier << " " << c.rotation;
    }
    symbol->setIdentifier(QStringLiteral("7"));
    QVPoint3d point(10, 20, 30);
    QVPoint3d &same = QVStripBeam::adjustPoint3d(point, 432, entry.get(), 0, 4);
    EXPECT_EQ(&same, &point);
    EXPECT_NEAR(point.x(), 658, 1e-6);
    EXPECT_EQ(point.z(), 30);
}

TEST_F(QVStripBeamTest, LampsWalkAlongTheUnitCellByCell)
{
    struct Case {
        const char *lampsPerCell;
        // Each lamp's offset from the hanging point in steps: x, y, z.
        std::vector<QVPoint3d> offsets;
    };
    const Case cases[] = {
        {"4", {{1.5, 0, 0}, {0.5, 0, 0}, {-0.5, 0, 0}, {-1.5, 0, 0}}},
        // Stacked: the second cell one step lower; side by side: one step toward −y.
        {"2|2", {{0.5, 0, 0}, {-0.5, 0, 0}, {0.5, 0, -1}, {-0.5, 0, -1}}},
        {"2-1", {{0.5, 0, 0}, {-0.5, 0, 0}, {0, -1, 0}}},
    };
    for (const Case &c : cases) {
        auto beam = stripOf(c.lampsPerCell);
        const double step = lampDistance();
        ASSERT_GT(step, 0);
        const QVPoint3d hanging = light->locationForBeam3d(), focus = light->focusForBeam3d();
        const auto lamps = lampsOf(*beam);
        ASSERT_EQ(lamps.size(), c.offsets.size()) << c.lampsPerCell;
        for (size_t i = 0; i < lamps.size(); ++i) {
            const QVPoint3d &o = c.offsets[i];
            const QVPoint3d expected(hanging.x() + o.x() * step, hanging.y() + o.y() * step,
                                     hanging.z() + o.z() * step);
            // Bearings turn with the 0.017453 factor, which leaves a trace across the walk.
            EXPECT_TRUE(lamps[i].first.isEqualToPoint(expected, step * 1e-4))
                << c.lampsPerCell << " lamp " << i << ": " << lamps[i].first.stringValue().toStdString();
            // The focus moves with its lamp.
            EXPECT_NEAR(lamps[i].second.x() - lamps[i].first.x(), focus.x() - hanging.x(), 1e-6);
            EXPECT_NEAR(lamps[i].second.z() - lamps[i].first.z(), focus.z() - hanging.z(), 1e-6);
        }
    }
}

TEST_F(QVStripBeamTest, SideBySideCellsTurnWithTheUnit)
{
    // "2-1" unturned: two lamps along x and the second cell one step toward -y.
    const QPointF unturned[] = {{0.5, 0}, {-0.5, 0}, {0, -1}};
    for (const double rotation : {0.0, 45.0, 90.0, 180.0, 270.0}) {
        auto beam = stripOf("2-1");
        light->setRotation(rotation);
        const double step = lampDistance();
        const QVPoint3d hanging = light->locationForBeam3d();
        const auto lamps = lampsOf(*beam);
        ASSERT_EQ(lamps.size(), 3u) << rotation;
        // Bearings turn clockwise, so the unturned layout turns clockwise by the rotation.
        const double r = degToRad(rotation);
        for (size_t i = 0; i < lamps.size(); ++i) {
            const QPointF o = unturned[i] * step;
            const QPointF expected(hanging.x() + o.x() * std::cos(r) + o.y() * std::sin(r),
                                   hanging.y() - o.x() * std::sin(r) + o.y() * std::cos(r));
            EXPECT_NEAR(lamps[i].first.x(), expected.x(), step * 1e-3) << rotation << " lamp " << i;
            EXPECT_NEAR(lamps[i].first.y(), expected.y(), step * 1e-3) << rotation << " lamp " << i;
        }
    }
}

TEST_F(QVStripBeamTest, ADamagedTypeCannotAskForEndlessLamps)
{
    struct Case {
        const char *lampsPerCell;
        size_t lamps;
    };
    const Case cases[] = {{"0-2-x-3", 5},
                          {"-3", 3},
                          {"-4|2", 4},
                          {"99999999", QVStripBeam::MaximumLamps},
                          {"600-600", QVStripBeam::MaximumLamps}};
    for (const Case &c : cases)
        EXPECT_EQ(lampsOf(*stripOf(c.lampsPerCell)).size(), c.lamps) << c.lampsPerCell;
}

TEST_F(QVStripBeamTest, OneRecordPerLamp)
{
    auto beam = stripOf("3-3");
    for (const char *format : {"csv", "txt", ""}) {
        UserDefaults::standard().setObject(QString::fromLatin1(format), QVBeam::ExportFormatPreference);
        QString text;
        beam->updateModel(text, QVPoint3d());
        EXPECT_EQ(QString(format).isEmpty() ? text.count(QLatin1String("Spotlight\n")) : text.count(u'\n'), 6)
            << format;
    }
    // No outline of its own, so it lights nothing.
    EXPECT_FALSE(beam->path());
    EXPECT_EQ(beam->illuminationAtPoint(light->focusForBeam3d(), 0), 0);
}

TEST_F(QVStripBeamTest, ColladaGetsALightAndAnInstancePerLamp)
{
    auto beam = stripOf("3|2");
    const auto lamps = lampsOf(*beam);
    const QVPoint3d ref(36, 36, 0);
    const double scale = document->world()->qvglScaleConversionFactor();
    RecordingColladaExporter exporter;
    beam->addToColladaExporter(exporter, ref, 3);
    EXPECT_EQ(exporter.order, QLatin1String("LILILILILI"));
    ASSERT_EQ(exporter.instances.size(), lamps.size());
    for (size_t i = 0; i < lamps.size(); ++i) {
        EXPECT_TRUE(exporter.instances[i].location.isEqualToPoint(
            QVBeam::pointRelativeTo(lamps[i].first, ref, scale)));
        EXPECT_TRUE(
            exporter.instances[i].focus.isEqualToPoint(QVBeam::pointRelativeTo(lamps[i].second, ref, scale)));
        EXPECT_EQ(exporter.lights[i].angle, 30);
        EXPECT_EQ(exporter.instances[i].flags, 3);
    }
}

TEST_F(QVStripBeamTest, PovRayRendersEveryLampAsASoftLight)
{
    auto beam = stripOf("2-2");
    // The level does not dim the lamps' colour.
    beam->setLevel(0.5);
    QString text;
    beam->appendStringForPOV(text);
    EXPECT_EQ(text.count(QLatin1String("light_source")), 4);
    EXPECT_EQ(text.count(QLatin1String("falloff 7.5\n\ttightness 30\n}")), 4);
    EXPECT_EQ(text.count(QLatin1String("rgb < 1.000000 , 1.000000 , 1.000000 >")), 4);

    const PovRun run = renderWithPovRay(text, 32, 32);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QLatin1String("Parse Error"))) << run.output.toStdString();
}
