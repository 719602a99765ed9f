// Lines joined end to end, and the labels of one key. Guards: a chain is followed from both ends
// of the chosen line and ends, also around a closed loop; labels come top layer first.

#include "LayerFakes.h"

#include "shapes/QVLineShape.h"

#include <gtest/gtest.h>

namespace
{
std::shared_ptr<QVLineShape> line(QPointF start, QPointF end)
{
    auto shape = std::make_shared<QVLineShape>();
    shape->init();
    shape->setStart(start);
    shape->setEnd(end);
    return shape;
}

// An unknown key gives a null reference, which is how the query for "use" below comes to add
// nothing to the list.
class LabelSet : public FakeLabels
{
public:
    QHash<QString, QVShapeRef> byKey;
    QVShapeRef fieldForKey(const QString &key) const override { return byKey.value(key); }
};

class LabelledLight : public FakeLight
{
public:
    LabelSet set;
    LabelledLight() : FakeLight(QStringLiteral("FOH"), QStringLiteral("1")) {}
    QVLabelsRole *fields() override { return &set; }
};
} // namespace

// The lines are added in an order that is not the chain's, with an unrelated one between them, so
// the result has to come from matching end points. From right, its end (100,100) leads to bottom
// and its start (100,0) to top, which gives bottom, right, top.
TEST(QVLayerChainTest, ChainsRunFromTheFarEndAtTheLineEndToTheFarEndAtItsStart)
{
    LayerFixture f;
    QVLayer &layer = f.layer(0);
    auto top = line({0, 0}, {100, 0}), right = line({100, 0}, {100, 100}),
         bottom = line({100, 100}, {0, 100});
    auto loose = line({500, 500}, {600, 500});
    for (const QVShapeRef &object : QVShapeList{top, loose, right, bottom})
        layer.addObject(object);

    QVShapeList list;
    layer.addLinesToList(list, right.get());
    EXPECT_EQ(list, (QVShapeList{bottom, right, top}));

    list.clear();
    layer.addLinesToList(list, loose.get());
    EXPECT_EQ(list, QVShapeList{loose});

    // Not a line: nothing.
    auto plain = plainShape();
    layer.addObject(plain);
    list.clear();
    layer.addLinesToList(list, plain.get());
    EXPECT_TRUE(list.isEmpty());

    // A closed loop ends where it began.
    auto left = line({0, 100}, {0, 0});
    layer.addObject(left);
    list.clear();
    // From right's end the walk passes bottom, left and top and is back at right. It has to stop
    // there, or it would go round for ever; four entries show that no line is listed twice.
    layer.addLinesToList(list, right.get());
    EXPECT_EQ(list.size(), 4);
    EXPECT_EQ(list.first(), right);
}

TEST(QVLayerChainTest, TextFieldsOfAKeyTopLayerFirst)
{
    LayerFixture f({"bottom", "top"});
    auto low = std::make_shared<LabelledLight>(), high = std::make_shared<LabelledLight>();
    auto grouped = std::make_shared<LabelledLight>();
    for (const auto &light : {low, high, grouped})
        light->set.byKey.insert(QStringLiteral("chan"), plainShape());
    f.layer(0).addObject(low);
    // The grouped light has a "chan" label too, yet the expected list leaves it out: lights inside
    // a group are not searched.
    f.layer(0).addObject(std::make_shared<FakeGroupShape>(QVShapeList{grouped}));
    f.layer(1).addObject(high);
    // Hiding the top layer changes nothing: its label is still listed, and first.
    f.layer(1).setShow(false);
    QVShapeList labels;
    f.manager->addTextFieldsToList(labels, QStringLiteral("chan"));
    EXPECT_EQ(labels, (QVShapeList{high->set.byKey.value("chan"), low->set.byKey.value("chan")}));
    labels.clear();
    f.manager->addTextFieldsToList(labels, QStringLiteral("use"));
    EXPECT_TRUE(labels.isEmpty());
}
