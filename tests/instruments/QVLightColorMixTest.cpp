// Guards the colour a colour-mixing fixture shows from its emitter levels: each model reads its
// levels in percent and hands the mixed colour to its owner as the beam colour; a level missing
// on the instrument and its type stops everything; levels that are all zero colour the shape
// from white but keep the beam colour, while empty levels show white; and a change of a mix
// level redraws the colour.
#include "InstrumentFixture.h"

#include <vector>

namespace
{

// Records what reaches the owner (the instrument owns itself) and the shape.
class RecordingLight : public QVLight
{
public:
    std::vector<Color> beams;
    std::vector<std::optional<Color>> shapes;

    void colorizeBeamWithColor(const Color &color) override
    {
        beams.push_back(color);
        QVLight::colorizeBeamWithColor(color);
    }
    void colorizeWithColor(const std::optional<Color> &color) override
    {
        shapes.push_back(color);
        QVLight::colorizeWithColor(color);
    }
    void forget()
    {
        beams.clear();
        shapes.clear();
    }
};

class QVLightColorMixTest : public InstrumentFixture
{
protected:
    std::shared_ptr<RecordingLight> mixer(const char *mixType)
    {
        const QByteArray id = QByteArray("MIX-") + mixType;
        addType("cmymvr", id.constData(), {{"mixtype", mixType}, {"bm_t", "10"}, {"bm_w", "50"}});
        key->selectEntryWithKeyID(QString::fromLatin1(id));
        auto light = std::make_shared<RecordingLight>();
        light->initWithContainer(layer());
        layer()->addObject(light);
        return light;
    }
};

bool near(const Color &a, const Color &b)
{
    return std::abs(a.redComponent() - b.redComponent()) < 1e-4 &&
           std::abs(a.greenComponent() - b.greenComponent()) < 1e-4 &&
           std::abs(a.blueComponent() - b.blueComponent()) < 1e-4;
}

} // namespace

TEST_F(QVLightColorMixTest, EachModelShowsItsMixedColour)
{
    const Color white(1, 1, 1);
    struct Case {
        const char *what;
        const char *mixType;
        std::vector<std::pair<const char *, const char *>> levels;
        std::vector<const char *> missing; // keys the instrument does not hold
        std::optional<Color> beam;         // none: no beam colour handed on
        std::optional<Color> shape;        // the first colour given to the shape
    };
    const Case cases[] = {
        {"rgba red",
         "rgba",
         {{"mixRd", "100"}, {"mixGn", "0"}, {"mixBl", "0"}, {"mixAm", "0"}},
         {},
         Color(0.75, 0, 0),
         Color(0.75, 0, 0)},
        {"rgb all zero", "rgb", {{"mixRd", "0"}, {"mixGn", "0"}, {"mixBl", "0"}}, {}, std::nullopt, white},
        {"rgb all empty", "rgb", {{"mixRd", ""}, {"mixGn", ""}, {"mixBl", ""}}, {}, white, white},
        {"rgb not numbers", "rgb", {{"mixRd", "x"}, {"mixGn", "y"}, {"mixBl", "z"}}, {}, std::nullopt, white},
        {"rgbaw without white", "rgbaw", {{"mixRd", "100"}}, {"mixWh"}, std::nullopt, std::nullopt},
        {"wwc", "wwc", {{"mixWh", "100"}, {"mixWW", "100"}}, {}, Color(0.9736, 0.98, 0.9464), std::nullopt},
        {"ccw", "ccw", {{"mixWh", "100"}, {"mixCW", "100"}}, {}, Color(0.9464, 0.98, 0.9736), std::nullopt},
        {"wwc without white", "wwc", {{"mixWW", "100"}}, {"mixWh"}, std::nullopt, std::nullopt},
        {"hsi red", "hsi", {{"mixHue", "0"}, {"mixSat", "100"}}, {}, Color(1, 0, 0), std::nullopt},
        {"cmy black",
         "cmy",
         {{"mixCy", "100"}, {"mixMg", "100"}, {"mixYl", "100"}},
         {},
         Color(0, 0, 0),
         std::nullopt},
        {"unknown model", "zzz", {}, {}, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        auto light = mixer(c.mixType);
        QVariantMap info = light->info();
        for (const auto &[key, value] : c.levels)
            info.insert(QString::fromLatin1(key), QString::fromLatin1(value));
        for (const char *key : c.missing)
            info.remove(QString::fromLatin1(key));
        light->setInfoDictionary(info);
        light->forget();
        light->updateColorForMixType();
        if (c.beam) {
            ASSERT_EQ(light->beams.size(), 1u) << c.what;
            EXPECT_TRUE(near(light->beams.front(), *c.beam))
                << c.what << " " << light->beams.front().redComponent() << " "
                << light->beams.front().greenComponent() << " " << light->beams.front().blueComponent();
        } else {
            EXPECT_TRUE(light->beams.empty()) << c.what;
        }
        if (c.shape) {
            ASSERT_FALSE(light->shapes.empty()) << c.what;
            ASSERT_TRUE(light->shapes.front()) << c.what;
            EXPECT_TRUE(near(*light->shapes.front(), *c.shape)) << c.what;
        } else if (!c.beam) {
            EXPECT_TRUE(light->shapes.empty()) << c.what;
        }
    }
}

TEST_F(QVLightColorMixTest, ALevelChangeShowsTheNewColourOnTheShape)
{
    UserDefaults::standard().setBool(true, QStringLiteral("auto_color"));
    for (const char *mixType : {"rgb", "wwc"}) {
        auto light = mixer(mixType);
        light->forget();
        const QString level = QString::fromLatin1(QByteArray(mixType) == "rgb" ? "mixGn" : "mixWW");
        light->setInfo(QStringLiteral("100"), level);
        ASSERT_FALSE(light->beams.empty()) << mixType;
        // Through the owner's beam colour, the shape takes the mixed colour.
        ASSERT_TRUE(light->fillColor());
        EXPECT_TRUE(near(*light->fillColor(), light->beams.back())) << mixType;
    }
}
