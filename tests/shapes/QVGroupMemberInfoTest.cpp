// Guards what a group passes to its members for the inspector and for information labels:
// common property values, label requests by key, label locations with their undo bracket,
// focus and in-place editing.
#include "GroupFakes.h"

#include <gtest/gtest.h>

namespace
{

using ShapeList = QVGroup::ShapeList;

// The inspector's property: the first reply is the value, a differing one marks several.
class Property : public QVShapeSelectionProperty
{
public:
    QString propertyKey;
    QVariant value;
    bool multiple = false;
    // Counts how many shapes were asked, which the value alone cannot show.
    int replies = 0;

    explicit Property(const QString &key) : propertyKey(key) {}
    QString key() const override { return propertyKey; }
    QVariant object() const override { return value; }
    void setObject(const QVariant &v) override { value = v; }
    void replyWithObject(const QVariant &v) override
    {
        ++replies;
        // An invalid variant stands for no reply so far, so the first reply becomes the value.
        // Later equal replies change nothing, and a differing one sets the flag while the first
        // value stays.
        if (!value.isValid())
            value = v;
        else if (value != v)
            multiple = true;
    }
    bool hasMultipleValues() const override { return multiple; }
    std::shared_ptr<QVShapeSelectionProperty> copyProperty() const override
    {
        // The copy starts with the replies gathered so far and counts on by itself.
        return std::make_shared<Property>(*this);
    }
};

class EditingView : public FakeView
{
public:
    // Only records the last field it was given and does not own it.
    QVShape *editingField = nullptr;
    void setEditingField(QVShape *field) override { editingField = field; }
};

// An editable shape, as text members are.
class EditableShape : public QVShape
{
public:
    // Lets a test tell that the member itself was started, and not just the group.
    int started = 0;
    bool isEditable() const override { return true; }
    void startEditingInQVView(QVShapeView *, const QPointF &) override { ++started; }
};

std::shared_ptr<FakeLight> labelledLight(const QRectF &rect, const Color &color)
{
    auto light = makeAt<FakeLight>(rect);
    // A colour under "chan" is what makes this light count as labelled in these tests. A light
    // made without it is passed over.
    light->labelColors["chan"] = color;
    return light;
}

} // namespace

TEST(QVGroupMemberInfoTest, SelectionPropertyShowsCommonValueOrSeveral)
{
    auto a = makeRect(QRectF(0, 0, 10, 10)), b = makeRect(QRectF(20, 0, 10, 10));
    auto c = makeRect(QRectF(40, 0, 10, 10));
    auto group = makeGroup({a, b, c});

    Property same("st_color");
    group->getSelectionProperty(same);
    EXPECT_FALSE(same.multiple);
    EXPECT_EQ(same.value, a->getObjectForKey("st_color"));

    b->setStrokeColor(Color::colorWithDeviceRed(1, 0, 0));
    Property differing("st_color");
    group->getSelectionProperty(differing);
    EXPECT_TRUE(differing.multiple);
    // Member a supplies the value and b differs, so the walk ends after two of the three replies.
    EXPECT_EQ(differing.replies, 2); // the third member is not asked once values differ

    // The group's own angle, not its members'.
    group->setRotation(90);
    Property rotation("rotate");
    group->getSelectionProperty(rotation);
    // The members were turned by 90 along with the group and would give the same value. Only the
    // single reply shows that the group answered for itself.
    EXPECT_EQ(rotation.replies, 1);
    EXPECT_DOUBLE_EQ(rotation.value.toDouble(), 90);

    // From here on the questions go to b alone, so its different colour no longer counts as
    // several values.
    group->setDirectSelection(b.get());
    Property direct("st_color");
    group->getSelectionProperty(direct);
    EXPECT_EQ(direct.replies, 1);
    EXPECT_EQ(direct.value, b->getObjectForKey("st_color"));
}

TEST(QVGroupMemberInfoTest, LabelRequestsGoToMembersWithLabelsAtAnyDepth)
{
    auto red = labelledLight(QRectF(0, 0, 1, 1), Color::colorWithDeviceRed(1, 0, 0));
    auto blue = labelledLight(QRectF(5, 0, 1, 1), Color::colorWithDeviceRed(0, 0, 1));
    auto unlabelled = makeAt<FakeLight>(QRectF(9, 0, 1, 1));
    auto rect = makeRect(QRectF(0, 0, 10, 10));
    auto inner = makeGroup({blue});
    auto group = makeGroup({rect, unlabelled, red, inner});

    QList<std::shared_ptr<QVShape>> fields;
    group->addInfoFieldForKey("chan", fields);
    // The rectangle and the light without a colour add nothing, and the nested group adds its
    // light at its own place in the order.
    EXPECT_EQ(fields, (QList<std::shared_ptr<QVShape>>{red, blue}));
    // The first labelled member decides the colour. For a key that no member has a colour for, the
    // reply is empty.
    EXPECT_EQ(group->strokeColorForKey("chan"), Color::colorWithDeviceRed(1, 0, 0));
    EXPECT_EQ(group->strokeColorForKey("unit"), std::nullopt);

    // Unlike reading, which stops at the first labelled member, changing a colour has to reach all
    // of them, nested ones included.
    group->changeStrokeColor(Color::colorWithDeviceRed(0, 1, 0), "chan");
    EXPECT_EQ(red->labelColors["chan"], Color::colorWithDeviceRed(0, 1, 0));
    EXPECT_EQ(blue->labelColors["chan"], Color::colorWithDeviceRed(0, 1, 0));

    // With a special object only its label is gathered.
    group->setSpecialObject(inner);
    // Fields are added to whatever the list already holds, so it is emptied before the second
    // request.
    fields.clear();
    group->addInfoFieldForKey("chan", fields);
    EXPECT_EQ(fields, (QList<std::shared_ptr<QVShape>>{blue}));

    // Field-style outlines are rebuilt through each light's label set, nested ones included.
    group->createPathsForFieldStyles();
    EXPECT_EQ(red->labels.pathsCreated, 1);
    EXPECT_EQ(blue->labels.pathsCreated, 1);
    EXPECT_EQ(group->channelStringForKey("intensity"), "");
}

TEST(QVGroupMemberInfoTest, LabelLocationsChangeSelectedMemberAndUndoTogetherWithBounds)
{
    FakeLayer layer;
    auto light = labelledLight(QRectF(0, 0, 10, 10), Color::colorWithDeviceRed(1, 0, 0));
    auto other = labelledLight(QRectF(20, 0, 10, 10), Color::colorWithDeviceRed(1, 0, 0));
    auto group = makeGroup({light, other});
    layer.addObject(group);
    const QRectF before = group->bounds();
    // The steps left by inserting the group are dropped, so the single undo below can only take
    // back the paste.
    layer.undo.removeAllActions();

    group->setDirectSelection(light.get());
    // The member's new size and the group's new bounds are gathered into one step. Without the
    // grouping, one undo might restore only one of the two.
    layer.undo.beginUndoGrouping();
    group->pasteInfoLocationsFrom({{"size", QSizeF(50, 50)}});
    layer.undo.endUndoGrouping();
    EXPECT_EQ(light->calls, QStringList{"paste"});
    EXPECT_TRUE(other->calls.isEmpty());
    // The light now spans 0 to 50 and covers the other one, so the width is 50 plus 1 on each
    // side.
    EXPECT_EQ(group->bounds().width(), 52);

    layer.undo.undo();
    EXPECT_EQ(light->size(), QSizeF(10, 10));
    EXPECT_EQ(group->bounds(), before);

    // Outside direct selection every member with labels takes it, and nothing else does.
    group->setDirectSelection(nullptr);
    group->setDefaultInfoLocationForKey("chan");
    group->pasteInfoLocationForKey("unit", {});
    // The "unit" request reaches this light although its only label colour is under "chan".
    // Members are chosen for having labels at all, not for the key asked about.
    EXPECT_EQ(other->calls, (QStringList{"default chan", "paste unit"}));

    // A group without labelled members registers nothing.
    auto plain = makeGroup({makeRect(QRectF(0, 0, 5, 5))});
    layer.addObject(plain);
    // Inserting the group may register steps too. They are removed so that canUndo() speaks only
    // for the reset.
    layer.undo.removeAllActions();
    plain->resetDefaultInfoLocations();
    EXPECT_FALSE(layer.undo.canUndo());
}

TEST(QVGroupMemberInfoTest, FocusGoesOnlyToTheDirectlySelectedLight)
{
    auto light = makeAt<FakeLight>(QRectF(0, 0, 1, 1));
    light->focus = {{"foc_x", 12}};
    auto rect = makeRect(QRectF(5, 5, 1, 1));
    auto group = makeGroup({light, rect});

    QVariantMap record;
    group->copyFocusInfoTo(record);
    EXPECT_TRUE(record.isEmpty());
    // Without direct selection neither reading nor writing reaches the light, so it keeps its
    // value of 12.
    group->setFocusInfoWith({{"foc_x", 3}});
    EXPECT_EQ(light->focus.value("foc_x"), 12);

    group->setDirectSelection(light.get());
    group->copyFocusInfoTo(record);
    EXPECT_EQ(record.value("foc_x"), 12);
    // The second argument travels with the values, and the fake light keeps it under "how" so that
    // the test can see it arrive.
    group->setFocusDeltaWith({{"foc_x", 4}}, 3);
    EXPECT_EQ(light->focus.value("how"), 3);

    group->setDirectSelection(rect.get()); // a member without a focus is left alone
    group->setFocusInfoWith({{"foc_x", 9}});
    // Still the 4 from the change before, which shows that the 9 did not go to the light while the
    // rectangle was selected.
    EXPECT_EQ(light->focus.value("foc_x"), 4);
}

TEST(QVGroupMemberInfoTest, EditingAMemberMakesTheGroupTheViewsEditingField)
{
    EditingView view;
    auto text = makeAt<EditableShape>(QRectF(0, 0, 20, 10));
    auto group = makeGroup({makeRect(QRectF(40, 0, 10, 10)), text});
    group->startEditingInQVView(&view, QPointF(50, 50)); // nothing editable there
    EXPECT_EQ(view.editingField, nullptr);

    group->startEditingInQVView(&view, QPointF(5, 5));
    EXPECT_EQ(text->started, 1);
    // The view is given the group rather than the text member, and the group finds the member
    // again through its special object.
    EXPECT_EQ(view.editingField, group.get());
    EXPECT_EQ(group->specialObject(), text.get());
    // Editing and direct selection both use the special object, so a special object alone does not
    // mean direct selection. Code that treats them alike would go wrong here.
    EXPECT_FALSE(group->hasDirectSelection());
    EXPECT_TRUE(group->isEditing());
}
