// The layer manager keeps at least one layer, always leaves a current layer after a removal,
// and reads back what it writes in both plot formats.

#include "LayerFakes.h"

#include "document/QVSectionLayer.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "shapes/QVShapeFactory.h"

#include <gtest/gtest.h>

namespace
{
// The inner text lands ahead of the three layer elements, so a test can put a currlay there or
// pass an empty string to leave the element out altogether. The layers are a, b and c from bottom
// to top, at indices 0 to 2.
QString layersXML(const QString &inner)
{
    return QStringLiteral("<layers>%1<layer><name>a</name></layer><layer><name>b</name></layer>"
                          "<layer><name>c</name></layer></layers>")
        .arg(inner);
}
} // namespace

TEST(QVLayerManagerTest, NewManagerHasOneCurrentUntitledLayerAndBothSections)
{
    auto manager = QVLayerManager::layerManager();
    EXPECT_EQ(layerNames(*manager), QStringList{"untitled"});
    EXPECT_EQ(manager->currentLayer(), manager->layerAtIndex(0));
    ASSERT_TRUE(manager->frontSectionLayer());
    ASSERT_TRUE(manager->sideSectionLayer());
    EXPECT_TRUE(manager->frontSectionLayer()->isFront());
    EXPECT_FALSE(manager->sideSectionLayer()->isFront());
    // Having both section layers does not make one of them current: a new manager starts with an
    // ordinary layer current and no section layer chosen.
    EXPECT_FALSE(manager->currentSectionLayer());
}

TEST(QVLayerManagerTest, RemovingTheOnlyLayerDoesNothing)
{
    LayerFixture f;
    // The recorder is created after the fixture, so notifications posted while the fixture was
    // being set up are not counted. A refused removal has to be silent: the list keeps its layer,
    // nothing goes on the undo stack and no change is announced.
    NotificationRecorder changes(QVLayerManager::LayerChangeNotification);
    f.manager->removeLayer(f.layerRef(0));
    EXPECT_EQ(f.manager->layers().size(), 1);
    EXPECT_FALSE(f.document.undo.canUndo());
    EXPECT_EQ(changes.count(), 0);
}

// The expected index refers to the shortened list. Removing layer 0 while 2 is current gives 1,
// because the same layer has slid down. Removing the current top looks downward for a shown layer:
// with layer 1 hidden the answer is 0. When the remaining layers are all hidden, the nearest one,
// 1, still becomes current, so a removal does not end at -1.
TEST(QVLayerManagerTest, RemovalKeepsACurrentLayer)
{
    struct Case {
        const char *what;
        qint64 current, removed;
        QList<bool> shown;
        qint64 expected;
    } cases[] = {
        {"current bottom of three", 0, 0, {true, true, true}, 0},
        {"current top", 2, 2, {true, true, true}, 1},
        {"current top, one below hidden", 2, 2, {true, false, true}, 0},
        {"below the current", 2, 0, {true, true, true}, 1},
        {"current top, every other hidden", 2, 2, {false, false, true}, 1},
    };
    for (const Case &c : cases) {
        LayerFixture f({"a", "b", "c"});
        // The current layer is chosen before the show flags are set, because
        // setIndexOfCurrentLayer depends on that flag: according to its second argument it either
        // shows a hidden layer or passes over it.
        f.manager->setIndexOfCurrentLayer(c.current);
        for (qsizetype i = 0; i < 3; ++i)
            f.layer(i).setShow(c.shown.at(i));
        // This reference keeps the layer alive while it is out of the list, so that its pointer
        // can still be looked up after the undo.
        QVLayerRef removed = f.layerRef(c.removed);
        f.manager->removeLayer(removed);
        EXPECT_EQ(f.manager->indexOfCurrentLayer(), c.expected) << c.what;
        EXPECT_TRUE(f.manager->currentLayer()) << c.what;

        // Undo has to put back the same layer object at the index it came from, not an equal copy
        // and not simply on top.
        ASSERT_TRUE(f.document.undo.undo()) << c.what;
        EXPECT_EQ(f.manager->indexOfLayer(removed.get()), c.removed) << c.what;
    }
}

TEST(QVLayerManagerTest, FormerMiddleLayerBecomesCurrentAtBottom)
{
    LayerFixture f({"a", "b", "c"});
    f.manager->setIndexOfCurrentLayer(0);
    f.manager->removeLayer(f.layerRef(0));
    EXPECT_EQ(f.manager->currentLayer()->name(), QStringLiteral("b"));
    // The index stays 0 while the layer behind it changes from a to b. Code that remembers the
    // current layer by index alone would not notice this, which is why both the name and the index
    // are checked.
    EXPECT_EQ(f.manager->indexOfCurrentLayer(), 0);
}

TEST(QVLayerManagerTest, AddingAndCurrentLayerRules)
{
    LayerFixture f({"a", "b"});
    auto hidden = std::make_shared<QVLayer>();
    hidden->setShow(false);
    // The new layer goes on top, at index 2, and adding would make it current. Because it is
    // hidden, the choice moves down to b at index 1.
    f.manager->addLayer(hidden);
    EXPECT_EQ(f.manager->indexOfCurrentLayer(), 1); // nearest shown below
    // Adding a layer that is already held is ignored: the size stays 3, so one layer cannot stand
    // at two indices.
    f.manager->addLayer(hidden);
    EXPECT_EQ(f.manager->layers().size(), 3);

    // With true as the second argument the hidden layer is shown so that it can be current. With
    // false the flag is left alone and a shown layer is looked for instead. Once all three are
    // hidden there is none, and the manager ends with index -1 and a null current layer.
    f.manager->setIndexOfCurrentLayer(2, true);
    EXPECT_TRUE(hidden->show());
    for (const QVLayerRef &layer : f.manager->layers())
        layer->setShow(false);
    f.manager->setIndexOfCurrentLayer(2, false);
    EXPECT_EQ(f.manager->indexOfCurrentLayer(), -1);
    EXPECT_EQ(f.manager->currentLayer(), nullptr);
}

TEST(QVLayerManagerTest, NextLayerWrapsToTheEnds)
{
    LayerFixture f({"a", "b", "c"});
    struct Case {
        qint64 from;
        qint32 offset;
        const char *expected;
    } cases[] = {{2, 1, "a"}, {0, -1, "c"}, {2, 3, "a"}, {0, 1, "b"}, {-1, 1, "a"}};
    for (const Case &c : cases)
        EXPECT_EQ(f.manager->nextLayerAfter(f.manager->layerAtIndex(c.from), c.offset)->name(),
                  QString::fromLatin1(c.expected))
            << c.from << " " << c.offset;
}

TEST(QVLayerManagerTest, LookupsByTitleAndLayerAnswerTheSameNotFound)
{
    // Two layers share the title a, so the lookup has to settle on one: the lowest wins, and both
    // title lookups must agree on it.
    LayerFixture f({"a", "b", "a"});
    EXPECT_EQ(f.manager->indexOfLayerWithTitle(QStringLiteral("a")), 0);
    EXPECT_EQ(f.manager->layerWithTitle(QStringLiteral("a")), f.manager->layerAtIndex(0));
    // This layer is never added to the manager. Looking it up goes by identity and must give
    // NotFound, the same value a missing title gives, so callers need just one test for absence.
    QVLayer stranger;
    EXPECT_EQ(f.manager->indexOfLayerWithTitle(QStringLiteral("z")), NotFound);
    EXPECT_EQ(f.manager->indexOfLayer(&stranger), NotFound);
    EXPECT_EQ(f.manager->layerWithTitle(QStringLiteral("z")), nullptr);
}

TEST(QVLayerManagerTest, StoredCurrentLayerOutOfRangeMeansTop)
{
    struct Case {
        const char *currlay;
        bool topHidden;
        // An index beyond the list, a negative one and a missing element choose the top layer, 2.
        // Text that is no number reads as 0 and so chooses the bottom layer, not the top. In the
        // last case 5 first becomes 2, but that layer is hidden, so the choice moves down to 1.
        qint64 expected;
    } cases[] = {{"<currlay>5</currlay>", false, 2},
                 {"<currlay>-1</currlay>", false, 2},
                 {"<currlay>1</currlay>", false, 1},
                 {"<currlay>x</currlay>", false, 0},
                 {"", false, 2},
                 {"<currlay>5</currlay>", true, 1}};
    for (const Case &c : cases) {
        QString text = layersXML(QString::fromLatin1(c.currlay));
        // Only c gets a show element; a and b go without one and are therefore shown.
        if (c.topHidden)
            text.replace(QStringLiteral("<name>c</name>"), QStringLiteral("<name>c</name><show>n</show>"));
        FakeLayerDocument document;
        auto manager = QVLayerManager::layerManagerWithXMLRoot(parseXML(text), &document);
        EXPECT_EQ(layerNames(*manager), (QStringList{"a", "b", "c"})) << c.currlay;
        EXPECT_EQ(manager->indexOfCurrentLayer(), c.expected) << c.currlay;
        // Loading with a document also hands the manager to that document, so the caller need not
        // do it.
        EXPECT_EQ(document.manager, manager);
    }
}

TEST(QVLayerManagerTest, XMLRoundTripsByteForByte)
{
    const QString text = QStringLiteral(
        "<layers><currlay>1</currlay><layer><name>Set</name><show>y</show><selectable>n</selectable></layer>"
        "<layer><name>Lights</name><show>n</show><dim>y</dim><selectable>y</selectable></layer>"
        "<sidesect><layer><front>n</front><reverse>y</reverse><grid>n</grid><snap>y</snap><rulers>n</rulers>"
        "<names>y</names><tornOff>n</tornOff><zoom>2.000000</zoom><origin_x>20.000000</origin_x>"
        "<origin_y>10.000000</origin_y><originit>y</originit><ssize_w>1000.000000</ssize_w>"
        "<ssize_h>400.000000</ssize_h><osx_dict>YWJj</osx_dict></layer></sidesect><frontsect><layer>"
        "<front>y</front><reverse>n</reverse><grid>n</grid><snap>n</snap><rulers>n</rulers><names>y</names>"
        "<tornOff>n</tornOff><zoom>1.000000</zoom><origin_x>0.000000</origin_x><origin_y>0.000000</origin_y>"
        "<originit>n</originit><ssize_w>0.000000</ssize_w><ssize_h>0.000000</ssize_h></layer></frontsect></"
        "layers>");
    // The comparison is between the first written form and the form written after reading that one
    // back. The input itself is not compared, since writing changes it: the current index drops
    // from 1 to 0 and the platform state is replaced.
    const QString written =
        QVLayerManager::layerManagerWithXMLRoot(parseXML(text), nullptr)->xmlObject()->xmlString();
    auto again = QVLayerManager::layerManagerWithXMLRoot(ZQXMLObject::rootWithString(written), nullptr);
    EXPECT_EQ(again->xmlObject()->xmlString(), written);
    EXPECT_EQ(again->indexOfCurrentLayer(), 0); // layer 1 is hidden
    QVSectionLayer *side = again->sideSectionLayer();
    EXPECT_TRUE(side->isReversed());
    // The vertical origin of 10 takes y from 50 to 60. The layer is reversed, so x is mirrored
    // rather than shifted, and the numbers fit 1000 / 2 - (100 + 20) = 380. The next check takes
    // the same pair backwards, so the two conversions have to be changed together.
    EXPECT_EQ(side->convertPoint(QPointF(100, 50)), QPointF(380, 60));
    EXPECT_EQ(side->reverseConvertPoint(QPointF(380, 60)), QPointF(100, 50));
    // Another program's platform state does not decode: the sheet writes its own instead.
    EXPECT_FALSE(written.contains(QStringLiteral("YWJj")));
    // The input had platform state in the side section alone, yet both sections are written with
    // it, hence two.
    EXPECT_EQ(written.count(QStringLiteral("<osx_dict>")), 2);
}

TEST(QVLayerManagerTest, MalformedXMLReadsAsDefaults)
{
    // The inputs are an empty list, a currlay too large for 64 bits, sections with a zoom of 0,
    // text that breaks off inside an element, and no text at all. None may leave the manager
    // without a layer, so an untitled one is supplied and made current.
    const char *texts[] = {"<layers></layers>", "<layers><currlay>99999999999999999999</currlay></layers>",
                           "<layers><sidesect><zoom>0</zoom></sidesect><frontsect><layer><zoom>0</zoom>"
                           "<origin_y>5</origin_y></layer></frontsect></layers>",
                           "<layers><currlay>0", ""};
    for (const char *text : texts) {
        auto manager = QVLayerManager::layerManagerWithXMLRoot(parseXML(QString::fromLatin1(text)), nullptr);
        EXPECT_EQ(layerNames(*manager), QStringList{"untitled"}) << text;
        EXPECT_TRUE(manager->currentLayer()) << text;
        // A stored zoom of 0 must not survive, as scaling by it could not be undone; it becomes 1.
        // The origin_y of 5, stored without an origin_x or originit, is not taken over either, and
        // the origin stays at (0, 0).
        EXPECT_EQ(manager->frontSectionLayer()->viewSettings()->zoom(), 1);
        EXPECT_EQ(manager->frontSectionLayer()->origin(), QPointF(0, 0));
    }
}

TEST(QVLayerManagerTest, ArchiveRoundTripWithItsKeys)
{
    // Both registrations precede the decoding, which has to turn class names in the archive back
    // into shapes, layers and the manager.
    QVShapeFactory::registerShapeClasses();
    QVLayerManager::registerArchiveClasses();
    LayerFixture f({"a", "b", "c"});
    f.manager->setIndexOfCurrentLayer(1);
    f.layer(2).addObject(plainShape({1, 1, 2, 2}));
    f.manager->frontSectionLayer()->setOrigin(QPointF(3, 4));

    KeyedArchiver coder;
    f.manager->encodeWithCoder(coder);
    const auto data = coder.encodedData();
    ASSERT_TRUE(data);
    KeyedUnarchiver reader(*data, QVLayerManager::archiveAllowList());
    // These key names are part of the stored format. Renaming one in both the encoder and the
    // decoder would still pass a round trip, so they are checked by name. The manager encodes
    // straight into the coder, which puts its keys at the top level, where the reader can see
    // them.
    for (const char *key : {"lays", "currlay", "sidesect", "frontsect"})
        EXPECT_TRUE(reader.containsValueForKey(QString::fromLatin1(key))) << key;
    QVLayerManager back;
    ASSERT_TRUE(back.initWithCoder(reader)) << reader.errorString().toStdString();
    EXPECT_EQ(layerNames(back), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(back.indexOfCurrentLayer(), 1);
    EXPECT_EQ(back.layerAtIndex(2)->objects().size(), 1);
    EXPECT_EQ(back.frontSectionLayer()->origin(), QPointF(3, 4));
    EXPECT_TRUE(back.frontSectionLayer()->isFront());
    EXPECT_FALSE(back.sideSectionLayer()->isFront());

    // Encoding the decoded manager again must give identical bytes. This catches values that the
    // checks above do not name, and any ordering that would vary from one run to the next.
    KeyedArchiver again;
    back.encodeWithCoder(again);
    EXPECT_EQ(again.encodedData(), data);
}

TEST(QVLayerManagerTest, DamagedArchivesFailCleanly)
{
    QVLayerManager::registerArchiveClasses();
    auto manager = QVLayerManager::layerManager();
    const auto good = KeyedArchiver::archivedData(ArchivableRef(manager));
    ASSERT_TRUE(good);
    // Half an archive, bytes that are no archive and no bytes at all must each yield no object and
    // a message that is not empty.
    const QByteArray inputs[] = {good->left(good->size() / 2), QByteArray("garbage"), QByteArray()};
    for (const QByteArray &input : inputs) {
        QString error;
        EXPECT_FALSE(KeyedUnarchiver::unarchivedObjectOfClass<QVLayerManager>(
            input, QVLayerManager::archiveAllowList(), &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // A shape where a layer belongs.
    QVariantList lays{archivableVariant(plainShape())};
    // Unlike the inputs above, this archive is whole; it is the content that is wrong.
    // initWithCoder must report failure by returning false rather than accept a shape as a layer.
    KeyedArchiver coder;
    coder.encodeObject(QVariant(lays), QStringLiteral("lays"));
    KeyedUnarchiver reader(*coder.encodedData(), QVLayerManager::archiveAllowList());
    QVLayerManager back;
    EXPECT_FALSE(back.initWithCoder(reader));
}

namespace
{
// Notes the manager's group flag whenever it is put into a container.
class FlagWatcher : public QVShape
{
public:
    // Not owned. While it is null nothing is noted, which lets the test place the shape once
    // before it starts watching.
    QVLayerManager *manager = nullptr;
    QList<bool> flags;
    void setContainer(QVShapeContainer *container) override
    {
        // The base class runs first, so the shape has its container by the time the flag is noted.
        QVShape::setContainer(container);
        if (manager)
            flags.append(manager->inGroupOperation());
    }
};
} // namespace

TEST(QVLayerManagerTest, UndoReplaysTheGroupOperationBracket)
{
    LayerFixture f;
    auto shape = std::make_shared<FlagWatcher>();
    f.layer(0).addObject(shape);
    shape->manager = f.manager.get();
    // Forgetting the set-up leaves the group below as the one thing to undo.
    f.document.undo.removeAllActions();

    // The undo group encloses both ends of the group operation, so a single undo replays them in
    // reverse: the operation is opened again, the shape goes back, and the operation is closed.
    f.document.undo.beginUndoGrouping();
    f.manager->beginGroupOperation();
    f.layer(0).removeObject(shape);
    f.manager->endGroupOperation();
    f.document.undo.endUndoGrouping();
    EXPECT_FALSE(f.manager->inGroupOperation());
    EXPECT_TRUE(f.document.removed.isEmpty());

    ASSERT_TRUE(f.document.undo.undo());
    EXPECT_TRUE(f.layer(0).containsObject(shape.get()));
    // Exactly one entry means that the shape was given a container once since it began watching,
    // on its return, and that the group operation was open at that moment. The removal itself
    // added no entry.
    EXPECT_EQ(shape->flags, QList<bool>{true});
    EXPECT_FALSE(f.manager->inGroupOperation());
}

TEST(QVLayerManagerTest, LayerLookupsFollowEveryChangeOfTheList)
{
    // Each edit of the list, then each undone and each redone: every held layer is found at its
    // place, every other one is not, and titles are found by their current names.
    LayerFixture f({"a", "b", "c"});
    const QVLayerRef a = f.layerRef(0), b = f.layerRef(1), c = f.layerRef(2);
    const auto d = std::make_shared<QVLayer>(), e = std::make_shared<QVLayer>();
    d->setName("d");
    e->setName("e");
    const QList<QVLayerRef> every = {a, b, c, d, e};
    // The lookups are compared with the list as it stands, not with a prepared answer, so the same
    // check serves after an edit, an undo or a redo. The title check needs distinct names, which
    // the edits preserve.
    const auto expectFound = [&](const std::string &when) {
        const QVLayerList &held = f.manager->layers();
        for (qsizetype i = 0; i < held.size(); ++i) {
            EXPECT_EQ(f.manager->indexOfLayer(held.at(i).get()), i) << when;
            EXPECT_EQ(f.manager->layerWithTitle(held.at(i)->name()), held.at(i).get()) << when;
        }
        for (const QVLayerRef &layer : every)
            EXPECT_EQ(f.manager->containsLayer(layer.get()), held.contains(layer)) << when;
        EXPECT_EQ(f.manager->indexOfLayer(nullptr), NotFound) << when;
    };
    // Traced from a b c, the list becomes a b c d, then a e b c d; adding d again changes nothing.
    // Removing b gives a e c d, and moving c gives c a e d. The new name for a leaves the order
    // alone, setLayers gives e d a, and removing a leaves e d. Removing b once more changes
    // nothing.
    const std::vector<std::pair<std::string, std::function<void()>>> edits = {
        {"added on top", [&] { f.manager->addLayer(d); }},
        {"inserted in the middle", [&] { f.manager->insertLayer(e, 1); }},
        {"added twice", [&] { f.manager->addLayer(d); }},
        {"removed from the middle", [&] { f.manager->removeLayer(b); }},
        {"moved to the bottom",
         [&] {
             f.manager->removeLayerAtIndex(2);
             f.manager->insertLayer(c, 0);
         }},
        {"renamed", [&] { a->setName("z"); }},
        {"listed anew",
         [&] {
             f.manager->setLayers({e, d, a});
         }},
        {"removed from the top", [&] { f.manager->removeLayer(a); }},
        {"removed when not held", [&] { f.manager->removeLayer(b); }},
    };
    expectFound("at first");
    for (const auto &[what, edit] : edits) {
        // Each edit gets its own undo group, so the move, which is a removal and an insertion, is
        // taken back in one step.
        f.document.undo.beginUndoGrouping();
        edit();
        f.document.undo.endUndoGrouping();
        expectFound(what);
    }
    for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
        f.document.undo.undo();
        expectFound("undone: " + it->first);
    }
    // Getting the name a back, not z, shows that renaming a layer is recorded for undo as well as
    // changes of the list.
    EXPECT_EQ(layerNames(*f.manager), QStringList({"a", "b", "c"}));
    for (const auto &[what, edit] : edits) {
        f.document.undo.redo();
        expectFound("redone: " + what);
    }
    EXPECT_EQ(layerNames(*f.manager), QStringList({"e", "d"}));
}
