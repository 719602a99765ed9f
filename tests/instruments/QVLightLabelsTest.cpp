// Guards the labels of instruments as the document sees them: the layer manager answers the
// per-key questions from the first instrument with a label of the key even as labels and
// objects come and go (it keeps the answering object between questions), and converting an
// instrument to drawings keeps each label's frame as a path shape beside its text.
#include "InstrumentDrawing.h"

#include "document/QVDocumentWorldSpace.h"
#include "foundation/ZQGraphicUtilities.h"
#include "platform/Geometry.h"
#include "shapes/QVPathShape.h"
#include "text/QVTextfield.h"

#include <cmath>
#include <typeinfo>

namespace
{

const QString Chan = QStringLiteral("chan");

// Each labelled instrument gets its own point size, 10, 12, 14 or 16, so a single number from
// answeredSize() tells which of them the layer manager answered from.
class QVLightLabelsTest : public InstrumentDrawingFixture
{
protected:
    // A new instrument showing its channel in a label of that size, at the index of the layer.
    std::shared_ptr<QVLight> labelledAt(qint64 index, double points)
    {
        // lightWithContainer() is given only the layer, so the type is chosen through the key's
        // selection beforehand.
        key->selectEntryWithKeyID(QStringLiteral("S26"));
        auto light = QVLight::lightWithContainer(layer());
        layer()->insertObject(light, index);
        // A size of 0 leaves the instrument without a channel label, which lets a test put one in
        // front that has nothing to answer with.
        if (points > 0) {
            labelFor(*light, "chan", "1", 0);
            light->infoTextFields()->labelForKey(Chan)->setFont(QVTextfield::labelFontOfSize(points));
        }
        return light;
    }
    double answeredSize() const
    {
        // No font at all counts as 0, a size that no label here has, so both outcomes can be
        // compared as plain numbers.
        const std::optional<QFont> font = document->layerManager()->fontForKey(Chan);
        return font ? font->pointSizeF() : 0;
    }
};

TEST_F(QVLightLabelsTest, TheLayerManagerAnswersFromTheFirstLabelOfTheKeyAsThePlotChanges)
{
    QVLayerManager &layers = *document->layerManager();
    // Asking before there is a label matters: the 10 expected later shows that "none" is not kept
    // as an answer.
    EXPECT_EQ(answeredSize(), 0) << "no label yet";
    EXPECT_EQ(layers.fieldStyleForKey(Chan), 0);
    auto a = labelledAt(0, 10);
    labelledAt(1, 12);
    EXPECT_EQ(answeredSize(), 10);

    // Index 0 puts this one ahead of the first two, so the order is 14, 10, 12. The layer's order
    // decides, not the order of creation.
    auto c = labelledAt(0, 14);
    EXPECT_EQ(answeredSize(), 14) << "an instrument joined before the first";
    // Only the label goes. The instrument stays at index 0 and has to be passed over to reach the
    // 10.
    c->removeInfoTextFieldForKey(Chan);
    EXPECT_EQ(answeredSize(), 10) << "its label went";
    layer()->removeObject(a);
    EXPECT_EQ(answeredSize(), 12) << "the first instrument left";

    // Joining in front without a label changes nothing. The label comes after the manager has
    // already answered 12, so gaining one must also overturn a kept answer.
    auto d = labelledAt(0, 0);
    EXPECT_EQ(answeredSize(), 12);
    labelFor(*d, "chan", "4", 0);
    d->infoTextFields()->labelForKey(Chan)->setFont(QVTextfield::labelFontOfSize(16));
    EXPECT_EQ(answeredSize(), 16) << "an earlier instrument gained a label";
    d->infoTextFields()->labelForKey(Chan)->setFieldStyle(QVInfoTextField::Circle);
    d->infoTextFields()->labelForKey(Chan)->setStrokeColor(Color(0, 1, 0));
    EXPECT_EQ(layers.fieldStyleForKey(Chan), QVInfoTextField::Circle) << "the answer is the label's own now";
    EXPECT_EQ(layers.strokeColorForKey(Chan), Color(0, 1, 0));

    undo()->removeAllActions();
    // The local pointers still hold a, c and d, so the answer of 0 depends on what the layer
    // contains and not on the objects being destroyed.
    layer()->setObjects({});
    EXPECT_EQ(answeredSize(), 0);
}

TEST_F(QVLightLabelsTest, InstrumentsToDrawingsKeepsEachFrameBesideItsText)
{
    // The half height of the hexagon and the radius of the circle: 8 gives a hexagon about 13.86
    // wide and 16 high, and a circle of 16 by 16, whatever the text.
    const double s = 8;
    struct Case {
        const char *name;
        qint64 style;
        bool framed;
        QSizeF frame; // empty: the label's box
    } const cases[] = {
        {"hexagon", QVInfoTextField::Hexagon, true, QSizeF(s * std::sqrt(3.0), 2 * s)},
        {"circle", QVInfoTextField::Circle, true, QSizeF(2 * s, 2 * s)},
        {"rectangle", QVInfoTextField::Rectangle, true, QSizeF(0, 0)},
        {"no frame", QVInfoTextField::NoFrame, false, QSizeF(0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the layer makes sure that the shapes counted below come from this case's
        // instrument.
        layer()->setObjects({});
        auto light = newLight("S26");
        light->setLocation(QPointF(200, 200));
        auto label = labelFor(*light, "chan", "7", 0);
        ASSERT_TRUE(label);
        label->setFieldStyle(c.style);
        label->setFont(QVTextfield::labelFontOfSize(11));
        // The box and place are taken before the conversion, as they are what the drawings are
        // measured against. The label itself stays held for its stroke colour.
        const QRectF labelBox = label->bounds();
        const QPointF labelAt = label->location();
        const QPointF centre = centerOfRect(labelBox);

        light->convertToSimple();

        QList<QVPathShape *> frames;
        QList<QVTextfield *> texts;
        // The drawn body may leave path shapes too, so a frame is told by its stroke width of 0.5.
        // For texts typeid asks for the exact class, so an object of a derived text class is not
        // counted.
        for (const auto &object : layer()->objects()) {
            if (auto *path = dynamic_cast<QVPathShape *>(object.get()); path && path->strokeWidth() == 0.5)
                frames << path;
            // The type's mark becomes a text of its own too.
            if (typeid(*object) == typeid(QVTextfield) &&
                static_cast<QVTextfield *>(object.get())->text() == QStringLiteral("7"))
                texts << static_cast<QVTextfield *>(object.get());
        }
        ASSERT_EQ(texts.size(), 1);
        EXPECT_EQ(texts.first()->font(), QVTextfield::labelFontOfSize(11));
        EXPECT_EQ(texts.first()->location(), labelAt);
        if (!c.framed) {
            EXPECT_TRUE(frames.isEmpty());
            continue;
        }
        ASSERT_EQ(frames.size(), 1);
        const QRectF frame = frames.first()->bounds();
        // QSizeF(0, 0) is empty, so the rectangle is measured against the label's own box, while
        // hexagon and circle keep their fixed sizes.
        const QSizeF expected = c.frame.isEmpty() ? labelBox.size() : c.frame;
        EXPECT_NEAR(frame.width(), expected.width(), 1e-3);
        EXPECT_NEAR(frame.height(), expected.height(), 1e-3);
        EXPECT_NEAR(centerOfRect(frame).x(), centre.x(), 1e-3);
        EXPECT_NEAR(centerOfRect(frame).y(), centre.y(), 1e-3);
        EXPECT_EQ(frames.first()->strokeColor(), label->strokeColor());
    }
}

} // namespace
