// Guards groups through the canvas's commands: a group made by the Group command, of each kind
// of member, on an unflipped and a flipped page, keeps its outline on its members after every
// step, its undo and its redo, and a turned text within is drawn inside its own outline.
#include "ClipboardStandIns.h"
#include "text/EditingView.h"

#include "canvas/QVSelectionManager.h"
#include "document/QVDocumentWorldSpace.h"
#include "inspector/QVSelectionInfoProperty.h"
#include "shapes/QVGroup.h"
#include "text/QVTextfield.h"

#include <QMimeData>

#include <cmath>
#include <functional>

namespace
{

// Builds groups on a test plot, runs canvas commands on them and compares the outline a group
// holds, bounds(), with a fresh fit of its members, boundsFromObjects(). One suite takes a single
// group through a table of steps, so a step starts from the geometry its predecessors left;
// another types into a grouped text and counts the undos; a third flips the page under ungrouped
// turned objects. The tests let the run loop go idle between a command and its undo, except where
// ending and undoing within one turn is the point.
enum class Member { PlainShape, TurnedText, LabelledPosition, NestedGroup };

// Gives the kind's part of a test instance's name, such as "TurnedText" in
// "TurnedTextOnFlippedPage". GoogleTest wants these names unique and made of letters, digits and
// underscores, so a new kind needs a case of its own here.
const char *nameOf(Member member)
{
    switch (member) {
    case Member::PlainShape:
        return "PlainShape";
    case Member::TurnedText:
        return "TurnedText";
    case Member::LabelledPosition:
        return "LabelledPosition";
    case Member::NestedGroup:
        return "NestedGroup";
    }
    // Reached only by a value outside the enumeration, since its four kinds return above.
    return "";
}

// Every group at any depth within the object.
void collectGroups(const std::shared_ptr<QVShape> &object, QList<QVGroup *> &groups)
{
    // The cast gives null for an empty pointer as well as for another kind of shape, and the
    // recursion ends there.
    auto *group = dynamic_cast<QVGroup *>(object.get());
    if (!group)
        return;
    // An outer group goes into the list before its inner ones. The pointers are raw, so the list
    // is good only while something else still holds the objects.
    groups << group;
    for (const auto &member : group->objects())
        collectGroups(member, groups);
}

// Gathers the texts depth first in the order of the members, so the front of the list is the first
// text met. A shape that is neither text nor group ends the search: a text that is not among some
// group's objects is found only when it is the object passed in.
void collectTexts(const std::shared_ptr<QVShape> &object, QList<QVTextfield *> &texts)
{
    if (auto *text = dynamic_cast<QVTextfield *>(object.get()))
        texts << text;
    else if (auto *group = dynamic_cast<QVGroup *>(object.get()))
        for (const auto &member : group->objects())
            collectTexts(member, texts);
}

// Serves the failure messages. QString::arg prints about six significant digits here, so two
// rectangles that near() tells apart by a tiny fraction can read the same.
QString rectText(const QRectF &r)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Allows each coordinate a difference below 0.000001, enough for rounding in the arithmetic: 150
// and 150.0000005 agree, 150 and 150.001 do not.
bool near(const QPointF &a, const QPointF &b)
{
    return std::abs(a.x() - b.x()) < 1e-6 && std::abs(a.y() - b.y()) < 1e-6;
}

// Compares two opposite corners, so an error in the position shows as well as one in the size.
bool near(const QRectF &a, const QRectF &b)
{
    return near(a.topLeft(), b.topLeft()) && near(a.bottomRight(), b.bottomRight());
}

// A plot whose page is flipped where the parameter's second value says so.
template <class Param>
class FlippablePageTest : public PasteFixture, public ::testing::WithParamInterface<Param>
{
protected:
    void SetUp() override
    {
        PasteFixture::SetUp();
        // The base class depends on the template parameter, so GetParam() is found only through
        // this->. Param must be a tuple with a bool in second place; the first value is left to
        // the derived suite, a Member in one and an alignment in the other.
        if (std::get<1>(this->GetParam()))
            document->setFlip(true, true);
        // The tests count on settle() to leave nothing to undo, so that the flip made here is not
        // what a later undo takes back.
        settle();
    }
};

// Holds the builders for the member kinds and the checks the steps share. A test instance gets one
// kind and one page.
class GroupStepsTest : public FlippablePageTest<std::tuple<Member, bool>>
{
protected:

    // The shape joins the plot's layer, and the pointer returned names that same object, so it can
    // be handed to select() and grouped.
    std::shared_ptr<QVShape> rectangle(const QRectF &r, double stroke = 1)
    {
        auto shape = std::make_shared<QVShape>();
        shape->init();
        layer()->addObject(shape);
        shape->setLocation(r.topLeft());
        shape->setSize(r.size());
        shape->setStrokeWidth(stroke);
        return shape;
    }

    // The turn comes last, on a box that already has its text and place, so the outline and the
    // draw point both have to follow it.
    std::shared_ptr<QVTextfield> turnedText(const QPointF &at, double degrees)
    {
        auto text = std::make_shared<QVTextfield>();
        text->init();
        layer()->addObject(text);
        text->setText(QStringLiteral("Turned text"));
        text->setLocation(at);
        text->setRotation(degrees);
        return text;
    }

    // The objects of the member kind, beside a rectangle that every group holds.
    QList<std::shared_ptr<QVShape>> membersOf(Member member)
    {
        // Kept in the fixture because a later step drags this very shape by its handle. Its right
        // edge falls at 470.5 and its lower at 210.25, so an outline in whole points has something
        // to round.
        anchor = rectangle(QRectF(420, 180, 50.5, 30.25), 2);
        QList<std::shared_ptr<QVShape>> made{anchor};
        switch (member) {
        case Member::PlainShape:
            made << rectangle(QRectF(100.25, 120.5, 80, 40), 3);
            break;
        case Member::TurnedText:
            made << turnedText(QPointF(150, 150), 30);
            break;
        case Member::LabelledPosition: {
            // The pipe and both instruments become members in their own right, which makes four
            // with the anchor. The instruments stand at 180 and 300, within the pipe's 100 to 380.
            auto pipe = newPosition(QStringLiteral("LX1"), QPointF(100, 300), QPointF(380, 300));
            made << pipe;
            for (double x : {180.0, 300.0}) {
                auto light = lightOn(pipe.get(), QPointF(x, 300));
                // The channel is the x position as text, "180" or "300", so the two labels differ.
                light->setInfo(QString::number(int(x)), QStringLiteral("chan"));
                light->addInfoTextFieldForKey(QStringLiteral("chan"));
                made << light;
            }
            break;
        }
        case Member::NestedGroup: {
            select({rectangle(QRectF(100, 100, 60, 30)), turnedText(QPointF(120, 160), 45)});
            // The inner group is made by the same command as the outer one, which leaves it as the
            // last selected object. The anchor is not selected here and so stays beside it, to be
            // grouped with it later.
            selection().group();
            made << selection().lastSelectedObject();
            break;
        }
        }
        return made;
    }

    // Every group of the plot, at any depth, agrees with a full refit of its members, and every turned text
    // within is drawn from the point its own outline gives.
    void expectWhole(const char *when)
    {
        SCOPED_TRACE(when);
        // Takes the objects of all layers, not only the fixture's own, because one step pastes its
        // copy into a second layer.
        QList<QVShapeRef> objects;
        for (const auto &each : document->layerManager()->layers())
            objects << each->objects();
        for (const auto &object : objects) {
            QList<QVGroup *> groups;
            collectGroups(object, groups);
            // Inner groups are compared on their own too, so a failure prints the rectangles of
            // the very group that is off.
            for (QVGroup *group : groups)
                EXPECT_TRUE(near(group->bounds(), group->boundsFromObjects()))
                    << "outline " << rectText(group->bounds()).toStdString() << ", members "
                    << rectText(group->boundsFromObjects()).toStdString();
            QList<QVTextfield *> texts;
            collectTexts(object, texts);
            for (QVTextfield *text : texts) {
                // A text that stands directly in a layer comes back from collectTexts() as the
                // object itself. It has no group as container, and is left out.
                if (!dynamic_cast<QVGroup *>(text->container()))
                    continue;
                // Read before findDrawPoint() is asked, so the comparison uses the point that
                // drawing would have used at this moment.
                const QPointF drawn = text->drawPoint();
                EXPECT_TRUE(near(drawn, text->findDrawPoint()))
                    << "drawn from (" << drawn.x() << ", " << drawn.y() << "), outline gives ("
                    << text->findDrawPoint().x() << ", " << text->findDrawPoint().y() << ")";
            }
        }
    }

    // A paste moves the members whole. Group bounds, and an instrument's joined with its
    // labels, are whole points rounded outward, so after a fractional move a copy may measure a
    // point more or less than its source; never more than that.
    static void expectSameSizes(const QVShape &source, const QVShape &copy)
    {
        // A width of 50.5 shows why one point is allowed: starting at 0.25 it ends at 50.75 and
        // covers 0 to 51, starting at 0.75 it ends at 51.25 and covers 0 to 52.
        const QSizeF a = source.allBounds().size(), b = copy.allBounds().size();
        EXPECT_LE(std::abs(a.width() - b.width()), 1) << source.className().toStdString();
        EXPECT_LE(std::abs(a.height() - b.height()), 1) << source.className().toStdString();
        const auto *from = dynamic_cast<const QVGroup *>(&source);
        const auto *to = dynamic_cast<const QVGroup *>(&copy);
        if (!from || !to)
            return;
        // Guards the indexing below. A failed ASSERT returns from this call only, so the
        // comparison of the enclosing groups goes on.
        ASSERT_EQ(from->objects().size(), to->objects().size());
        for (size_t i = 0; i < from->objects().size(); ++i)
            expectSameSizes(*from->objects()[i], *to->objects()[i]);
    }

    // Null when the last selected object is not a group. It gives the new group after the Group
    // command and the copy after a paste, as both leave their result selected.
    std::shared_ptr<QVGroup> selectedGroup()
    {
        return std::dynamic_pointer_cast<QVGroup>(selection().lastSelectedObject());
    }

    // The rectangle every group holds beside the member kind.
    std::shared_ptr<QVShape> anchor;
};

// One row of the table of steps. The test calls perform with the group selected, then checks the
// outline after the step, its undo and its redo; undone and redone run after the outline check of
// their stage. Their empty defaults let the loop call them without asking whether a row has set
// them.
struct Step {
    const char *name;
    std::function<void(const std::shared_ptr<QVGroup> &)> perform;
    // False for a step that only some kinds of member take (in-place editing takes a text).
    bool everyKind = true;
    // What the undo and the redo give back besides the outline on the members.
    std::function<void()> undone = [] {};
    std::function<void()> redone = [] {};
};

} // namespace

TEST_P(GroupStepsTest, TheOutlineStaysOnTheMembersThroughEveryStepItsUndoAndItsRedo)
{
    const Member member = std::get<0>(GetParam());
    const QList<std::shared_ptr<QVShape>> members = membersOf(member);
    // Settled after the members are made, so that the undo below takes back the grouping and not
    // the building of the members, nor the inner group of the nested kind.
    settle();
    select(members);
    selection().group();
    std::shared_ptr<QVGroup> group = selectedGroup();
    ASSERT_TRUE(group);
    expectWhole("grouped");
    // Lets the grouping's turn end before the undo, so that it stands as a finished step.
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    ASSERT_TRUE(undo()->redo());
    expectWhole("grouping redone");

    // The member typed into in place: its text and box before the edit, and its box after.
    struct {
        // Stays null when the group has no text to type into, and the checks after undo and redo
        // then return at once. The step's lambdas hold this struct by reference, so it has to
        // outlive the table.
        QVTextfield *member = nullptr;
        std::optional<QString> text;
        QRectF before, after;
    } typed;
    // Moves and stretches unevenly, so that an exchange of the axes would show: a box at (20, 30)
    // of 100 x 40 becomes one at (10, 35) of 150 x 30.
    const auto resized = [](const QRectF &b) {
        return QRectF(b.x() - 10, b.y() + 5, b.width() * 1.5, b.height() * 0.75);
    };
    // The order matters. The steps work on the same group, and each redo leaves its change in
    // place for the next row.
    const Step steps[] = {
        {"move", [this](auto &) { selection().offsetSelectionByX(37.5, -21.25, nullptr); }},
        {"nudge", [this](auto &) { selection().nudgeByX(1, -1, nullptr); }},
        {"nudge of one member",
         [this](const std::shared_ptr<QVGroup> &g) {
             // The direct selection points the nudge at one member inside the selected group. It
             // is cleared again, since the following steps are meant for the whole group.
             g->setDirectSelection(g->objects().back().get());
             selection().nudgeByX(2, 3, nullptr);
             g->setDirectSelection(nullptr);
         }},
        {"drag of one member's handle",
         [this](const std::shared_ptr<QVGroup> &g) {
             g->setDirectSelection(anchor.get());
             // Its upper edge, far past every other member.
             const QPointF handle = anchor->handlePoint(5);
             g->mouseDown(handle, nullptr);
             // Both drags are measured from the point first pressed, not from the previous event:
             // 350, then 700, and the release repeats 700, so the handle travels 700 in all.
             g->mouseDragged(handle + QPointF(0, 350), false, nullptr);
             g->mouseDragged(handle + QPointF(0, 700), false, nullptr);
             g->mouseUp(handle + QPointF(0, 700));
             g->setDirectSelection(nullptr);
         }},
        {"turn 30",
         [this](const std::shared_ptr<QVGroup> &g) {
             // The property takes an angle, not a turn, so the present rotation is added. If the
             // group stands at 30 after this step, the next one asks for 120.
             selection().setSelectionPropertyObject(g->rotation() + 30, QVShape::RotateKey);
         }},
        {"turn 90",
         [this](const std::shared_ptr<QVGroup> &g) {
             selection().setSelectionPropertyObject(g->rotation() + 90, QVShape::RotateKey);
         }},
        {"resize",
         [this](const std::shared_ptr<QVGroup> &g) {
             // The width goes in as the ruler's text, the form in which this property is set: a
             // group 200 wide asks for the text of 280.
             const QString width = document->world()->rulerStringFromFloat(g->bounds().width() * 1.4);
             selection().setSelectionPropertyObject(width, QVShape::WidthProperty);
         }},
        {"scale",
         [this, &resized](const std::shared_ptr<QVGroup> &g) {
             // The group's own bounds serve as the enclosing rectangle, so the group is to fill
             // the target rectangle exactly as resized() gives it.
             selection().scaleBoundsFromEnclosingRect(g->bounds(), resized(g->bounds()));
         }},
        {"scale with the fonts",
         [this, &resized](const std::shared_ptr<QVGroup> &g) {
             selection().scaleObjectsFromEnclosingRect(g->bounds(), resized(g->bounds()));
         }},
        {"mirror", [this](auto &) { selection().flipObjectsHorizontally(true); }},
        {"mirror top to bottom", [this](auto &) { selection().flipObjectsHorizontally(false); }},
        {"page flip", [this](auto &) { document->setFlip(!document->world()->flip(), true); }},
        {"font of one member",
         [](const std::shared_ptr<QVGroup> &g) {
             g->setDirectSelection(g->objects().back().get());
             QFont large(QStringLiteral("DejaVu Sans"));
             large.setPointSizeF(40);
             g->changeFont(large);
             g->setDirectSelection(nullptr);
         }},
        {"labels take the plot's label font",
         [this](const std::shared_ptr<QVGroup> &g) {
             // An instrument first in the layer gives the font of its channel label.
             auto light = newLight("S26");
             light->setInfo(QStringLiteral("9"), QStringLiteral("chan"));
             light->addInfoTextFieldForKey(QStringLiteral("chan"));
             QFont large(QStringLiteral("DejaVu Sans"));
             large.setPointSizeF(30);
             light->changeFont(large, QStringLiteral("chan"));
             // The instrument was made after the group's members, so it is taken out and put back
             // at index 0, ahead of them. Otherwise a label within the group could be the first of
             // its key.
             layer()->removeObject(light);
             layer()->insertObject(light, 0);
             g->checkFontAndFieldStyles();
         }},
        {"an information field from the inspector",
         [this](auto &) {
             // The value is far longer than "180" or "300", so a label that shows it needs a wider
             // box.
             selection().setWithInfoProperty(*QVSelectionInfoProperty::propertyWith(
                 QStringLiteral("A channel of many words"), QStringLiteral("chan"), true));
         }},
        {"text typed in place",
         [this, &typed](const std::shared_ptr<QVGroup> &g) {
             QList<QVTextfield *> texts;
             collectTexts(g, texts);
             // With nothing typed there is nothing to undo, and the loop below then passes over
             // the undo and redo of this step.
             if (texts.isEmpty())
                 return;
             typed.member = texts.front();
             typed.text = typed.member->text();
             typed.before = QRectF(typed.member->location(), typed.member->size());
             // The flip is read from the document, not from the test's parameter, because the page
             // flip step above has turned the page since.
             EditingView editing(document->world()->flip());
             g->startEditingInQVView(&editing, typed.member->bounds().center());
             // A failure here leaves only this lambda; the loop still runs its checks on the step.
             ASSERT_TRUE(editing.editor);
             // As the editor reports typing: the member follows at once, not only when the
             // editing ends.
             editing.type(QStringLiteral("A far longer text than the one it replaces"));
             g->endEditingInQVView(&editing);
             EXPECT_EQ(typed.member->text().value_or(QString()),
                       QStringLiteral("A far longer text than the one it replaces"));
             typed.after = QRectF(typed.member->location(), typed.member->size());
             EXPECT_GT(typed.after.width(), typed.before.width()) << "the box grew to the text";
         },
         false,
         // The member's box comes back exactly: the click target and what the outline fits.
         [&typed] {
             if (!typed.member)
                 return;
             EXPECT_EQ(typed.member->text(), typed.text);
             const QRectF box(typed.member->location(), typed.member->size());
             EXPECT_EQ(box, typed.before) << rectText(box).toStdString() << ", before the edit "
                                          << rectText(typed.before).toStdString();
         },
         [&typed] {
             if (!typed.member)
                 return;
             const QRectF box(typed.member->location(), typed.member->size());
             EXPECT_EQ(box, typed.after)
                 << rectText(box).toStdString() << ", typed " << rectText(typed.after).toStdString();
         }},
        {"paste",
         [this](const std::shared_ptr<QVGroup> &g) {
             // The caller owns the copied data, hence the unique_ptr, which keeps it alive through
             // the paste.
             const std::unique_ptr<QMimeData> copied(selection().copyDataForSelection());
             view.anchor.reset();
             selection().paste(copied.get());
             expectSameSizes(*g, *selectedGroup());
         }},
        {"paste into another layer",
         [this](auto &) {
             const std::unique_ptr<QMimeData> copied(selection().copyDataForSelection());
             view.anchor.reset();
             auto other = std::make_shared<QVLayer>();
             document->layerManager()->addLayer(other);
             // The view's layer decides where the paste lands. It is put back right after, so that
             // the view does not go on pointing at the added layer.
             view.layer = other.get();
             selection().paste(copied.get());
             view.layer = layer();
         }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Selected afresh for each row, since a paste leaves its copy selected instead of the
        // group.
        select({group});
        settle();
        step.perform(group);
        // Checked before the run loop turns: the outline has to be right at once, not only after
        // deferred work.
        expectWhole("done");
        RunLoop::runUntilIdle();
        // Only a step not meant for every kind may leave nothing to undo. For the others an empty
        // history is a failure of the next line.
        if (!step.everyKind && !undo()->canUndo())
            continue;
        // A single undo is asked for, so a command that registers as two steps fails here or in
        // the checks that follow.
        ASSERT_TRUE(undo()->undo());
        expectWhole("undone");
        step.undone();
        ASSERT_TRUE(undo()->redo());
        expectWhole("redone");
        step.redone();
    }
}

// Four kinds on two pages make eight instances.
INSTANTIATE_TEST_SUITE_P(MemberKindsOnBothPages, GroupStepsTest,
                         ::testing::Combine(::testing::Values(Member::PlainShape, Member::TurnedText,
                                                              Member::LabelledPosition, Member::NestedGroup),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<Member, bool>> &info) {
                             return std::string(nameOf(std::get<0>(info.param))) +
                                    (std::get<1>(info.param) ? "OnFlippedPage" : "OnUnflippedPage");
                         });

namespace
{
// Adds nothing to PasteFixture; it gives the test below a suite name of its own.
class LoneTurnedShapesTest : public PasteFixture
{
};
} // namespace

// Outside a group too: a page flip undone or redone moves the objects back before the page
// turns, and still a turned outline, and the point a turned text is drawn from, are the page's.
TEST_F(LoneTurnedShapesTest, APageFlipUndoneAndRedoneLeavesTurnedOutlinesAndTextsOnThePage)
{
    auto box = std::make_shared<QVShape>();
    box->init();
    layer()->addObject(box);
    box->setLocation(QPointF(100, 120));
    box->setSize(QSizeF(80, 40));
    box->setRotation(30);
    auto text = std::make_shared<QVTextfield>();
    text->init();
    layer()->addObject(text);
    text->setText(QStringLiteral("Turned text"));
    text->setLocation(QPointF(300, 200));
    text->setRotation(30);
    settle();

    const auto expectOnPage = [&](const char *when) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(box->path());
        // Copied before createPath() replaces the path, so that the outline as drawn can be
        // compared with one built anew for the page as it now stands.
        const QRectF drawn = box->path()->bounds();
        box->createPath();
        EXPECT_TRUE(near(drawn, box->path()->bounds()))
            << "outline " << rectText(drawn).toStdString() << ", the page's "
            << rectText(box->path()->bounds()).toStdString();
        EXPECT_TRUE(near(text->drawPoint(), text->findDrawPoint()));
    };
    // Each round ends with its flip redone, so the second one turns the page the other way and
    // both directions are covered.
    for (int round = 0; round < 2; ++round) {
        document->setFlip(!document->world()->flip(), true);
        RunLoop::runUntilIdle();
        expectOnPage("flipped");
        ASSERT_TRUE(undo()->undo());
        expectOnPage("undone");
        ASSERT_TRUE(undo()->redo());
        expectOnPage("redone");
    }
}

namespace
{
// A left, centred or right-aligned "Short" grouped with a line, on an unflipped and a flipped
// page.
class GroupTypingTest : public FlippablePageTest<std::tuple<qint64, bool>>
{
protected:
    // "Short" in the parameter's alignment, grouped with a line below it.
    std::pair<std::shared_ptr<QVGroup>, std::shared_ptr<QVTextfield>> shortTextGroupedWithALine()
    {
        auto text = std::make_shared<QVTextfield>();
        text->initForAlgorithm();
        text->setDrawFill(false);
        layer()->addObject(text);
        text->setAlignment(std::get<0>(GetParam()));
        text->setText(QStringLiteral("Short"));
        text->setLocation(QPointF(100, 100));
        // Fitted once alignment, text and place are set, so the box starts as narrow as "Short"
        // and typing has to widen it.
        text->sizeToFit();
        auto line = std::make_shared<QVShape>();
        line->init();
        layer()->addObject(line);
        line->setLocation(QPointF(100, 140));
        line->setSize(QSizeF(30, 4));
        settle();
        select({text, line});
        selection().group();
        auto group = std::dynamic_pointer_cast<QVGroup>(selection().lastSelectedObject());
        // Ends the grouping's turn, so that it stays a step apart from the typing that follows.
        RunLoop::runUntilIdle();
        return {group, text};
    }

    // The member serves the message only; the check itself is on the group.
    void expectOnMembers(const QVGroup &group, const QVTextfield &member, const char *when)
    {
        EXPECT_TRUE(near(group.bounds(), group.boundsFromObjects()))
            << when << ": outline " << rectText(group.bounds()).toStdString() << ", members "
            << rectText(group.boundsFromObjects()).toStdString() << ", text "
            << member.text().value_or(QString()).toStdString();
    }
};
} // namespace

// Typing in a member registers its steps one per key (or as one), and each undo and redo of
// them leaves the group's outline on its members: back to the short text's, and the grown one
// again.
TEST_P(GroupTypingTest, EveryUndoAndRedoOfTypingInAMemberLeavesTheOutlineOnTheMembers)
{
    const QString longer = QStringLiteral("Short and a good deal more text");
    for (const bool keyByKey : {true, false}) {
        SCOPED_TRACE(keyByKey ? "key by key" : "as one change");
        const auto [group, text] = shortTextGroupedWithALine();
        ASSERT_TRUE(group);
        const QRectF before = group->bounds();

        EditingView editing(document->world()->flip());
        group->startEditingInQVView(&editing, text->bounds().center());
        ASSERT_TRUE(editing.editor);
        RunLoop::runUntilIdle();
        if (keyByKey) {
            // The first five letters are there already, so the first key gives "Short " with six.
            // The full text has 31 characters, which makes 26 keys.
            for (qsizetype n = 6; n <= longer.size(); ++n) {
                editing.type(longer.left(n));
                // The idle loop after each key is what keeps the keys apart as undo steps.
                RunLoop::runUntilIdle();
            }
        } else {
            editing.type(longer);
            RunLoop::runUntilIdle();
        }
        editing.endEditing();
        RunLoop::runUntilIdle();
        ASSERT_EQ(text->text(), longer);
        const QRectF grown = group->bounds();
        ASSERT_GT(grown.width(), before.width() + 100);
        expectOnMembers(*group, *text, "typed");

        int steps = 0;
        // Stops at the text, not at the end of the history, because the grouping lies below the
        // typing and must not be undone.
        while (text->text() != QStringLiteral("Short")) {
            ASSERT_TRUE(undo()->undo());
            ++steps;
            expectOnMembers(*group, *text, "undone");
        }
        // Compares two truths: key by key must take more than two undos, typing as one change two
        // at most.
        EXPECT_EQ(steps > 2, keyByKey) << steps << " steps";
        EXPECT_TRUE(near(group->bounds(), before))
            << rectText(group->bounds()).toStdString() << ", before " << rectText(before).toStdString();
        while (undo()->canRedo()) {
            ASSERT_TRUE(undo()->redo());
            expectOnMembers(*group, *text, "redone");
        }
        EXPECT_EQ(text->text(), longer);
        EXPECT_TRUE(near(group->bounds(), grown))
            << rectText(group->bounds()).toStdString() << ", typed " << rectText(grown).toStdString();
        // The next round builds its text and line in the same place, so the group and its history
        // go first.
        layer()->removeObject(group);
        undo()->removeAllActions();
    }
}

// Edit > Undo while typing ends the typing within its own turn: the end leaves no step of its
// own, so that one undo takes the typing back.
TEST_P(GroupTypingTest, AnUndoThatEndsTheTypingTakesTheTypingBack)
{
    const auto [group, text] = shortTextGroupedWithALine();
    ASSERT_TRUE(group);
    EditingView editing(document->world()->flip());
    group->startEditingInQVView(&editing, text->bounds().center());
    ASSERT_TRUE(editing.editor);
    RunLoop::runUntilIdle();
    editing.type(QStringLiteral("Short and more"));
    RunLoop::runUntilIdle();
    editing.endEditing();
    // No turn of the run loop lies between the end of the typing and this undo; that is the case
    // under test.
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(text->text(), QStringLiteral("Short"));
    expectOnMembers(*group, *text, "undone");
}

INSTANTIATE_TEST_SUITE_P(AlignmentsOnBothPages, GroupTypingTest,
                         ::testing::Combine(::testing::Values(QVTextfield::AlignLeft, QVTextfield::AlignCenter,
                                                              QVTextfield::AlignRight),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<qint64, bool>> &info) {
                             const qint64 alignment = std::get<0>(info.param);
                             // A value that is neither left nor right is named "Centre", which
                             // fits because only three alignments are passed in.
                             return std::string(alignment == QVTextfield::AlignLeft    ? "Left"
                                                : alignment == QVTextfield::AlignRight ? "Right"
                                                                                       : "Centre") +
                                    (std::get<1>(info.param) ? "OnFlippedPage" : "OnUnflippedPage");
                         });
