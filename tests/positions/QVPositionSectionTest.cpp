// Guards a position in a section: end crosses of half-size at least 2 on a hairline, the hit area
// reaching 3 beyond the spanned rectangle, and the name drawn upward from the start only with a
// "pname" label where the sheet shows names, whatever pen the painter had (pixel probes, heights
// upward).
#include "PositionFixture.h"
#include "SectionViewFakes.h"

#include "document/QVSectionLayer.h"
#include "text/QVInfoTextFields.h"

#include <QImage>
#include <QPainter>

namespace
{

class QVPositionSectionTest : public PositionFixture
{
protected:
    void SetUp() override
    {
        PositionFixture::SetUp();
        front = document->layerManager()->frontSectionLayer();
        front->setSectionSize(QSizeF(200, 200));
    }

    // From x 40 to 160 at height 50, a hairline.
    std::shared_ptr<QVPosition> hairline()
    {
        auto position = newPosition(QPointF(40, 10), QPointF(160, 10), QStringLiteral("Boom"));
        position->setInfoObject(50.0, QVPosition::HeightKey);
        position->setStrokeWidth(1);
        position->setStrokeColor(Color(0, 0, 0, 1));
        return position;
    }

    // Drawn as the section view draws: heights grow upward; the painter's pen as the object drawn
    // before left it.
    QImage drawn(QVPosition &position, const QPen &pen = QPen())
    {
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(pen);
        painter.translate(0, image.height());
        painter.scale(1, -1);
        position.drawWithSection(painter, front, QRectF(0, 0, 200, 200));
        return image;
    }

    // The pixel at a section point.
    static bool inked(const QImage &image, const QPointF &p)
    {
        return image.pixel(int(p.x()), image.height() - 1 - int(p.y())) != qRgb(255, 255, 255);
    }

    QVSectionLayer *front = nullptr;
};

} // namespace

TEST_F(QVPositionSectionTest, AHairlineHasEndCrossesOfHalfSizeTwoAndAHitAreaThreeBeyond)
{
    const auto position = hairline();
    const QPointF s = position->startPointInSection(front);
    const QImage image = drawn(*position);
    EXPECT_TRUE(inked(image, s + QPointF(0.5, 1.5)));
    EXPECT_TRUE(inked(image, s + QPointF(0.5, -1.5)));
    EXPECT_FALSE(inked(image, s + QPointF(0.5, 3.5)));
    EXPECT_FALSE(inked(image, s + QPointF(0.5, -3.5)));

    const QPointF e = position->endPointInSection(front);
    EXPECT_EQ(position->objectUnderMousePoint(e + QPointF(2.9, 2.9), false, front), position.get());
    EXPECT_EQ(position->objectUnderMousePoint(s - QPointF(2.9, 0), false, front), position.get());
    EXPECT_EQ(position->objectUnderMousePoint(e + QPointF(3.5, 0), false, front), nullptr);
    EXPECT_EQ(position->objectUnderMousePoint(s + QPointF(20, 4), false, front), nullptr);
}

TEST_F(QVPositionSectionTest, TheNameReadsUpwardFromTheStartOnlyWithALabelWhereNamesAreShown)
{
    struct Case {
        bool showNames;
        bool label;
        bool drawn;
        Qt::PenStyle before = Qt::SolidLine; // the pen an instrument's disc may leave has none
    };
    for (const Case &c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false},
                          Case{true, true, true, Qt::NoPen}}) {
        const auto position = hairline();
        front->setShowNames(c.showNames);
        if (c.label)
            position->addInfoTextFieldForKey(QVPosition::NameKey);
        const QPointF s = position->startPointInSection(front);
        const QImage image = drawn(*position, QPen(c.before));
        // Left of the start and above it, where no line or cross reaches.
        bool ink = false;
        for (int dx = 1; dx < 12; ++dx)
            for (int dy = 4; dy < 30; ++dy)
                ink = ink || inked(image, s + QPointF(-dx, dy));
        EXPECT_EQ(ink, c.drawn) << c.showNames << c.label;
        const QRectF bounds = position->boundsInSectionLayer(front);
        // Heights grow upward: the name's box reaches above the start.
        EXPECT_EQ(bounds.bottom() > s.y() + 10, c.drawn) << c.showNames << c.label;
        layer()->removeObject(position);
    }
}
