// Guards selecting with undo: one undo step per command, one "selectionChange" per document after
// the event, undo restoring the former order, bounds widened to whole points, labels moving with
// their selected owner once, and a fan-out that survives an object leaving or throwing.
#include "canvas/QVSelectionManager.h"
#include "canvas/QVSelectionViewHost.h"
#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "foundation/ZQSystemLog.h"
#include "inspector/QVSelectionInfoProperty.h"
#include "inspector/QVSelectionProperty.h"
#include "platform/Color.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "shapes/QVGroup.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVShape.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

class FakeHost : public QVSelectionViewHost
{
public:
    QList<std::shared_ptr<QVShape>> objects;
    QVLayer *layer = nullptr;
    bool solo = false;
    int scrolls = 0;
    QVShapeSectionLayer *section = nullptr;
    QList<std::shared_ptr<QVShape>> selectableObjects() const override { return objects; }
    bool isSectionView() const override { return section != nullptr; }
    void scrollToSelection() override { ++scrolls; }
    QVLayer *currentLayer() const override { return layer; }
    void setSoloSelection(bool on) override { solo = on; }
    // Just the address matters: it serves as the identity of the window, and the value is not
    // read.
    int windowTag = 0;
    const void *window() const override { return &windowTag; }
};

// A shape whose information change throws, or takes another shape out of its layer.
class FakeShape : public QVShape
{
public:
    bool throws = false;
    // Holding a shared pointer keeps the removed shape alive, so its counters can still be read
    // after it has left the layer.
    std::shared_ptr<QVShape> removes;
    int infoChanges = 0;
    mutable int handlesDrawn = 0;
    int drawn = 0;
    // The answer given for whatever rectangle is asked, so a test decides directly which shapes
    // count as visible.
    bool inRect = true;
    bool shouldDrawInRect(const QRectF &, QVShapeView *) const override { return inRect; }
    void draw(QPainter &) override { ++drawn; }
    void drawSelectionIndicationForView(QPainter &, QVShapeView *) override { ++handlesDrawn; }
    QVariant reply; // what it answers for the key "k"; none: no answer
    void getSelectionProperty(QVShapeSelectionProperty &property) const override
    {
        if (property.key() == QStringLiteral("k"))
            property.replyWithObject(reply);
        else
            QVShape::getSelectionProperty(property);
    }
    // Throwing comes first, so a failing shape is neither counted nor moved. The removal comes
    // before the shape's own change, while the manager is still walking the selection. A shape
    // that is already out of its layer gives a null cast and is left alone.
    void setWithInfoProperty(const QVShapeSelectionProperty &property) override
    {
        if (throws)
            throw std::runtime_error("fake failure");
        if (removes)
            if (auto *layer = dynamic_cast<QVLayer *>(removes->layer()))
                layer->removeObject(removes);
        ++infoChanges;
        setLocation(location() + QPointF(1, 0)); // registers its own undo
    }
};

class QVSelectionManagerSelectingTest : public ::testing::Test
{
protected:
    std::unique_ptr<QVDocument> doc;
    QList<std::shared_ptr<FakeShape>> shapes;
    FakeHost host;
    // Keyed by the object of the notification, which is the document's address, so changes of
    // several documents stay apart.
    QHash<const void *, int> changes;
    ObserverToken observer{};

    void SetUp() override
    {
        // Registered before the document is made, because selection() dereferences the document's
        // manager without a check.
        QVSelectionManager::registerWithDocuments();
        doc = std::make_unique<QVDocument>();
        for (int i = 0; i < 3; ++i) {
            auto shape = std::make_shared<FakeShape>();
            shape->init();
            doc->currentLayer()->addObject(shape);
            shape->setSize(QSizeF(10, 10));
            shapes.append(shape);
            host.objects.append(shape);
        }
        host.layer = doc->currentLayer();
        selection().setCurrentView(&host);
        // The order counts: the idle run closes the step of the setup, the undo stack is then
        // emptied, and the observer comes last, so a test starts with nothing to undo and no
        // changes counted.
        RunLoop::runUntilIdle();
        doc->undoManager()->removeAllActions();
        observer = NotificationCenter::defaultCenter().addObserverForName(
            QVDocumentSelection::SelectionChangeNotification, nullptr,
            [this](const Notification &note) { ++changes[note.object]; });
    }
    // The callback holds a pointer to this fixture, so it must not outlive it.
    void TearDown() override { NotificationCenter::defaultCenter().removeObserver(observer); }

    QVSelectionManager &selection() { return *QVSelectionManager::selectionManagerOf(*doc); }
    // Gives plain pointers in selection order, so that comparing two lists checks the order as
    // well as the members.
    QList<QVShape *> members()
    {
        QList<QVShape *> list;
        for (const auto &object : selection().selection())
            list.append(object.get());
        return list;
    }
    // Finishes the event: the undo step closes and queued notifications go out.
    int settle()
    {
        changes.clear();
        RunLoop::runUntilIdle();
        return changes.value(doc.get());
    }
};

} // namespace

TEST_F(QVSelectionManagerSelectingTest, SelectAllIsOneStepAndUndoPostsNothing)
{
    selection().selectAll();
    // The repeated call finds everything selected already; together the two must still give one
    // notification and one undo step.
    selection().selectAll();
    EXPECT_EQ(settle(), 1);
    EXPECT_EQ(members(), (QList<QVShape *>{shapes[0].get(), shapes[1].get(), shapes[2].get()}));

    doc->undoManager()->undo();
    EXPECT_TRUE(members().isEmpty());
    EXPECT_FALSE(doc->undoManager()->canUndo()) << "one step";
    // Undoing a pure selection change stays silent, unlike undoing a change to the shapes, which
    // the tests of properties expect to announce once.
    EXPECT_EQ(settle(), 0);
    doc->undoManager()->redo();
    EXPECT_EQ(members().size(), 3);
    EXPECT_EQ(settle(), 0);

    // Without a view, nothing is selected.
    selection().resetSelection();
    selection().setCurrentView(nullptr);
    selection().selectAll();
    EXPECT_TRUE(members().isEmpty());
}

TEST_F(QVSelectionManagerSelectingTest, TwoDocumentsEachGetOneChange)
{
    QVDocument other;
    // The calls alternate between the documents, so merging just neighbouring notifications would
    // count two for the other document.
    QVSelectionManager::selectionManagerOf(other)->selectionChange();
    selection().selectionChange();
    QVSelectionManager::selectionManagerOf(other)->selectionChange();
    settle();
    EXPECT_EQ(changes.value(doc.get()), 1);
    EXPECT_EQ(changes.value(&other), 1);
}

TEST_F(QVSelectionManagerSelectingTest, DeselectAllQuietlyAndUndoRestoresTheOrder)
{
    // Selected out of layer order on purpose: an undo that rebuilt the list from the layer would
    // give 0, 1, 2 and fail.
    for (const int i : {2, 0, 1})
        selection().selectObject(shapes[i]);
    settle();
    const auto before = members();
    selection().deselectAllSendChange(false);
    EXPECT_EQ(settle(), 0);
    EXPECT_TRUE(members().isEmpty());
    doc->undoManager()->undo();
    EXPECT_EQ(members(), before);
    // The membership lookup is checked apart from the list, since undo has to bring back both.
    EXPECT_TRUE(selection().objectIsSelected(shapes[1].get()));
}

TEST_F(QVSelectionManagerSelectingTest, SetSelectionAndTheLiveMarquee)
{
    selection().selectObject(shapes[0]);
    settle();
    // The second mention of shapes[1] is dropped and the first keeps its place, while shapes[0]
    // leaves because the selection is replaced and not extended.
    selection().setSelection({shapes[1], shapes[2], shapes[1]});
    EXPECT_EQ(members(), (QList<QVShape *>{shapes[1].get(), shapes[2].get()})) << "no duplicates";
    EXPECT_EQ(settle(), 1);
    doc->undoManager()->undo();
    EXPECT_EQ(members(), QList<QVShape *>{shapes[0].get()});
    doc->undoManager()->redo();
    EXPECT_EQ(members().size(), 2);

    // The marquee registers nothing.
    doc->undoManager()->removeAllActions();
    // Starting from 1, 2 the first call appends 0, the repeated one changes nothing, and the last
    // takes 1 out, which leaves 2, 0.
    selection().setObjectSelection(shapes[0], true);
    selection().setObjectSelection(shapes[0], true);
    selection().setObjectSelection(shapes[1], false);
    EXPECT_EQ(members(), (QList<QVShape *>{shapes[2].get(), shapes[0].get()}));
    EXPECT_FALSE(doc->undoManager()->canUndo());

    // Toggling registers a step, unlike the marquee calls above, so this undo has just the toggle
    // to take back.
    selection().toggleSelectionOfObject(shapes[2]);
    EXPECT_FALSE(selection().objectIsSelected(shapes[2].get()));
    doc->undoManager()->undo();
    EXPECT_TRUE(selection().objectIsSelected(shapes[2].get()));
}

TEST_F(QVSelectionManagerSelectingTest, BoundsAreWholePoints)
{
    struct Case {
        QList<QRectF> rects;
        QRectF bounds;
    };
    // An empty selection gives a null rectangle and a single shape its own bounds, fractions
    // included. Two shapes are united from (0.5, 0.5) to (25.7, 10.7) and then widened outwards:
    // down to 0, 0 and up to 26, 11.
    for (const Case &c : {Case{{}, QRectF()}, Case{{QRectF(0.5, 0.5, 10.2, 10.2)}, QRectF(0.5, 0.5, 10.2, 10.2)},
                          Case{{QRectF(0.5, 0.5, 10.2, 10.2), QRectF(20.7, 1.25, 5, 5)}, QRectF(0, 0, 26, 11)}}) {
        selection().resetSelection();
        for (qsizetype i = 0; i < c.rects.size(); ++i) {
            shapes[i]->setLocation(c.rects[i].topLeft());
            shapes[i]->setSize(c.rects[i].size());
            selection().selectObject(shapes[i]);
        }
        const QRectF bounds = selection().boundsOfSelection();
        EXPECT_EQ(bounds, c.bounds) << c.rects.size();
        EXPECT_EQ(bounds.topLeft(), c.bounds.topLeft()) << c.rects.size();
    }
}

TEST_F(QVSelectionManagerSelectingTest, InformationFanOutSurvivesLeavingAndThrowing)
{
    const auto property = QVSelectionInfoProperty::propertyWith(QStringLiteral("x"), QStringLiteral("use"), false);
    selection().selectArray({shapes[0], shapes[1], shapes[2]});
    settle();
    doc->undoManager()->removeAllActions();
    // Taken before the first fan-out. Each successful pass moves the shape by 1 in x, so the
    // offset from here tells how many passes are in effect.
    const QPointF at0 = shapes[0]->location();

    // The first takes the second out of its layer: the walk skips it and goes on.
    ASSERT_EQ(members(), (QList<QVShape *>{shapes[0].get(), shapes[1].get(), shapes[2].get()}));
    shapes[0]->removes = shapes[1];
    selection().setWithInfoProperty(*property);
    // It was selected when the walk began but had left its layer before its turn, so it must not
    // be called.
    EXPECT_EQ(shapes[1]->infoChanges, 0);
    EXPECT_EQ(shapes[2]->infoChanges, 1);
    shapes[0]->removes = nullptr;
    settle();
    doc->undoManager()->removeAllActions();

    // The last throws: logged, earlier changes kept and undone as one step.
    shapes[2]->throws = true;
    QStringList logged;
    // The sink writes into a local list, so it is taken out again right after the call that should
    // log.
    zqSetSystemLogSink([&logged](const QString &line) { logged.append(line); });
    selection().setWithInfoProperty(*property);
    zqSetSystemLogSink({});
    EXPECT_EQ(logged, QStringList{QStringLiteral("fake failure")});
    EXPECT_EQ(shapes[0]->infoChanges, 2);
    EXPECT_EQ(shapes[0]->location(), at0 + QPointF(2, 0));
    EXPECT_EQ(settle(), 1);
    doc->undoManager()->undo();
    // Undo takes back the second pass alone, because the step of the first was cleared; that
    // leaves the shape 1 beyond its starting place, not 0 or 2.
    EXPECT_EQ(shapes[0]->location(), at0 + QPointF(1, 0));
    EXPECT_FALSE(doc->undoManager()->canUndo()) << "one step";
    EXPECT_EQ(settle(), 1) << "undo resynchronises once";
}

TEST_F(QVSelectionManagerSelectingTest, SelectNextStepsThroughTheLayerAndIntoGroups)
{
    struct Case {
        int from; // -1: nothing selected
        qint64 offset;
        int expected;
    };
    // With nothing selected the step counts as if from index 0: 1 leads to index 1, and -1 wraps
    // round to 2. From index 2 a step forward wraps to 0.
    for (const Case &c : {Case{-1, 1, 1}, Case{-1, -1, 2}, Case{2, 1, 0}, Case{1, -1, 0}}) {
        selection().resetSelection();
        if (c.from >= 0)
            selection().selectObject(shapes[c.from]);
        selection().selectNextObjectWithOffset(c.offset);
        EXPECT_EQ(members(), QList<QVShape *>{shapes[c.expected].get()}) << c.from << c.offset;
    }

    // A group whose direct selection is its first member steps to its second.
    auto first = std::make_shared<QVShape>(), second = std::make_shared<QVShape>();
    first->init();
    second->init();
    auto group = QVGroup::groupWithArray({first, second}, doc->currentLayer());
    doc->currentLayer()->addObject(group);
    selection().resetSelection();
    selection().selectObject(group);
    group->setDirectSelection(first.get());
    selection().selectNextObjectWithOffset(1);
    // The group itself stays the one selected object; the step moves its direct selection from one
    // member to the other.
    EXPECT_EQ(members(), QList<QVShape *>{group.get()});
    EXPECT_TRUE(group->hasDirectSelection());
    EXPECT_EQ(group->specialObject(), second.get());

    // Deselecting a group clears its direct selection.
    selection().deselectObject(group);
    EXPECT_FALSE(group->hasDirectSelection());
}

TEST_F(QVSelectionManagerSelectingTest, ChangesTurnSoloOff)
{
    host.solo = true;
    selection().selectArray({shapes[0]});
    EXPECT_FALSE(host.solo);
}

TEST_F(QVSelectionManagerSelectingTest, MakeKeyFrontUsesTheRememberedWindowOnce)
{
    QList<const void *> windows;
    const auto keyFront = NotificationCenter::defaultCenter().addObserverForName(
        QVDocumentSelection::MakeKeyFrontNotification, nullptr,
        [&windows](const Notification &note) { windows.append(note.object); });
    // Any unique address can act as a window here, so a local variable is enough.
    int inspector = 0;
    selection().setWindowToRestoreToKey(&inspector);
    selection().notifyWindowShouldBecomeKeyAndFront();
    selection().notifyWindowShouldBecomeKeyAndFront();
    selection().setWindowToRestoreToKey(&inspector);
    // Closing the remembered window must make the manager forget it, so the third request falls
    // back to the view's window, as the second did once the memory was used up.
    selection().windowWasClosed(&inspector);
    selection().notifyWindowShouldBecomeKeyAndFront();
    NotificationCenter::defaultCenter().removeObserver(keyFront);
    EXPECT_EQ(windows, (QList<const void *>{&inspector, host.window(), host.window()}));
}

TEST_F(QVSelectionManagerSelectingTest, StrokeColourOfThreeShapesUndoesAsOneStep)
{
    const QString key = QVShape::StrokeColorProperty;
    selection().selectArray({shapes[0], shapes[1], shapes[2]});
    settle();
    doc->undoManager()->removeAllActions();
    const QVariant old = selection().getSelectionPropertyForKey(key)->object();
    const QVariant red = QVariant::fromValue(Color::colorWithCalibratedRed(1, 0, 0));
    selection().setSelectionPropertyObject(red, key);
    EXPECT_EQ(settle(), 1);
    // If the colour had not changed, the comparisons after undo would pass without proving
    // anything, so the test stops here.
    ASSERT_NE(selection().getSelectionPropertyForKey(key)->object(), old);

    QVariant seen;
    // Reads the property at the moment the notification arrives, which shows that listeners are
    // told after the shapes have their restored values, not before.
    const auto reader = NotificationCenter::defaultCenter().addObserverForName(
        QVDocumentSelection::SelectionChangeNotification, nullptr,
        [&](const Notification &) { seen = selection().getSelectionPropertyForKey(key)->object(); });
    doc->undoManager()->undo();
    EXPECT_EQ(settle(), 1);
    EXPECT_FALSE(doc->undoManager()->canUndo()) << "one step";
    EXPECT_EQ(seen, old);
    for (const auto &shape : shapes)
        EXPECT_EQ(shape->getObjectForKey(key), old);
    doc->undoManager()->redo();
    EXPECT_EQ(settle(), 1);
    EXPECT_NE(seen, old);
    NotificationCenter::defaultCenter().removeObserver(reader);
}

TEST_F(QVSelectionManagerSelectingTest, GatheringTellsResponsesAndDifferences)
{
    struct Case {
        QList<QVariant> replies;
        bool response, noResponse, multiple;
        QVariant value;
    };
    const QVariant a(QStringLiteral("a")), b(QStringLiteral("b"));
    // Two equal replies and a silent shape give both a response and a missing one, but a single
    // value. Differing replies set the multiple flag and still hand back a value. A silent shape
    // alone leaves the value invalid.
    for (const Case &c : {Case{{a, a, QVariant()}, true, true, false, a}, Case{{a, b, a}, true, false, true, a},
                          Case{{QVariant()}, false, true, false, QVariant()}}) {
        selection().resetSelection();
        for (qsizetype i = 0; i < c.replies.size(); ++i) {
            shapes[i]->reply = c.replies[i];
            selection().selectObject(shapes[i]);
        }
        const auto property = selection().getSelectionPropertyForKey(QStringLiteral("k"));
        EXPECT_EQ(property->key(), QStringLiteral("k"));
        EXPECT_EQ(property->hasResponse(), c.response) << c.replies.size();
        EXPECT_EQ(property->hasNoResponse(), c.noResponse) << c.replies.size();
        EXPECT_EQ(property->hasMultipleValues(), c.multiple) << c.replies.size();
        EXPECT_EQ(property->object(), c.value);
    }
    // With no objects there is nobody to ask, and the property comes back without even the
    // requested key.
    selection().resetSelection();
    EXPECT_TRUE(selection().getSelectionPropertyForKey(QStringLiteral("k"))->key().isEmpty());
}

TEST_F(QVSelectionManagerSelectingTest, SelectingOneObjectBringsItsLayerForwardAndScrolls)
{
    QVLayerManager &layers = *doc->layerManager();
    layers.addNewLayer();
    const qint64 otherIndex = layers.layers().size() - 1;
    QVLayer *other = layers.layerAtIndex(otherIndex);
    other->setShow(false);
    auto shape = std::make_shared<FakeShape>();
    shape->init();
    other->addObject(shape);
    layers.setIndexOfCurrentLayer(0);
    settle();

    // A plain view switches to the layer of the object, the last one, while a section view leaves
    // the current layer at 0. Selecting, scrolling once and announcing once are expected in both.
    struct Case {
        bool section;
        qint64 currentAfter;
    } const cases[] = {{false, otherIndex}, {true, 0}};
    for (const Case &c : cases) {
        // The previous round may have moved the current layer and left the shape selected, so both
        // are put back before the command runs.
        layers.setIndexOfCurrentLayer(0);
        selection().resetSelection();
        host.scrolls = 0;
        host.section = c.section ? layers.frontSectionLayer() : nullptr;
        selection().selectIndividualObject(shape);
        host.section = nullptr;
        EXPECT_EQ(layers.indexOfCurrentLayer(), c.currentAfter) << c.section;
        if (!c.section) {
            EXPECT_TRUE(other->show()) << "a hidden layer is shown";
        }
        EXPECT_EQ(members(), QList<QVShape *>{shape.get()});
        EXPECT_EQ(host.scrolls, 1);
        EXPECT_EQ(settle(), 1);
    }
}

TEST_F(QVSelectionManagerSelectingTest, ConnectedLinesReplaceTheSelection)
{
    const auto line = [this](QPointF a, QPointF b) {
        auto made = std::make_shared<QVLineShape>();
        made->init();
        made->setStart(a);
        made->setEnd(b);
        doc->currentLayer()->addObject(made);
        return made;
    };
    // The three lines form a chain: ab and bc meet at (10, 0), bc and cd at (10, 10). Starting
    // from the middle one, the search has to go in both directions. The fourth line shares no
    // point with them.
    auto ab = line({0, 0}, {10, 0});
    auto bc = line({10, 0}, {10, 10});
    auto cd = line({10, 10}, {0, 10});
    auto apart = line({100, 100}, {110, 100});
    settle();
    selection().selectObject(bc);
    selection().selectObject(shapes[0]); // not a line: it leaves
    settle();
    selection().selectConnectedLines();
    auto chosen = members();
    // The order in which connected lines are found is not part of the rule, so both lists are
    // sorted by address before comparing.
    std::sort(chosen.begin(), chosen.end());
    QList<QVShape *> expected{ab.get(), bc.get(), cd.get()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(chosen, expected);
    EXPECT_FALSE(selection().objectIsSelected(apart.get()));
    EXPECT_EQ(settle(), 1);
    doc->undoManager()->undo();
    EXPECT_EQ(members(), (QList<QVShape *>{bc.get(), shapes[0].get()}));
}

TEST_F(QVSelectionManagerSelectingTest, DrawingAsksEachMemberForTheRect)
{
    shapes[0]->inRect = false;
    selection().selectArray({shapes[0], shapes[1]});
    QImage image(20, 20, QImage::Format_ARGB32);
    QPainter painter(&image);
    selection().drawSelectionInRect(painter, QRectF(0, 0, 20, 20), nullptr);
    EXPECT_EQ(shapes[0]->handlesDrawn, 0);
    EXPECT_EQ(shapes[1]->handlesDrawn, 1);
    // Drawing the selection gives handles without the object. The second call draws the object and
    // its handles too, so the handle count ends at 2 while the object is drawn once.
    EXPECT_EQ(shapes[1]->drawn, 0);
    selection().drawSelectionObjectsInRect(painter, QRectF(0, 0, 20, 20), nullptr);
    EXPECT_EQ(shapes[0]->drawn, 0);
    EXPECT_EQ(shapes[1]->drawn, 1);
    EXPECT_EQ(shapes[1]->handlesDrawn, 2);
}

TEST_F(QVSelectionManagerSelectingTest, StackingCopyMatchesTheShapesOwnOrder)
{
    // Objects over two layers and inside a group, selected out of order.
    QVLayerManager &layers = *doc->layerManager();
    layers.addNewLayer();
    QVLayer *top = layers.layerAtIndex(layers.layers().size() - 1);
    QList<std::shared_ptr<QVShape>> all(shapes.begin(), shapes.end());
    for (int i = 0; i < 3; ++i) {
        auto shape = std::make_shared<FakeShape>();
        shape->init();
        top->addObject(shape);
        all.append(shape);
    }
    auto inner = std::make_shared<FakeShape>();
    inner->init();
    auto sibling = std::make_shared<FakeShape>();
    sibling->init();
    auto group = QVGroup::groupWithArray({inner, sibling}, doc->currentLayer());
    // Inserted at index 1, the group lies between the first and second shapes, so its place in the
    // stacking differs from its place at the end of the list all.
    doc->currentLayer()->insertObject(group, 1);
    all.append(group);
    QList<std::shared_ptr<QVShape>> scrambled{all[4], group, all[0], all[5], all[2], all[3], all[1]};
    selection().selectArray(scrambled);

    // The expected order comes from comparing the shapes pair by pair with zOrderLess, so the copy
    // has to agree with that rule however it gets its result.
    QList<std::shared_ptr<QVShape>> expected = scrambled;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto &a, const auto &b) { return QVShape::zOrderLess(a.get(), b.get()); });
    EXPECT_EQ(selection().copyOfSelection(), expected);
    // Pins the direction as well: the bottom shape of the lower layer comes first.
    EXPECT_EQ(selection().copyOfSelection().first(), all[0]);
}
