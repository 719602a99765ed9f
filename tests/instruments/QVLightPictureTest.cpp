// A picture of instruments as the canvas draws them (plan y upward), for looking at: gels dark,
// light and ordinary on the shape, the same under the override colour, a strip with its fill
// partner, labels, a lightened row, section discs, and one fixture per mix type at a few levels.
// What can be stated exactly is tested in the drawing and colour tests.
#include "../positions/SectionViewFakes.h"
#include "InstrumentDrawing.h"

#include "document/QVDocumentViewSettingsManager.h"
#include "libraries/QVColorLibrary.h"
#include "platform/Paths.h"
#include "text/QVInfoTextFields.h"

#include <QCoreApplication>
#include <QDir>

namespace
{

using QVLightPictureTest = InstrumentDrawingFixture;

class LineSection : public QVShapeSectionLayer
{
public:
    double y = 0;
    bool isFront() const override { return true; }
    bool isReversed() const override { return false; }
    QPointF convertPoint(const QPointF &point) const override { return QPointF(point.x(), y); }
};

QString pictureFolder()
{
    const QString configured = qEnvironmentVariable("ZEPHLOT_SCREENSHOTS");
    return configured.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots")
                                : configured;
}

} // namespace

TEST_F(QVLightPictureTest, GelsOverrideStripsLabelsSectionsAndMixes)
{
    QVSymbolManager::initSharedQVSymbolManagerWithStandardFiles(Paths::resourcesFolder(), QString());
    QVColorLibrary::initSharedLibraryWithStandardFiles({Paths::resourcesFolder()});
    UserDefaults::standard().setBool(true, QStringLiteral("auto_color"));
    UserDefaults::standard().setBool(true, QStringLiteral("auto_color_stroke"));
    key->colors()->addEntriesFromXMLObject(*parseXML(QStringLiteral(
        "<color_library><color><cname>Dark</cname><fcolor>0.1 , 0.05 , 0.1 , 1</fcolor></color>"
        "<color><cname>Light</cname><fcolor>1 , 1 , 0.98 , 1</fcolor></color>"
        "<color><cname>Amber</cname><fcolor>1 , 0.6 , 0.1 , 1</fcolor></color></color_library>")));
    typeWithSymbol("ers", "SPOT", "1");
    typeWithSymbol("misc", "MISC", "12");
    typeWithSymbol("strip", "STRIP", "7");

    const auto place = [&](const char *type, double x, double y) {
        auto light = newLight(type);
        light->setLocation(QPointF(x, y));
        light->setRotation(90);
        light->setStrokeWidth(1);
        return light;
    };
    QList<std::shared_ptr<QVLight>> gels;
    for (const char *gel : {"Dark", "Light", "Amber"}) {
        auto light = place("SPOT", 60 + 70 * gels.size(), 440);
        light->setInfo(QString::fromLatin1(gel), QStringLiteral("color"));
        light->infoTextFields()->addFieldForKey(QStringLiteral("color"));
        gels.append(light);
    }
    auto misc = place("MISC", 280, 440);
    misc->setFillColor(Color(0.2, 0.7, 0.3));
    auto strip = place("STRIP", 360, 440);
    strip->setFillColor(Color(0.9, 0.3, 0.3));
    auto labelled = place("SPOT", 480, 440);
    const std::pair<const char *, const char *> labels[] = {
        {"chan", "101"}, {"dim", "2/15"}, {"color", "Amber"}};
    for (const auto &[labelKey, value] : labels) {
        labelled->setInfo(QString::fromLatin1(value), QString::fromLatin1(labelKey));
        labelled->infoTextFields()->addFieldForKey(QString::fromLatin1(labelKey));
    }

    // One fixture per mix type, at full, half and no level of its emitters in turn.
    const char *mixTypes[] = {"cmy",    "hsi",  "rgb",   "rgba",  "rgbw", "rgbaw",
                              "rgbawv", "7led", "7led+", "7led2", "wwc",  "ccw"};
    QList<std::shared_ptr<QVLight>> mixers;
    int column = 0;
    for (const char *mixType : mixTypes) {
        const QByteArray id = QByteArray("MIX-") + mixType;
        addType("cmymvr", id.constData(), {{"mixtype", mixType}, {"bm_t", "10"}, {"bm_w", "50"}})
            ->setSymbolID(QStringLiteral("15"), nullptr);
        int row = 0;
        for (const char *levels : {"100,0,50,0,100,0,50", "50,100,0,100,0,50,0", "0,0,0,0,0,0,0"}) {
            auto light = place(id.constData(), 40 + 45 * column, 120 + 50 * row++);
            const QStringList values = QString::fromLatin1(levels).split(QLatin1Char(','));
            int n = 0;
            for (const QString &mixKey : light->info().keys())
                if (mixKey.startsWith(QLatin1String("mix")))
                    light->setInfo(values.value(n++ % values.size()), mixKey);
            mixers.append(light);
        }
        ++column;
    }

    LineSection section;
    section.y = 20;
    const auto draw = [&](QPainter &painter) {
        layer()->drawAllInRect(painter, QRectF(0, 0, 600, 500));
        // The same gels again under the override colour.
        painter.save();
        painter.translate(0, -90);
        document->viewSettings()->setOverrideColor(true);
        for (const auto &light : gels)
            light->draw(painter);
        misc->draw(painter);
        strip->draw(painter);
        document->viewSettings()->setOverrideColor(false);
        // And lightened as a dimmed layer draws them.
        painter.translate(0, -90);
        for (const auto &light : gels)
            light->drawLighter(painter, 0.75f);
        misc->drawLighter(painter, 0.75f);
        strip->drawLighter(painter, 0.75f);
        painter.restore();
        // Discs in a front section, plain and lightened.
        for (const auto &light : gels) {
            light->drawWithSection(painter, &section, QRectF(0, 0, 600, 500));
            painter.save();
            painter.translate(30, 0);
            light->drawWithSection(painter, &section, QRectF(0, 0, 600, 500), 0.75f);
            painter.restore();
        }
    };
    const QImage image = upwardPicture(draw, QSize(600, 500));
    const QString folder = pictureFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(image.save(folder + QStringLiteral("/instruments.png")));
}
