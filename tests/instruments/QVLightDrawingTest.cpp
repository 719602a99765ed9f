// Guards how an instrument looks: a strip type fills its partner symbol's outline (a "mid"
// symbol's "end" partner from the key before the libraries, an odd symbol the library symbol
// below it) and takes its bounds from it; the plan drawing fills and strokes in the shape's
// colours, or white and black under the override colour ("misc" keeping its fill in plain
// drawing), with the labels unclipped; nothing of the plan drawing appears in a section view,
// where only instruments that can hang draw their disc.
#include "../positions/SectionViewFakes.h"
#include "InstrumentDrawing.h"

#include "document/QVDocumentViewSettingsManager.h"
#include "foundation/ZQGraphicUtilities.h"
#include "shapes/QVShapeSectionLayer.h"

namespace
{

class QVLightDrawingTest : public InstrumentDrawingFixture
{
protected:
    // An instrument 40 points square at (100, 100), red in blue, and its label of "chan".
    std::shared_ptr<QVLight> labelledSquare(std::shared_ptr<QVInfoTextField> &label)
    {
        useLibrarySymbols({{"sq", 20}});
        typeWithSymbol("ers", "SQ", "sq");
        auto light = lightAt("SQ", QPointF(100, 100));
        label = labelFor(*light, "chan", "101", 0);
        return light;
    }
};

// Every height lands halfway up the picture.
class FakeSection : public QVShapeSectionLayer
{
public:
    bool isFront() const override { return true; }
    bool isReversed() const override { return false; }
    QPointF convertPoint(const QPointF &point) const override { return QPointF(point.x(), 100); }
};

QSizeF sizeOf(const std::optional<BezierPath> &path)
{
    return path ? path->bounds().size() : QSizeF();
}

} // namespace

TEST_F(QVLightDrawingTest, AStripFillsThePartnerSymbolsOutline)
{
    useLibrarySymbols({{"6", 3}, {"7", 12}, {"8", 12}, {"end3", 5}, {"mid3", 12}, {"end4", 7}, {"mid4", 12}});
    // A custom "end3" of the key comes before the library's; "mid4" has only the library's partner.
    typeWithSymbol("misc", "CUSTOMEND", "end3", 9);
    struct Case {
        const char *symbol;
        double fillHalf; // half the size of the filled outline
    };
    const Case cases[] = {{"mid3", 9}, {"mid4", 7}, {"7", 3}, {"8", 12}};
    int n = 0;
    for (const Case &c : cases) {
        const QByteArray id = "STRIP" + QByteArray::number(n++);
        typeWithSymbol("strip", id.constData(), c.symbol);
        auto light = lightAt(id.constData(), QPointF(100, 100));
        const QSizeF fill = sizeOf(light->pathForStripFill());
        EXPECT_NEAR(fill.width(), 2 * c.fillHalf, 1e-6) << c.symbol;
        // The outline stroked stays the type's own symbol.
        EXPECT_NEAR(sizeOf(light->path()).width(), 24, 1e-6) << c.symbol;
        // Bounds are the fill outline's, smaller here than the stroked one.
        EXPECT_NEAR(light->bounds().width(), 2 * c.fillHalf, 1e-6) << c.symbol;
    }

    // A click hits what the strip fills, not the wider outline it strokes.
    auto clicked = lightAt("STRIP0", QPointF(100, 100));
    EXPECT_TRUE(clicked->containsPoint(QPointF(105, 100), nullptr));
    EXPECT_FALSE(clicked->containsPoint(QPointF(110.5, 100), nullptr));

    // The fill outline moves with the instrument.
    auto moved = lightAt("STRIP0", QPointF(100, 100));
    moved->setLocation(QPointF(40, 60));
    EXPECT_EQ(centerOfRect(moved->bounds()), QPointF(40, 60));

    // A partner that no library holds leaves the strip filling its own outline.
    typeWithSymbol("strip", "LONE", "mid9");
    EXPECT_EQ(lightAt("LONE", QPointF(0, 0))->pathForStripFill(), lightAt("LONE", QPointF(0, 0))->path());
}

TEST_F(QVLightDrawingTest, FillInsideStrokeOnTheOutlineAndLabelsOutsideTheSymbol)
{
    std::shared_ptr<QVInfoTextField> label;
    auto light = labelledSquare(label);
    ASSERT_TRUE(label);
    label->offsetLocationByX(60 - maxX(label->bounds()), 0);
    ASSERT_FALSE(rectsIntersect(label->bounds(), light->drawBounds()));

    QImage image = whiteImage();
    {
        QPainter painter(&image);
        light->draw(painter);
    }
    EXPECT_EQ(pixel(image, QPointF(100, 100)), QColor(Qt::red));
    EXPECT_EQ(pixel(image, QPointF(120, 100)), QColor(Qt::blue));
    EXPECT_EQ(pixel(image, QPointF(100, 80)), QColor(Qt::blue));
    EXPECT_EQ(pixel(image, QPointF(125, 100)), QColor(Qt::white));
    EXPECT_TRUE(inkInside(image, label->bounds()));
}

TEST_F(QVLightDrawingTest, TheOverrideColourDrawsWhiteAndBlackButPlainMiscKeepsItsFill)
{
    useLibrarySymbols({{"sq", 20}});
    typeWithSymbol("ers", "SQ", "sq");
    typeWithSymbol("misc", "MISC", "sq");
    document->viewSettings()->setOverrideColor(true);
    struct Case {
        const char *type;
        bool lighter;
        QColor fill;
    };
    const Case cases[] = {
        {"SQ", false, Qt::white},
        {"SQ", true, Qt::white},
        {"MISC", false, Qt::red},
        {"MISC", true, Qt::white},
    };
    for (const Case &c : cases) {
        auto light = lightAt(c.type, QPointF(100, 100));
        QImage image = whiteImage();
        {
            QPainter painter(&image);
            if (c.lighter)
                light->drawLighter(painter, 1.0f);
            else
                light->draw(painter);
        }
        EXPECT_EQ(pixel(image, QPointF(100, 100)), c.fill) << c.type << c.lighter;
        EXPECT_EQ(pixel(image, QPointF(120, 100)), QColor(Qt::black)) << c.type << c.lighter;
    }
    // Lightened, the colours move toward white.
    document->viewSettings()->setOverrideColor(false);
    auto light = lightAt("SQ", QPointF(100, 100));
    QImage image = whiteImage();
    {
        QPainter painter(&image);
        light->drawLighter(painter, 0.75f);
    }
    const QColor faded = pixel(image, QPointF(100, 100));
    EXPECT_EQ(faded.red(), 255);
    EXPECT_GT(faded.green(), 0);
    EXPECT_LT(faded.green(), 255);
}

TEST_F(QVLightDrawingTest, OnlyInstrumentsThatHangDrawTheirDiscAndOnlyInTheSection)
{
    useLibrarySymbols({{"sq", 20}});
    typeWithSymbol("ers", "SQ", "sq");
    typeWithSymbol("focus", "FP", "sq");
    FakeSection section;
    FakeSectionView plan(nullptr), sectionView(&section);
    const QRectF everything(-1000, -1000, 3000, 3000);
    for (const char *type : {"SQ", "FP"}) {
        auto light = lightAt(type, QPointF(100, 0), Color(1, 0, 0), Color(0, 0, 1), 0.5);
        const bool hangs = QByteArray(type) == "SQ";
        EXPECT_EQ(light->shouldDrawInSection(), hangs);
        EXPECT_TRUE(light->shouldDrawInRect(everything, &plan));
        EXPECT_FALSE(light->shouldDrawInRect(everything, &sectionView));

        for (const float lightness : {1.0f, 0.75f}) {
            QImage image = whiteImage();
            {
                QPainter painter(&image);
                if (lightness == 1.0f)
                    light->drawWithSection(painter, &section, everything);
                else
                    light->drawWithSection(painter, &section, everything, lightness);
            }
            const QRectF disc = light->boundsInSectionLayer(&section);
            EXPECT_EQ(inkInside(image, everything), hangs) << type;
            if (!hangs)
                continue;
            const QColor centre = pixel(image, centerOfRect(disc));
            EXPECT_EQ(centre.red(), 255);
            if (lightness == 1.0f)
                EXPECT_EQ(centre.green(), 0);
            else
                EXPECT_GT(centre.green(), 0);
        }
        // A rect away from the disc draws nothing.
        QImage image = whiteImage();
        {
            QPainter painter(&image);
            light->drawWithSection(painter, &section, QRectF(0, 0, 10, 10));
        }
        EXPECT_FALSE(inkInside(image, everything));
    }
}

TEST_F(QVLightDrawingTest, TheRedrawTestMeetsTheSymbolOrALabel)
{
    std::shared_ptr<QVInfoTextField> label;
    auto light = labelledSquare(label);
    ASSERT_TRUE(label);
    label->offsetLocationByX(300, 0);
    FakeSectionView plan(nullptr);
    EXPECT_TRUE(light->shouldDrawInRect(QRectF(90, 90, 5, 5), &plan));
    EXPECT_TRUE(light->shouldDrawInRect(label->bounds(), &plan));
    EXPECT_FALSE(light->shouldDrawInRect(QRectF(200, 0, 20, 20), &plan));
    EXPECT_FALSE(light->shouldDrawInRect(QRectF(200, 0, 20, 20), nullptr));
}
