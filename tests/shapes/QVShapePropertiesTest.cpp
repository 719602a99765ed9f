// Guards the property keys every shape answers, the inspector's undoable application of one
// property, and the script commands with their argument maps.
#include "ShapeFakes.h"

#include <gtest/gtest.h>

namespace
{

// The inspector's property: the first answer becomes the value, a differing one marks several.
class FakeProperty : public QVShapeSelectionProperty
{
public:
    // A public field, set from the constructor and answered by key(); the tests pass shape keys
    // such as "st_w" here.
    QString propertyKey;
    QVariant value;
    // Raised when a shape has no answer; neither this flag nor the next is ever lowered, so both
    // sum up all the replies since construction.
    bool noResponse = false;
    bool multiple = false;

    FakeProperty(const QString &key, const QVariant &v) : propertyKey(key), value(v) {}
    QString key() const override { return propertyKey; }
    QVariant object() const override { return value; }
    void setObject(const QVariant &v) override { value = v; }
    // An invalid variant means the shape does not know the key, and value stays as it was.
    // Starting from an invalid value, the replies 2, 2, 3 leave value at 2 and raise multiple on
    // the third.
    void replyWithObject(const QVariant &v) override
    {
        if (!v.isValid())
            noResponse = true;
        else if (!value.isValid())
            value = v;
        else if (value != v)
            multiple = true;
    }
    // The copy keeps the concrete type, the value and both flags, and lives on when the original,
    // often a temporary here, is gone.
    std::shared_ptr<QVShapeSelectionProperty> copyProperty() const override
    {
        return std::make_shared<FakeProperty>(*this);
    }
};

// Keeps the entries in the order they arrive, so a test can check both the order of the keys and
// the value at a given index.
class FakeProperties : public QVShapeSelectionProperties
{
public:
    QList<std::pair<QString, QVariant>> added;
    void addSelectionProperty(const QVariant &value, const QString &key) override
    {
        // The pair is stored key first, the reverse of the parameter order.
        added.append({key, value});
    }
    QStringList keys() const
    {
        QStringList k;
        for (const auto &p : added)
            k.append(p.first);
        return k;
    }
};

class FakeSelection : public QVShapeSelection
{
public:
    // Raw pointers, compared by address: the list does not keep a shape alive.
    QList<QVShape *> selected;
    void selectObject(const std::shared_ptr<QVShape> &object) override { selected.append(object.get()); }
    void deselectObject(const std::shared_ptr<QVShape> &object) override { selected.removeAll(object.get()); }
};

class QVShapePropertiesTest : public ::testing::Test
{
protected:
    // Declared before shape, so the fixture lets go of its own reference before the layer that the
    // shape links to is destroyed.
    FakeLayer layer;
    std::shared_ptr<QVShape> shape;

    // Also called from inside a test to start again with a fresh shape. The earlier shapes stay in
    // the layer; only the shape pointer moves on to the new one.
    void SetUp() override
    {
        layer.space->setRulerUnits(QStringLiteral("Inches"));
        // At 72 points to the inch this is 1 inch wide and 0.5 high, with its centre at x = 72 +
        // 36 = 108 points, or 1.5 inches.
        shape = makeRect(QRectF(72, 144, 72, 36));
        layer.addObject(shape);
        // Drops whatever adding the shape recorded, so that a test sees only the undo steps and
        // redraw marks it causes itself.
        layer.undo.removeAllActions();
        layer.view0.marked.clear();
    }
    QString measurement(const QString &key) const { return shape->getMeasurement({{"key", key}}); }
};

// A colour and its alpha are two keys: reading the colour gives it with alpha 1, and setting
// either key has to keep the other's part.
TEST_F(QVShapePropertiesTest, ColourAndTransparencyAreSeparate)
{
    shape->setStrokeColor(Color(0, 0, 1, 0.5));
    EXPECT_EQ(shape->getObjectForKey("st_color").value<Color>(), Color(0, 0, 1, 1));
    EXPECT_EQ(shape->getObjectForKey("st_trans").toDouble(), 0.5);
    EXPECT_TRUE(shape->setObject(QVariant::fromValue(Color(1, 0, 0)), "st_color"));
    EXPECT_EQ(shape->strokeColor(), Color(1, 0, 0, 0.5));
    EXPECT_TRUE(shape->setObject(0.25, "fl_trans"));
    EXPECT_EQ(shape->fillColor(), Color(1, 1, 1, 0.25));
    // The fourth number of the text, 0.1, is dropped: the alpha stays at the 0.25 set just before.
    // Spaces around the commas are accepted.
    EXPECT_TRUE(shape->setObject(QStringLiteral("0.0 , 1.0 , 0.0 , 0.1"), "fl_color"));
    EXPECT_EQ(shape->fillColor(), Color(0, 1, 0, 0.25));
    // Text that is not a list of numbers is refused with false, and the fill keeps its old value.
    EXPECT_FALSE(shape->setObject(QStringLiteral("green"), "fl_color"));
    EXPECT_EQ(shape->fillColor(), Color(0, 1, 0, 0.25));

    // No colour counts as opaque; transparency alone cannot make a colour out of none.
    shape->setStrokeColor(std::nullopt);
    EXPECT_FALSE(shape->getObjectForKey("st_color").isValid());
    EXPECT_EQ(shape->getObjectForKey("st_trans").toDouble(), 1.0);
    // Removing the colour switched the stroke off, so it is switched on again to show that setting
    // the transparency leaves the flag alone.
    shape->setDrawStroke(true);
    EXPECT_TRUE(shape->setObject(0.5, "st_trans"));
    EXPECT_EQ(shape->strokeColor(), std::nullopt);
    EXPECT_TRUE(shape->drawStroke());
    // The old transparency wins over the one in the new colour. With no colour before, it counts
    // as 1, so the given 0.3 ends up as 1.
    EXPECT_TRUE(shape->setObject(QVariant::fromValue(Color(1, 0, 0, 0.3)), "st_color"));
    EXPECT_EQ(shape->strokeColor(), Color(1, 0, 0, 1));
    EXPECT_TRUE(shape->setObject(QVariant(), "st_color"));
    EXPECT_EQ(shape->strokeColor(), std::nullopt);
    EXPECT_FALSE(shape->drawStroke());
}

TEST_F(QVShapePropertiesTest, KeysGetAndSet)
{
    shape->setRotation(33.3333);
    const QVariant rotate = shape->getObjectForKey("rotate");
    // The answer is a float rounded to two decimals, so it is compared with 33.33f; the double
    // 33.33 is a slightly different number.
    EXPECT_EQ(rotate.metaType(), QMetaType::fromType<float>());
    EXPECT_EQ(rotate.toFloat(), 33.33f);
    EXPECT_EQ(measurement("rotate"), "33.33");

    struct Case {
        const char *key;
        QVariant value;
        std::function<bool(const QVShape &)> check;
    };
    // Values may come as numbers or as text. Text lengths are inches unless marked "cm", so "3"
    // puts the centre at 3 × 72 = 216. A line style that rectangles do not keep, such as 5, is
    // accepted but stored as 0.
    const Case cases[] = {
        {"ln_style", 5, [](const QVShape &s) { return s.lineStyle() == 0; }},
        {"ln_style", QStringLiteral("12"), [](const QVShape &s) { return s.lineStyle() == 12; }},
        {"st_w", 2.5, [](const QVShape &s) { return s.strokeWidth() == 2.5; }},
        {"draw_fl", false, [](const QVShape &s) { return !s.drawFill(); }},
        {"locked", true, [](const QVShape &s) { return s.isLocked(); }},
        {"size_w", QStringLiteral("2.54cm"),
         [](const QVShape &s) {
             // The fake world takes 28.35 points per centimetre, so 2.54cm gives 72.009 and not
             // exactly 72, hence the tolerance.
             return std::abs(s.size().width() - 72.009) < 1e-3 && s.size().height() == 36;
         }},
        {"size_h", QStringLiteral("1"), [](const QVShape &s) { return s.size().height() == 72; }},
        {"loc_x", QStringLiteral("3"), [](const QVShape &s) { return s.centerx() == 216; }},
        {"loc_l", QStringLiteral("0.5"), [](const QVShape &s) { return s.leftx() == 36; }},
    };
    for (const Case &c : cases) {
        // Each case needs an untouched shape, since a size or position set by one case would shift
        // the result of the next.
        SetUp();
        EXPECT_TRUE(shape->setObject(c.value, c.key)) << c.key;
        EXPECT_TRUE(c.check(*shape)) << c.key;
    }
    SetUp();
    EXPECT_EQ(shape->getObjectForKey("loc_x").toString(), "1.5\"");
    EXPECT_EQ(shape->getObjectForKey("size_h").toString(), "0.5\"");
    // The edge keys can be set, as "loc_l" was above, but reading them gives no answer.
    EXPECT_FALSE(shape->getObjectForKey("loc_l").isValid());
    EXPECT_EQ(shape->getObjectForKey("not_empty").toBool(), true);
    // Readable only: false here means that the key cannot be set, as for an unknown key.
    EXPECT_FALSE(shape->setObject(false, "not_empty"));
    EXPECT_FALSE(shape->setObject(1, "no_such_key"));
    EXPECT_FALSE(shape->getObjectForKey("no_such_key").isValid());

    // The current rotation again changes nothing and leaves no undo step.
    layer.undo.removeAllActions();
    EXPECT_TRUE(shape->setObject(0.0, "rotate"));
    EXPECT_FALSE(layer.undo.canUndo());

    // A locked shape keeps its rotation but gets its outline rebuilt.
    shape->setLocked(true);
    // True says that the key was recognised, not that the rotation changed.
    EXPECT_TRUE(shape->setObject(90, "rotate"));
    EXPECT_EQ(shape->rotation(), 0);
}

TEST_F(QVShapePropertiesTest, InspectorListsGeometry)
{
    FakeProperties list;
    // The flag adds the four edges after the five entries that are listed either way.
    shape->addToInspectableProperties(list, true);
    EXPECT_EQ(list.keys(), QStringList({"loc_x", "loc_y", "size_w", "size_h", "rotate", "loc_l", "loc_r",
                                        "loc_t", "loc_b"}));
    // Entry 4 is the rotation, given as text with two decimals even when it is 0.
    EXPECT_EQ(list.added[4].second, "0.00");

    shape->setRotation(33.3333);
    FakeProperties rotated;
    shape->addToInspectableProperties(rotated, false);
    EXPECT_EQ(rotated.keys(), QStringList({"loc_x", "loc_y", "size_w", "size_h", "rotate"}));
    EXPECT_EQ(rotated.added[4].second, "33.33");
}

TEST_F(QVShapePropertiesTest, SelectionPropertyIsOneNamedUndoStep)
{
    // The undo step takes its name from this table; a key without an entry names the step itself,
    // as "chan" does below.
    layer.document0.humanKeys.insert("st_w", "Line Width");
    shape->setStrokeWidth(1);
    // The property is a temporary that is gone after this statement, yet the redo below still
    // brings back 4, so the step must hold its own copy.
    shape->setWithSelectionProperty(FakeProperty("st_w", 4.0));
    EXPECT_EQ(shape->strokeWidth(), 4);
    EXPECT_EQ(layer.undo.undoActionName(), "Line Width");
    EXPECT_FALSE(layer.view0.marked.isEmpty());
    ASSERT_TRUE(layer.undo.undo());
    EXPECT_EQ(shape->strokeWidth(), 1);
    EXPECT_EQ(layer.undo.redoActionName(), "Line Width");
    ASSERT_TRUE(layer.undo.redo());
    EXPECT_EQ(shape->strokeWidth(), 4);
    // A second undo shows that the redo registered its own way back.
    ASSERT_TRUE(layer.undo.undo());
    EXPECT_EQ(shape->strokeWidth(), 1);

    // A key the shape does not answer still makes a named step, but nothing is redrawn.
    layer.view0.marked.clear();
    shape->setWithSelectionProperty(FakeProperty("chan", 5));
    EXPECT_TRUE(layer.undo.canUndo());
    EXPECT_EQ(layer.undo.undoActionName(), "chan");
    EXPECT_TRUE(layer.view0.marked.isEmpty());
}

TEST_F(QVShapePropertiesTest, ScriptCommands)
{
    // Answers to scripts are text: a flag reads as "0" or "1", while an unknown key, an edge key
    // and a missing key all read as empty text.
    EXPECT_EQ(measurement("locked"), "0");
    shape->setLocked(true);
    EXPECT_EQ(measurement("locked"), "1");
    EXPECT_EQ(measurement("no_such_key"), "");
    EXPECT_EQ(measurement("loc_l"), "");
    EXPECT_EQ(shape->getMeasurement({}), "");
    EXPECT_EQ(measurement("st_trans"), "1");

    EXPECT_EQ(shape->setMeasurement({{"key", "st_w"}, {"value", "3"}}), shape.get());
    EXPECT_EQ(shape->strokeWidth(), 3);
    // Without a value the command changes nothing, so the width stays 3.
    shape->setMeasurement({{"key", "st_w"}});
    EXPECT_EQ(shape->strokeWidth(), 3);

    FakeSelection selection;
    // The document borrows this pointer, so the selection has to live as long as selectByScript is
    // called.
    layer.document0.selection = &selection;
    EXPECT_EQ(shape->selectByScript({{"to", true}}), shape.get());
    EXPECT_EQ(selection.selected, QList<QVShape *>({shape.get()}));
    shape->selectByScript({{"to", false}});
    EXPECT_TRUE(selection.selected.isEmpty());
    EXPECT_FALSE(shape->showField({}).isValid());

    EXPECT_EQ(shape->objectSpecifier(), std::nullopt);
    auto other = makeRect(QRectF(0, 0, 1, 1));
    // The index counts from 0 in the document's script list, not in the layer, so the second entry
    // gets 1. Before the list was filled there was no specifier at all.
    layer.document0.scriptShapes = {other.get(), shape.get()};
    EXPECT_EQ(shape->objectSpecifier(), (QVShape::ObjectSpecifier{"shapes", 1}));
}

} // namespace
