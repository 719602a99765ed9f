// A plot with a dimensioned row of instruments, a connection drawing and ruler blocks in feet
// and metres, drawn the way the canvas draws its layers, for looking at. The geometry itself is
// guarded by the model tests; this only states that everything landed on the plot.
#include "../../instruments/InstrumentFixture.h"
#include "../MeasuringStandIns.h"

#include "canvas/QVRulerBlock.h"
#include "canvas/QVSelectionManager.h"
#include "canvas/QVSelectionViewHost.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVGeneratedBlocks.h"
#include "shapes/QVGroup.h"
#include "text/QVDimensionLine.h"
#include "text/QVTextShapeClasses.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include "Screenshot.h"

namespace
{

class QVMeasuringGraphicsPictureTest : public InstrumentFixture
{
protected:
    void SetUp() override
    {
        // Registered first, because the test dereferences what selectionManagerOf() returns for
        // the fixture's document.
        QVSelectionManager::registerWithDocuments();
        InstrumentFixture::SetUp();
        registerTextShapeClasses();
    }
};

} // namespace

TEST_F(QVMeasuringGraphicsPictureTest, ARowDimensionedAndConnectedWithRulerBlocks)
{
    document->world()->setRulerUnits(QVDocumentWorldSpace::kScaleFeet);
    document->world()->setOrigin(QPointF(0, 0));
    // These defaults live in the shared standard store and have to be set before the command that
    // uses them; "dir" is 0 for the dimensions and becomes 180 before the connection.
    UserDefaults::standard().setDouble(36, QStringLiteral("dist"));
    UserDefaults::standard().setDouble(0, QStringLiteral("dir"));
    PlanViewStandIn view;
    view.layer = layer();
    QVSelectionManager &selection = *QVSelectionManager::selectionManagerOf(*document);
    selection.setCurrentView(&view);

    auto position = newPosition(QStringLiteral("1st Electric"), QPointF(40, 200), QPointF(520, 200));
    QList<std::shared_ptr<QVLight>> row;
    for (int i = 0; i < 5; ++i) {
        // The lights stand 96 apart, at x = 80, 176, 272, 368 and 464. Odd ones sit 1.5 higher, so
        // the row is not perfectly straight.
        auto light = lightOn(position.get(), QPointF(80 + 96 * i, 200 + (i % 2 ? 1.5 : 0)));
        light->setInfo(QString::number(i + 1), QStringLiteral("num"));
        // Only the second light starts with a channel. The connection has to spread its 21 to the
        // four empty ones, which the loop below checks.
        light->setInfo(i == 1 ? QStringLiteral("21") : QString(""), QVLight::ChannelKey);
        row << light;
        selection.selectObject(light);
    }
    selection.createDimensions();
    UserDefaults::standard().setDouble(180, QStringLiteral("dir"));
    selection.createConnection(true);
    for (const auto &light : row)
        EXPECT_EQ(light->infoForKey(QVLight::ChannelKey), "21");

    RulerOptionsStandIn options;
    options.left = QStringLiteral("5'");
    options.right = QStringLiteral("20'");
    // A block takes its origin and units from the document, so both are set before each one is
    // built. Origins at y = 60 and 330 keep the blocks below and above the row at 200.
    document->world()->setOrigin(QPointF(120, 60));
    layer()->addObject(QVRulerBlock::rulerBlockWithQVDocument(*document, options));
    document->world()->setRulerUnits(QVDocumentWorldSpace::kScaleMeters);
    options.left = QStringLiteral("2m");
    options.right = QStringLiteral("6m");
    document->world()->setOrigin(QPointF(120, 330));
    layer()->addObject(QVRulerBlock::rulerBlockWithQVDocument(*document, options));
    selection.setCurrentView(nullptr);

    const QRectF plan(0, 0, 620, 400);
    QImage image(QSize(int(plan.width() * 2), int(plan.height() * 2)), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Flips the y-up plan at two pixels a unit: (0, 0) lands on pixel (0, 800) and (620, 400)
        // on (1240, 0).
        painter.translate(0, image.height());
        painter.scale(2, -2);
        document->layerManager()->drawLayersInRect(painter, plan);
    }
    QDir().mkpath(screenshotDirectory());
    image.save(screenshotDirectory() + QStringLiteral("/measuring_graphics.png"), "PNG");
    qsizetype lines = 0, groups = 0;
    for (const auto &object : layer()->objects()) {
        lines += bool(std::dynamic_pointer_cast<QVDimensionLine>(object));
        groups += bool(std::dynamic_pointer_cast<QVGroup>(object));
    }
    // Five lights in a row leave four gaps, with one dimension line for each.
    EXPECT_EQ(lines, 4);
    // Two are the ruler blocks, which leaves one for the connection.
    EXPECT_EQ(groups, 3);
}
