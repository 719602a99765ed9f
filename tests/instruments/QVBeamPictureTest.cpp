// A picture of beams over a dark plan, for looking at: a beam with a main and an alternate outline
// and a shutter clip drawn with draw, the same drawn lightened, and a beam of an instrument whose
// colour mix is black, which draws nothing. The pixels that can be stated are: light adds up
// where outlines overlap, the clip cuts the fill but not the strokes, and the black mix leaves the
// plan as it was.
#include "InstrumentFixture.h"

#include "document/QVDocumentViewSettingsManager.h"
#include "foundation/ZQXMLObject.h"
#include "instruments/QVBeam.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

namespace
{

using QVBeamPictureTest = InstrumentFixture;

const QColor plan(20, 22, 30);

int brightness(const QImage &image, int x, int y)
{
    // Pictures are drawn y up: plan y counts from the bottom row.
    return qGray(image.pixel(x, image.height() - 1 - y));
}

QString pictureFolder()
{
    const QString configured = qEnvironmentVariable("ZEPHLOT_SCREENSHOTS");
    return configured.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots")
                                : configured;
}

} // namespace

TEST_F(QVBeamPictureTest, AdditiveFillClipAndBlackMix)
{
    document->viewSettings()->setBeamTransparency(0.5);
    auto light = newLight("S26");
    // The same instrument read back with a black colour mix.
    ZQXMLObjectPtr xml = light->xmlObject();
    xml->addChildWithIdent(QVLight::BeamColorKey, QVLight::MixBlack);
    auto black = std::make_shared<QVLight>();
    black->initWithXMLObject(*xml, layer());
    ASSERT_TRUE(black->mixIsBlack());

    const auto makeBeam = [](QVLight *owner, double x) {
        auto beam = std::make_shared<QVBeam>();
        beam->initWithLight(owner);
        beam->setLevel(0.4);
        beam->setStrokeColor(Color(1, 0.85, 0.3, 1));
        BezierPath main = BezierPath::bezierPathWithOvalInRect(QRectF(x, 40, 100, 160));
        main.setLineWidth(1);
        BezierPath alternate = BezierPath::bezierPathWithOvalInRect(QRectF(x + 30, 70, 100, 100));
        alternate.setLineWidth(1);
        beam->setPath(main);
        beam->setAltPath(alternate);
        // The shutters cut off the top of both outlines.
        beam->setClipPath(BezierPath::bezierPathWithRect(QRectF(x - 10, 30, 160, 140)));
        return beam;
    };
    auto beam = makeBeam(light.get(), 20);
    auto lighter = makeBeam(light.get(), 180);
    auto none = makeBeam(black.get(), 340);

    QImage image(480, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(plan);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(0, image.height());
        painter.scale(1, -1);
        beam->draw(painter);
        lighter->drawLighter(painter, 0.5f);
        none->draw(painter);
        none->drawLighter(painter, 0.5f);
    }
    const QString folder = pictureFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(image.save(folder + QStringLiteral("/beams-plan.png")));

    const int background = qGray(plan.rgb());
    const int single = brightness(image, 40, 120), both = brightness(image, 90, 120);
    EXPECT_GT(single, background + 20);
    EXPECT_GT(both, single + 20);
    // Above the clip: no fill inside the outline, but its stroke is drawn.
    EXPECT_EQ(brightness(image, 70, 190), background);
    EXPECT_GT(brightness(image, 70, 199), background + 20);
    // Lightened toward white.
    EXPECT_GT(brightness(image, 200, 120), single);
    // The black mix leaves the plan untouched, stroke and fill.
    for (const QPoint at : {QPoint(390, 120), QPoint(440, 120), QPoint(390, 199)})
        EXPECT_EQ(brightness(image, at.x(), at.y()), background);
}

TEST_F(QVBeamPictureTest, TheBeamOfASelectedInstrumentIsNotLightened)
{
    auto light = newLight("S26");
    auto beam = std::make_shared<QVBeam>();
    beam->initWithLight(light.get());
    beam->setLevel(0.4);
    beam->setPath(BezierPath::bezierPathWithRect(QRectF(0, 0, 10, 10)));
    layer()->addObject(beam);

    const auto centre = [&](const std::function<void(QPainter &)> &draw) {
        QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
        image.fill(plan);
        QPainter painter(&image);
        draw(painter);
        painter.end();
        return qGray(image.pixel(5, 5));
    };
    const int full = centre([&](QPainter &painter) { beam->draw(painter); });
    const int lightened = centre([&](QPainter &painter) { beam->drawLighter(painter, 0.5f); });
    EXPECT_GT(lightened, full + 20);
    document->selectionManager()->selectObject(light);
    EXPECT_EQ(centre([&](QPainter &painter) { beam->drawLighter(painter, 0.5f); }), full);
}
