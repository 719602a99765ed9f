// Guards the information labels and their set: a label shows its owner's value and edits it,
// the default places around a light or a position, one label per key added and removed as one
// undoable step with the very same label coming back, culling of labels without a value, the
// topmost label winning a hit, scaling that moves labels without resizing them, mirroring that
// never turns text upside down, and a key change in place.
#include "EditingView.h"
#include "TextInk.h"
#include "shapes/ShapeFakes.h"

#include "database/QVInfoLocationManager.h"
#include "database/QVInfoPropertyField.h"
#include "foundation/ZQGraphicUtilities.h"
#include "platform/PointText.h"
#include "platform/RunLoop.h"
#include "shapes/QVShapeRoles.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"

#include <QHash>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace
{

// A light that answers its own values only.
class Owner : public QVShape, public QVLightRole
{
public:
    QHash<QString, QString> values;
    std::shared_ptr<QVInfoTextFields> labels = QVInfoTextFields::initWithBoss(this);

    QString infoForKey(const QString &key) const override { return values.value(key); }
    QVShape *position() const override { return nullptr; }
    void setInfo(const QString &value, const QString &key) override { values.insert(key, value); }
    QVLabelsRole *fields() override { return labels.get(); }
};

QVInfoPropertyField field(double angle, double distance, bool inner = false)
{
    QVInfoPropertyField f;
    f.setAngleFloatValue(angle);
    f.setDistanceFloatValue(distance);
    f.setInnerBoolValue(inner);
    return f;
}

class QVInfoTextFieldsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        layer.undo.setGroupsByEvent(true);
        owner->init();
        owner->setLocation(QPointF(100, 200));
        owner->setSize(QSizeF(20, 10));
        owner->values.insert(QStringLiteral("chan"), QStringLiteral("12"));
        owner->values.insert(QStringLiteral("cir"), QStringLiteral("A7"));
        layer.addObject(owner);
        settle();
    }
    void settle()
    {
        RunLoop::runUntilIdle();
        layer.undo.removeAllActions();
    }
    QVInfoTextFields &labels() { return *owner->labels; }

    FakeLayer layer;
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
};

} // namespace

TEST_F(QVInfoTextFieldsTest, ALabelShowsAndEditsItsOwnersValue)
{
    labels().addFieldForKey(QStringLiteral("chan"));
    const auto label = labels().labelForKey(QStringLiteral("chan"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("12"));
    EXPECT_EQ(label->layer(), &layer);
    label->setText(QStringLiteral("14"));
    EXPECT_EQ(owner->values.value(QStringLiteral("chan")), QStringLiteral("14"));
    EXPECT_EQ(label->text(), QStringLiteral("14"));
    EXPECT_EQ(label->directSelectShapeAtPoint(QPointF(), nullptr), owner.get());
    EXPECT_FALSE(label->isPastable());
    // Without an owner a label has no text and draws none.
    QVInfoTextField loose;
    loose.init();
    EXPECT_FALSE(loose.text());
}

// A value of two lines shows on one, its break a space, drawn whole in the box measured for it;
// opened in place and closed untouched, it stays the owner's value, breaks and all.
TEST_F(QVInfoTextFieldsTest, ALabelOfATwoLineValueIsDrawnWholeAndAnUntouchedEditKeepsIt)
{
    const QString value = QStringLiteral("Boom\r\nleft");
    owner->values.insert(QStringLiteral("purpose"), value);
    labels().addFieldForKey(QStringLiteral("purpose"));
    const auto label = labels().labelForKey(QStringLiteral("purpose"));
    ASSERT_TRUE(label);
    label->setText(value);
    label->sizeToFit();
    settle();
    const QFont font = label->font().value_or(QFont());
    const QRectF glyphs = glyphInk(font, QStringLiteral("Boom left"));
    EXPECT_NEAR(label->textBounds().width(), PointText::metrics(font).horizontalAdvance(QStringLiteral("Boom left")),
                1e-6);

    // Four pixels a point, y up as on the canvas.
    constexpr double scale = 4, side = 400;
    QImage image(int(side * scale), int(side * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.translate(0, side * scale);
        painter.scale(scale, -scale);
        label->draw(painter);
    }
    const std::optional<QRect> ink = darkPixels(image);
    ASSERT_TRUE(ink);
    const QRectF box = label->bounds();
    EXPECT_NEAR(ink->left() / scale, box.left() + glyphs.left(), 0.5);
    EXPECT_NEAR((ink->right() + 1) / scale, box.left() + glyphs.right(), 0.5) << "the last letter whole";

    EditingView canvas;
    label->startEditingInQVView(&canvas, QPointF());
    ASSERT_TRUE(canvas.editor);
    canvas.endEditing();
    EXPECT_EQ(owner->values.value(QStringLiteral("purpose")), value);
    EXPECT_FALSE(layer.undo.canUndo()) << "no step to undo";
}

TEST_F(QVInfoTextFieldsTest, AddingAKeyIsOneUndoableStepThatBringsBackTheSameLabel)
{
    labels().addFieldForKey(QStringLiteral("chan"));
    const auto label = labels().labelForKey(QStringLiteral("chan"));
    label->offsetLocationByX(5, 0);
    const QPointF placed = label->location();
    labels().addFieldForKey(QStringLiteral("chan"));
    EXPECT_EQ(labels().fields().size(), 1);
    EXPECT_EQ(label->location(), placed);
    RunLoop::runUntilIdle();

    ASSERT_TRUE(layer.undo.undo());
    EXPECT_TRUE(labels().fields().isEmpty());
    ASSERT_TRUE(layer.undo.redo());
    ASSERT_EQ(labels().fields().size(), 1);
    EXPECT_EQ(labels().fields().first(), label);
    EXPECT_EQ(label->location(), placed);

    // Deleting a label on the plan and undoing puts it back.
    settle();
    labels().removeFieldForKey(QStringLiteral("chan"));
    EXPECT_FALSE(labels().hasFieldForKey(QStringLiteral("chan")));
    RunLoop::runUntilIdle();
    ASSERT_TRUE(layer.undo.undo());
    EXPECT_EQ(labels().labelForKey(QStringLiteral("chan")), label);
}

TEST_F(QVInfoTextFieldsTest, CullingDropsLabelsWithoutAValueInOrder)
{
    for (const char *key : {"chan", "gobo", "cir"})
        labels().addFieldForKey(QString::fromLatin1(key));
    settle();
    EXPECT_FALSE(labels().cullEmptyFields());
    EXPECT_EQ(labels().allFieldKeys(), (QStringList{"chan", "cir"}));
    RunLoop::runUntilIdle();
    EXPECT_FALSE(layer.undo.canUndo());
    owner->values.clear();
    EXPECT_TRUE(labels().cullEmptyFields());
}

TEST_F(QVInfoTextFieldsTest, TheLabelAddedLastWinsAHitAndBoundsCoverThemAll)
{
    EXPECT_TRUE(labels().allBounds().isNull());
    labels().addFieldForKey(QStringLiteral("chan"));
    labels().addFieldForKey(QStringLiteral("cir"));
    const auto chan = labels().labelForKey(QStringLiteral("chan"));
    const auto cir = labels().labelForKey(QStringLiteral("cir"));
    // Without a schema both sit on the owner's centre.
    EXPECT_EQ(centerOfRect(chan->bounds()), centerOfRect(owner->bounds()));
    EXPECT_EQ(labels().objectUnderMousePoint(centerOfRect(owner->bounds()), nullptr), cir.get());
    EXPECT_EQ(labels().objectUnderMousePoint(QPointF(-500, -500), nullptr), nullptr);
    cir->offsetLocationByX(200, 0);
    const QRectF all = labels().allBounds();
    EXPECT_TRUE(all.contains(chan->bounds()));
    EXPECT_TRUE(all.contains(cir->bounds()));
}

TEST_F(QVInfoTextFieldsTest, ScalingMovesLabelsAndKeepsTheirSize)
{
    labels().addFieldForKey(QStringLiteral("chan"));
    const auto label = labels().labelForKey(QStringLiteral("chan"));
    const QPointF before = label->location();
    const QSizeF size = label->size();
    const QFont font = *label->font();
    const QRectF from(0, 0, 500, 500);
    labels().scaleBoundsFromEnclosingRect(from, QRectF(0, 0, 1000, 1000));
    EXPECT_EQ(label->location(), before * 2);
    EXPECT_EQ(label->size(), size);
    EXPECT_EQ(*label->font(), font);
}

TEST_F(QVInfoTextFieldsTest, MirroringKeepsTextUprightAndAKeyChangesInPlace)
{
    labels().addFieldForKey(QStringLiteral("cir"));
    const auto label = labels().labelForKey(QStringLiteral("cir"));
    label->setRotation(30);
    labels().mirrorAboutX(0);
    EXPECT_DOUBLE_EQ(label->rotation(), -30);
    label->setRotation(0);
    labels().mirrorAboutY(0);
    EXPECT_DOUBLE_EQ(label->rotation(), 0);

    const QPointF at = label->location();
    labels().changeFieldKey(QStringLiteral("cir"), QStringLiteral("dim"));
    EXPECT_EQ(labels().allFieldKeys(), QStringList{"dim"});
    EXPECT_EQ(label->location(), at);
}

TEST_F(QVInfoTextFieldsTest, PlacementsCopyAndPasteAsOffsetsFromTheOwnersCentre)
{
    labels().addFieldForKey(QStringLiteral("chan"));
    const auto label = labels().labelForKey(QStringLiteral("chan"));
    label->centerOnPoint(centerOfRect(owner->bounds()) + QPointF(10, 0));
    QVInfoLocationManager store;
    labels().copyLocationsTo(store);
    label->centerOnPoint(QPointF(0, 0));
    owner->offsetLocationByX(50, 50);
    labels().pasteLocationsFrom(store);
    EXPECT_EQ(label->referencePoint(), centerOfRect(owner->bounds()) + QPointF(10, 0));
}

TEST(QVInfoTextFieldPlacementTest, LabelsAroundALight)
{
    const QRectF rect(0, 0, 20, 10);
    const QPointF c(10, 5);
    struct Case {
        QVInfoPropertyField field;
        double rotation;
        bool flipped;
        double adjust;
        QPointF expected;
        qint64 alignment;
    };
    const Case cases[] = {
        // Above: the distance plus half the height.
        {field(0, 4), 0, false, 0, QPointF(10, 5 + 4 + 5), QVTextfield::AlignCenter},
        // To the right: the distance plus half the width less 4, starting there.
        {field(90, 4), 0, false, 0, QPointF(10 + 4 + 10 - 4, 5), QVTextfield::AlignLeft},
        // Left of the symbol up to 360 degrees: ending there.
        {field(330, 4), 0, false, 0, pointFromStartWithLengthDirection(c, 10, 330), QVTextfield::AlignRight},
        // A frame keeps the label centred and adds its adjustment.
        {field(90, 12), 0, false, 4, QPointF(10 + 12 + 4 + 10 - 4, 5), QVTextfield::AlignCenter},
        // A flipped world measures from 180 less the rotation.
        {field(0, 4), 0, true, 0, QPointF(10, 5 - 9), QVTextfield::AlignCenter},
        {field(0, 4), 90, false, 0, QPointF(10 + 4 + 10 - 4, 5), QVTextfield::AlignLeft},
        // Inner fields sit at their distance from the centre.
        {field(90, 3, true), 0, false, 0, QPointF(13, 5), QVTextfield::AlignCenter},
    };
    for (const Case &c : cases) {
        qint64 alignment = -1;
        const QPointF at = QVInfoTextField::defaultLocationWithLightField(c.field, rect, c.rotation,
                                                                          c.flipped, c.adjust, alignment);
        EXPECT_NEAR(at.x(), c.expected.x(), 1e-9) << c.field.angleFloatValue();
        EXPECT_NEAR(at.y(), c.expected.y(), 1e-9) << c.field.angleFloatValue();
        EXPECT_EQ(alignment, c.alignment) << c.field.angleFloatValue();
    }
}

TEST(QVInfoTextFieldPlacementTest, LabelsOfAPosition)
{
    const QRectF rect(0, 0, 100, 10);
    const QPointF start(-50, 0);
    qint64 alignment = -1;
    // Outside fields go from the start point, whatever the position's angle.
    QPointF at =
        QVInfoTextField::defaultLocationWithPositionField(field(270, 20), rect, 45, false, start, alignment);
    EXPECT_NEAR(at.x(), -70, 1e-9);
    EXPECT_NEAR(at.y(), 0, 1e-9);
    EXPECT_EQ(alignment, QVTextfield::AlignCenter);
    at = QVInfoTextField::defaultLocationWithPositionField(field(0, 20), rect, 45, true, start, alignment);
    EXPECT_NEAR(at.y(), -20, 1e-9);
    // Inner fields turn with the position about its centre.
    at = QVInfoTextField::defaultLocationWithPositionField(field(0, 10, true), rect, 90, false, start,
                                                           alignment);
    EXPECT_NEAR(at.x(), 60, 1e-9);
    EXPECT_NEAR(at.y(), 5, 1e-9);
}
