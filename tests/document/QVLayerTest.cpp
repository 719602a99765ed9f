// A layer owns its objects in drawing order; every list change and flag change through the
// undoable operations can be undone, and loading never keeps objects the plot cannot use.

#include "LayerFakes.h"

#include "foundation/ZQXMLParser.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UndoGuards.h"
#include "shapes/QVShapeFactory.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
QString childText(const ZQXMLObjectPtr &xml, const QString &ident)
{
    // The first child of that name decides. A missing child and one without text both give a null
    // string, so the tests check presence through childIdents.
    for (const ZQXMLObjectPtr &child : xml->children())
        if (child->ident() == ident)
            return child->data().value_or(QString());
    return QString();
}

// The names come in document order, so comparing this list checks the order of the written
// elements as well as their presence.
QStringList childIdents(const ZQXMLObjectPtr &xml)
{
    QStringList idents;
    for (const ZQXMLObjectPtr &child : xml->children())
        idents.append(child->ident());
    return idents;
}
} // namespace

TEST(QVLayerTest, EmptyElementGivesDefaults)
{
    auto layer = QVLayer::layerWithXMLObject(parseXML(QStringLiteral("<layer></layer>")), nullptr);
    EXPECT_EQ(layer->name(), QStringLiteral("untitled"));
    // A layer is shown when nothing is stored, whereas dim and selectable are off when nothing is
    // stored.
    EXPECT_TRUE(layer->show());
    EXPECT_FALSE(layer->dim());
    EXPECT_FALSE(layer->selectable());
    EXPECT_TRUE(layer->objects().isEmpty());
}

TEST(QVLayerTest, OnlyExactYReadsTrue)
{
    // The empty string matters here: a show element that is present but empty hides the layer,
    // while a missing one leaves it shown. Both placeholders in the text take the same value.
    for (const char *text : {"Y", "yes", "n", ""}) {
        auto xml = parseXML(QStringLiteral("<layer><show>%1</show><selectable>%1</selectable></layer>")
                                .arg(QString::fromLatin1(text)));
        auto layer = QVLayer::layerWithXMLObject(xml, nullptr);
        EXPECT_FALSE(layer->show()) << text;
        EXPECT_FALSE(layer->selectable()) << text;
    }
}

TEST(QVLayerTest, HiddenDimmedLayerWritesAndReadsBack)
{
    QVLayer layer;
    layer.setName(QStringLiteral("FOH"));
    layer.setShow(false);
    layer.setDim(true);
    ZQXMLObjectPtr xml = layer.xmlObject();
    // The dim element is written only while the flag is set, as the last check of this test
    // confirms; the other three are written either way.
    EXPECT_EQ(childIdents(xml), (QStringList{"name", "show", "dim", "selectable"}));
    EXPECT_EQ(childText(xml, QStringLiteral("show")), QStringLiteral("n"));
    EXPECT_EQ(childText(xml, QStringLiteral("dim")), QStringLiteral("y"));
    // Hidden outranks dimmed: although dim is still set, the combined state reads 0 and Off.
    EXPECT_EQ(layer.showNumberValue(), 0);
    EXPECT_EQ(layer.showStringValue(), QStringLiteral("Off"));

    auto back = QVLayer::layerWithXMLObject(ZQXMLObject::rootWithString(xml->xmlString()), nullptr);
    EXPECT_EQ(back->name(), QStringLiteral("FOH"));
    EXPECT_FALSE(back->show());
    EXPECT_TRUE(back->dim());
    EXPECT_EQ(back->xmlObject()->xmlString(), xml->xmlString());

    layer.setDim(false);
    EXPECT_EQ(childIdents(layer.xmlObject()), (QStringList{"name", "show", "selectable"}));
}

TEST(QVLayerTest, ShowNumberFormSetsFlagsPostsOnceAndUndoes)
{
    struct Case {
        qint64 value;
        bool show, dim;
        qint64 checkBox;
    } cases[] = {{2, true, true, -1},
                 {-1, true, true, -1},
                 {7, true, true, -1},
                 {1, true, false, 1},
                 {0, false, false, 0}};
    for (const Case &c : cases) {
        LayerFixture f;
        QVLayer &layer = f.layer(0);
        layer.setDim(true); // 0 must clear it
        layer.setShow(false);
        // The recorder starts after the flags are prepared. The call may change both show and dim,
        // but listeners must hear of it once, and a single undo must take both back.
        NotificationRecorder changes(QVLayerManager::LayerChangeNotification);
        layer.setShowWithObject(c.value);
        EXPECT_EQ(layer.show(), c.show) << c.value;
        EXPECT_EQ(layer.dim(), c.dim) << c.value;
        EXPECT_EQ(layer.showCheckBoxValue(), c.checkBox) << c.value;
        EXPECT_EQ(changes.count(), 1) << c.value;
        ASSERT_TRUE(f.document.undo.undo());
        EXPECT_EQ(layer.showNumberValue(), 0) << c.value;
    }
}

TEST(QVLayerTest, TextAndSelectableForms)
{
    LayerFixture f;
    QVLayer &layer = f.layer(0);
    layer.setShowStringValue(QStringLiteral("Dim"));
    EXPECT_EQ(layer.showNumberValue(), 2);
    // Text that is not recognised counts as hidden; it does not leave the state as it was.
    layer.setShowStringValue(QStringLiteral("whatever"));
    EXPECT_EQ(layer.showNumberValue(), 0);

    layer.setShow(true);
    layer.setSelectableWithObject(true);
    EXPECT_TRUE(layer.selectable());
    ASSERT_TRUE(f.document.undo.undo());
    EXPECT_FALSE(layer.selectable());
    // Undo takes back the selectable flag alone and must not disturb the show flag set just
    // before.
    EXPECT_TRUE(layer.show());
}

TEST(QVLayerTest, AddRemoveAndUndoKeepOrder)
{
    LayerFixture f;
    QVLayer &layer = f.layer(0);
    auto a = plainShape(), b = plainShape(), c = plainShape();
    for (const auto &s : {a, b, c})
        layer.addObject(s);
    EXPECT_EQ(a->container(), &layer);
    // Clearing the stack lets the next check show that adding an object already held records
    // nothing; otherwise the three additions would still be there to undo.
    f.document.undo.removeAllActions();

    layer.addObject(b);
    EXPECT_EQ(layer.objects().size(), 3);
    EXPECT_FALSE(f.document.undo.canUndo());

    layer.removeObject(b);
    EXPECT_EQ(layer.objects(), (QVShapeList{a, c}));
    // The document is told of the removed object so that it can drop it from the selection.
    EXPECT_EQ(f.document.removed, (QList<QVShape *>{b.get()}));
    ASSERT_TRUE(f.document.undo.undo());
    // The object returns to index 1, between a and c, because the place decides what is drawn over
    // what.
    EXPECT_EQ(layer.indexOfObject(b.get()), 1);
    ASSERT_TRUE(f.document.undo.redo());
    EXPECT_FALSE(layer.containsObject(b.get()));

    // A group operation leaves the selection alone.
    const qsizetype told = f.document.removed.size();
    f.manager->beginGroupOperation();
    layer.removeObject(c);
    f.manager->endGroupOperation();
    EXPECT_EQ(f.document.removed.size(), told);
}

TEST(QVLayerTest, MembershipFollowsEveryChangeOfTheList)
{
    LayerFixture f;
    QVLayer &layer = f.layer(0);
    auto a = plainShape(), b = plainShape(), c = plainShape();
    layer.addObject(a);
    layer.addObject(b);
    // A raw replacement, a repeated object in it, and undo and redo of list changes.
    layer.set_objects({b, c, c});
    EXPECT_FALSE(layer.containsObject(a.get()));
    EXPECT_TRUE(layer.containsObject(c.get()));
    layer.addObject(c);
    EXPECT_EQ(layer.objects().size(), 3);
    layer.removeObject(c);
    EXPECT_TRUE(layer.containsObject(c.get()));
    layer.removeObject(c);
    EXPECT_FALSE(layer.containsObject(c.get()));
    layer.addObject(a);
    EXPECT_EQ(layer.objects(), (QVShapeList{b, a}));
    layer.removeObject(a);
    EXPECT_FALSE(layer.containsObject(a.get()));
    ASSERT_TRUE(f.document.undo.undo());
    EXPECT_TRUE(layer.containsObject(a.get()));
    ASSERT_TRUE(f.document.undo.redo());
    EXPECT_FALSE(layer.containsObject(a.get()));
    layer.addObject(a);
    // An object taken out still names the layer as its container, but is no member.
    layer.removeObject(b);
    EXPECT_EQ(b->container(), &layer);
    EXPECT_FALSE(layer.containsObject(b.get()));
    // Since b still names this layer as its container, addObject has to judge by membership.
    // Judging by the container would take b for held and refuse to put it back.
    layer.addObject(b);
    EXPECT_EQ(layer.objects(), (QVShapeList{a, b}));
}

TEST(QVLayerTest, UndoAfterUnrecordedChangeInsertsWithinRange)
{
    LayerFixture f;
    QVLayer &layer = f.layer(0);
    auto a = plainShape(), b = plainShape(), c = plainShape();
    for (const auto &s : {a, b, c})
        layer.addObject(s);
    layer.removeObject(c); // undo will ask for index 2
    layer.set_objects({}); // not recorded
    // Recording starts here so that the undo alone is heard. It asks for index 2 in an empty list,
    // so the place is brought down to 0, the object still comes back, and one message reports the
    // mismatch.
    StatusRecorder log;
    ASSERT_TRUE(f.document.undo.undo());
    EXPECT_EQ(layer.objects(), (QVShapeList{c}));
    EXPECT_EQ(log.messages.size(), 1u);
}

namespace
{
// A layer that counts its searches for an object's place.
class SearchCountingLayer : public QVLayer
{
public:
    // Counting works because indexOfObject is virtual: searches made inside QVLayer also come
    // through here. The counter is mutable because the method is const.
    qint64 indexOfObject(const QVShape *object) const override
    {
        ++searches;
        return QVLayer::indexOfObject(object);
    }
    mutable int searches = 0;
};
} // namespace

TEST(QVLayerTest, UndoingInsertionsFindsEachWhereItWasPut)
{
    // Undoing a paste of n shapes takes them out last first, each still where it was put: found
    // there, the undo costs n steps, where a search of the list for each cost n * n / 2. One
    // moved since (a change not recorded) is searched for, and the right one still leaves.
    LayerFixture f;
    auto layer = std::make_shared<SearchCountingLayer>();
    f.manager->addLayer(layer);
    const QVShapeRef first = plainShape();
    layer->addObject(first);
    // The first shape's addition is forgotten, so undoing the paste has to stop with that shape
    // still in the layer.
    f.document.undo.removeAllActions();
    QVShapeList added;
    {
        // The group closes at the end of this block. It has to be closed before the undo below,
        // which is to take back all hundred additions in one step.
        const UndoGroup paste(&f.document.undo);
        for (int i = 0; i < 100; ++i) {
            added.append(plainShape());
            layer->addObject(added.back());
        }
    }
    const auto onlyFirstLeft = [&] {
        return layer->objects().size() == 1 && layer->objects().front() == first;
    };
    layer->searches = 0;
    ASSERT_TRUE(f.document.undo.undo());
    EXPECT_TRUE(onlyFirstLeft());
    EXPECT_EQ(layer->searches, 0);
    ASSERT_TRUE(f.document.undo.redo());
    EXPECT_TRUE(layer->objects() == QVShapeList{first} + added);
    ASSERT_TRUE(f.document.undo.undo());
    EXPECT_TRUE(onlyFirstLeft());
    EXPECT_EQ(layer->searches, 0);

    ASSERT_TRUE(f.document.undo.redo());
    QVShapeList turned = added;
    std::reverse(turned.begin(), turned.end());
    // The last shape was put at index 100 and now stands at 1, so looking where it was put finds
    // another shape. Removing by index alone would take out the wrong one; the identity check
    // fails and the search begins.
    layer->set_objects(QVShapeList{first} + turned);
    ASSERT_TRUE(f.document.undo.undo());
    EXPECT_TRUE(onlyFirstLeft());
    EXPECT_GT(layer->searches, 0);
}

TEST(QVLayerTest, FixUpDropsWhatCannotBeKeptFromVersionsAbove06)
{
    struct Case {
        double version;
        qsizetype kept;
        QStringList log;
    } cases[] = {{1.0, 4, {"removing empty group", "removed path with invalid element(s)"}}, {0.6, 7, {}}};
    for (const Case &c : cases) {
        FakeLayerDocument document;
        // The version must be in place before setOwnerInLayers, which hands the document to the
        // layers and decides from its version what to drop.
        document.info->setFileVersion(c.version);
        auto manager = QVLayerManager::layerManager();
        QVLayer &layer = *manager->layerAtIndex(0);
        auto light = std::make_shared<FakeLight>(QStringLiteral("FOH"), QStringLiteral("1"));
        auto position = std::make_shared<FakePosition>(QStringLiteral("FOH"), QRectF(0, 0, 100, 5));
        auto emptyGroup = std::make_shared<FakeGroupShape>();
        emptyGroup->emptyAfterCull = true;
        layer.set_objects({light, position, emptyGroup, std::make_shared<FakeInfoLabel>(),
                           std::make_shared<FakePathShape>(false), std::make_shared<FakePathShape>(true),
                           plainShape()});
        StatusRecorder log;
        manager->setOwnerInLayers(&document);
        EXPECT_EQ(layer.objects().size(), c.kept) << c.version;
        EXPECT_EQ(log.texts(), c.log) << c.version;
        EXPECT_EQ(light->initialValues, c.version > 0.6 ? 1 : 0);
        EXPECT_EQ(position->initialValues, c.version > 0.6 ? 1 : 0);
        for (const QVShapeRef &object : layer.objects())
            EXPECT_EQ(object->container(), &layer);
        EXPECT_EQ(document.manager, manager);
    }
}

TEST(QVLayerTest, NextObjectWalksAndWrapsAcrossLayers)
{
    LayerFixture f({"bottom", "middle", "top"});
    auto a = plainShape(), b = plainShape(), c = plainShape();
    f.layer(0).addObject(a);
    f.layer(0).addObject(b);
    f.layer(2).addObject(c);

    // With true as the last argument the walk stays in the layer and wraps from b to a. With false
    // it goes on to the next layer that has objects.
    EXPECT_EQ(f.layer(0).nextObjectAfter(b.get(), 1, true), a);
    EXPECT_EQ(f.layer(0).nextObjectAfter(b.get(), 1, false), c);  // skips the empty middle
    EXPECT_EQ(f.layer(2).nextObjectAfter(c.get(), 1, false), a);  // wraps to the bottom
    EXPECT_EQ(f.layer(0).nextObjectAfter(a.get(), -1, false), c); // down from the bottom wraps to the top
    EXPECT_EQ(f.layer(1).nextObjectAfter(nullptr, 1, false), c);  // from an empty layer

    // A removed object still names the layer: the walk starts at its first object.
    f.layer(0).removeObject(b);
    EXPECT_EQ(f.layer(0).nextObjectAfter(b.get(), 1, true), a);

    // Only the same layer has objects: it comes round to itself.
    f.layer(2).removeObject(c);
    EXPECT_EQ(f.layer(0).nextObjectAfter(a.get(), 1, false), a);
}

TEST(QVLayerTest, NextObjectEndsWhenOnlyEmptyGroupsRemain)
{
    LayerFixture f({"bottom", "top"});
    f.layer(0).addObject(std::make_shared<FakeGroupShape>());
    // A group that holds nothing but an empty group must count as empty too. Such layers are not
    // empty lists, so the walk cannot rely on the list size to know when to stop; it has to end
    // after one full round and return null.
    f.layer(1).addObject(std::make_shared<FakeGroupShape>(QVShapeList{std::make_shared<FakeGroupShape>()}));
    EXPECT_EQ(f.layer(0).nextObjectAfter(nullptr, 1, false), nullptr);
    EXPECT_EQ(f.layer(1).nextObjectAfter(nullptr, -1, true), nullptr);

    auto real = plainShape();
    // The real shape lies above the empty groups, so the walk has to pass over them and return the
    // shape itself.
    f.layer(1).addObject(real);
    EXPECT_EQ(f.layer(0).nextObjectAfter(nullptr, 1, false), real);
}

TEST(QVLayerTest, ShapesReadFromXMLAreDetachedAndWrittenBack)
{
    QVShapeFactory::registerShapeClasses();
    QVLayer source;
    source.addObject(plainShape({1, 2, 3, 4}));
    source.addObject(plainShape({5, 6, 7, 8}));
    const QString text = source.xmlObject()->xmlString();

    ZQXMLObjectPtr xml = ZQXMLObject::rootWithString(text);
    // The added element names a class the factory does not know. It is dropped, leaving two
    // objects, and does not make the whole layer fail.
    xml->addChildWithIdent(QStringLiteral("shape"))
        ->addChildWithIdent(QStringLiteral("class"), QStringLiteral("NoSuchClass"));
    auto layer = QVLayer::layerWithXMLObject(xml, nullptr);
    EXPECT_EQ(layer->objects().size(), 2);
    // Reading takes the shape elements out of the tree it was given, so the caller cannot read the
    // same tree a second time and get the shapes again.
    EXPECT_FALSE(childIdents(xml).contains(QStringLiteral("shape")));
    EXPECT_EQ(layer->xmlObject()->xmlString(), text);
}

TEST(QVLayerTest, ArchiveRoundTrip)
{
    QVShapeFactory::registerShapeClasses();
    QVLayerManager::registerArchiveClasses();
    auto layer = std::make_shared<QVLayer>();
    layer->setName(QStringLiteral("Electrics"));
    // Name, dim and selectable are set away from their defaults, so a key that was not stored or
    // not read would show up as a difference.
    layer->setDim(true);
    layer->setSelectable(true);
    layer->addObject(plainShape({1, 2, 3, 4}));
    const auto data = KeyedArchiver::archivedData(ArchivableRef(layer));
    ASSERT_TRUE(data);
    auto back = KeyedUnarchiver::unarchivedObjectOfClass<QVLayer>(*data, QVLayerManager::archiveAllowList());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name(), QStringLiteral("Electrics"));
    EXPECT_TRUE(back->show());
    EXPECT_TRUE(back->dim());
    EXPECT_TRUE(back->selectable());
    ASSERT_EQ(back->objects().size(), 1);
    EXPECT_EQ(back->objects().first()->bounds(), QRectF(1, 2, 3, 4));
    // Archiving the copy must give the same bytes, which also covers state that the checks above
    // do not look at.
    EXPECT_EQ(KeyedArchiver::archivedData(ArchivableRef(back)), data);
}
