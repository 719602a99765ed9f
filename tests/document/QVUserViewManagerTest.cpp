// Saved views: both file forms (tags in order, defaults of what is absent, every prefix of a
// file failing cleanly), layer states that follow their layers through reordering, deletion
// and files, applying with the missing-layer report, the undoable list, stepping through the
// list, the menus and the chooser and naming sheets.

#include "DocumentFakes.h"
#include "LayerFakes.h"

#include "common/ArchiveStandIn.h"
#include "document/QVDocument.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVUserView.h"
#include "document/QVUserViewManager.h"
#include "document/QVViewSettingsModel.h"
#include "platform/KeyedArchiver.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace
{

using Action = QVUserViewMenu::Action;

// Gives each test a new document, layers named L0, L1 and L2, and dialogs that answer from a
// script. SetUp adds just two layers because a new document already has one, so a view saved with
// layer states holds three of them.
class UserViewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RunLoop::runUntilIdle();
        Dialogs::setShared(&dialogs);
        layers().addNewLayer();
        layers().addNewLayer();
        for (qsizetype i = 0; i < 3; ++i)
            layer(i)->setName(QStringLiteral("L%1").arg(i));
        RunLoop::runUntilIdle();
    }
    void TearDown() override
    {
        // Work still queued may open a sheet, so the loop is emptied while the scripted dialogs
        // are installed. Only then is the shared pointer cleared, since the object it points to
        // goes away with the fixture.
        RunLoop::runUntilIdle();
        Dialogs::setShared(nullptr);
    }

    QVLayerManager &layers() { return *doc.layerManager(); }
    // Looks a layer up by its present place in the list, bottom layer first. After a reordering or
    // a deletion the same index gives another layer, so tests that follow one layer keep the
    // pointer instead.
    QVLayer *layer(qsizetype i) { return layers().layers().at(i).get(); }
    QVUserViewManager &views() { return *doc.userViewManager(); }
    // Reads the names in list order without sorting them, so a comparison with this list also
    // checks the manager's own sorting.
    QStringList names()
    {
        QStringList list;
        for (const QVUserViewRef &view : views().userViews())
            list.append(view->name());
        return list;
    }
    // Takes a snapshot of the document's present settings, so a test sets zoom, flags and current
    // layer before calling this. The index passed is -1, and the view still ends up in its place
    // by name. The loop is run so that work queued by the addition is done before the next step,
    // which the undo tests depend on.
    QVUserViewRef save(const QString &name, bool layerStates)
    {
        QVUserViewRef view = QVUserView::userViewWithName(name, doc, layerStates);
        views().addUserView(view, -1);
        RunLoop::runUntilIdle();
        return view;
    }
    void setFlags(QVLayer *l, bool show, bool dim, bool selectable)
    {
        l->setShow(show);
        l->setDim(dim);
        l->setSelectable(selectable);
    }
    // Packs the flags into three digits in the order show, dim, selectable: "101" is shown, not
    // dimmed and selectable.
    QString flags(QVLayer *l) { return QStringLiteral("%1%2%3").arg(l->show()).arg(l->dim()).arg(l->selectable()); }
    static QString xmlOf(const QVUserViewManager &manager) { return manager.xmlobject()->xmlString(); }

    // Declared before the document, so it is destroyed after it and outlives anything the document
    // does with dialogs while closing.
    ScriptedDialogs dialogs;
    QVDocument doc;
};

} // namespace

// Fixes the file format as text. The flags are picked so that the states differ: layer 0 is dimmed
// and not selectable, layer 1 is hidden and selectable. Changing the order or spelling of a tag
// fails here.
TEST_F(UserViewsTest, TheXMLFormWritesTheTagsInOrderAndReadsBackToTheSameBytes)
{
    EXPECT_EQ(xmlOf(views()).trimmed().toStdString(), "<userviews />") << "an empty list still writes the element";

    doc.qvviewSettings()->setZoom(1);
    setFlags(layer(0), true, true, false);
    setFlags(layer(1), false, false, true);
    layers().setIndexOfCurrentLayer(2);
    save(QStringLiteral("Plan"), true);
    save(QStringLiteral("Bare"), false);
    // A state holds its layer, while the file names the layer by index in lix. The indexes are
    // brought up to date here, before the text is made, and the tests do the same before writing
    // the archive form.
    views().synchForArchiving();
    const QString xml = xmlOf(views());

    const ZQXMLObjectPtr root = ZQXMLObject::rootWithString(xml);
    ASSERT_TRUE(root);
    const ZQXMLObjectList read = root->children().toList();
    ASSERT_EQ(read.size(), 2u);
    // The list is kept sorted by name.
    const ZQXMLObjectPtr &bare = read.at(0), &plan = read.at(1);
    QStringList tags;
    for (const ZQXMLObjectPtr &child : plan->children())
        tags.append(child->ident());
    EXPECT_EQ(tags.join(',').toStdString(),
              "uvname,shorule,shogrid,snap,showpagebreaks,scrlocx,scrlocy,scrollrw,scrollrh,whtfl,"
              "fullpdf,disableFields,conbms,showptbypt,showbeams,showaltbeams,shutters,"
              "showchanlevels,zoom,bplane,bmtrans,luxnormaloption,currlay,laystates");
    EXPECT_EQ(plan->childWithIdent("zoom")->data(), "1.000000");
    EXPECT_EQ(plan->childWithIdent("currlay")->data(), "2");
    const ZQXMLObjectList states = plan->childWithIdent("laystates")->children().toList();
    ASSERT_EQ(states.size(), 3u);
    auto compact = [](const ZQXMLObjectPtr &e) { return e->xmlString().remove(QRegularExpression("\\s")).toStdString(); };
    // Whitespace is stripped before comparing, so indentation is not part of the check. The show
    // and selectable flags are written as y or n, but ldim appears only when it is set: it is
    // there for layer 0 and absent for layer 1 below.
    EXPECT_EQ(compact(states.at(0)), "<layerstate><lix>0</lix><lshow>y</lshow><ldim>y</ldim><lsel>n</lsel></layerstate>");
    EXPECT_EQ(compact(states.at(1)), "<layerstate><lix>1</lix><lshow>n</lshow><lsel>y</lsel></layerstate>");
    EXPECT_EQ(bare->childWithIdent("currlay")->data(), "-1") << "a view without layer states has no current layer";
    EXPECT_FALSE(bare->childWithIdent("laystates"));

    auto again = QVUserViewManager::userViewManagerWithXMLRoot(*root, &doc);
    // Reading leaves the states with bare indexes; resolving ties them to the layers of the
    // document. It has to come before the indexes are refreshed for writing, or there would be no
    // layers to take them from.
    again->resolveAfterUnarchivingWithDocument(&doc);
    again->synchForArchiving();
    EXPECT_EQ(xmlOf(*again).toStdString(), xml.toStdString());
}

TEST_F(UserViewsTest, TheArchiveRoundTripsUnderItsKeysWithOnlyTheThreeClasses)
{
    setFlags(layer(1), true, true, false);
    save(QStringLiteral("Plan"), true);
    save(QStringLiteral("Bare"), false);
    views().synchForArchiving();
    const std::optional<QByteArray> data = views().dataValue();
    ASSERT_TRUE(data);
    QString error;
    auto read = QVUserViewManager::userViewManagerWithData(*data, &error);
    ASSERT_TRUE(read) << error.toStdString();
    // Compared before resolving: a manager just read writes out the indexes it found in the
    // archive, so the text already matches.
    EXPECT_EQ(xmlOf(*read).toStdString(), xmlOf(views()).toStdString());
    read->resolveAfterUnarchivingWithDocument(&doc);
    ASSERT_EQ(read->userViewForName("Plan")->userLayerStates().size(), 3);
    // Pointer identity is checked rather than the name: the index 1 in the archive has become the
    // document's own layer object.
    EXPECT_EQ(read->userViewForName("Plan")->userLayerStates().at(1)->layer().get(), layer(1));

    // Any other class inside is refused, not made.
    auto standIn = std::make_shared<ArchiveStandIn>(QVariantMap{{"uviews", QVariantList{archivableVariant(
                                                                   std::make_shared<ArchiveStandIn>(
                                                                       QVariantMap{{"uvname", "x"}}, "QVLayer"))}}},
                                                    QStringLiteral("QVUserViewManager"));
    // The archive is well formed and its entry even has a uvname key. The one thing wrong is the
    // class name QVLayer inside the views list, and that is enough for the whole read to return
    // null.
    const std::optional<QByteArray> foreign = KeyedArchiver::archivedData(ArchivableRef(standIn));
    ASSERT_TRUE(foreign);
    EXPECT_FALSE(QVUserViewManager::userViewManagerWithData(*foreign));
}

// Absent, zero, negative and out-of-range values are given in both file forms, which have to agree
// on what they fall back to.
TEST_F(UserViewsTest, AbsentElementsAndKeysReadAsTheirDefaults)
{
    // A value other than zero is needed here: 0.25 shows that the user's default was fetched,
    // while 0 shows that reading stopped before it got that far.
    UserDefaults::standard().setDouble(0.25, QStringLiteral("beamtrans"));
    // XML
    struct Case {
        const char *xml;
        const char *name;
        double zoom;
        qsizetype states;
    };
    // The first case has no uvname, so its rulers, zoom of 3 and layer state are all ignored.
    // Zooms of 0 and -2 both become 1. The last case lists three states and keeps one: index 1 is
    // among the document's three layers, index 7 is not, and the third state has no index at all.
    const Case cases[] = {
        {"<userview><shorule>y</shorule><zoom>3</zoom><laystates><layerstate><lix>0</lix></layerstate></laystates></userview>",
         "", 1, 0},
        {"<userview><uvname>Z</uvname><zoom>0</zoom></userview>", "Z", 1, 0},
        {"<userview><uvname>N</uvname><zoom>-2</zoom></userview>", "N", 1, 0},
        {"<userview><uvname>L</uvname><zoom>2</zoom><laystates><layerstate><lix>1</lix><lshow>y</lshow></layerstate>"
         "<layerstate><lix>7</lix></layerstate><layerstate><lshow>y</lshow></layerstate></laystates></userview>",
         "L", 2, 1},
    };
    StatusRecorder log;
    for (const Case &c : cases) {
        const ZQXMLObjectPtr root = ZQXMLObject::rootWithString(QString::fromUtf8(c.xml));
        ASSERT_TRUE(root) << c.xml;
        const QVUserViewRef view = QVUserView::userViewWithXMLObject(*root);
        // The number of states is meaningful only after this call, because whether an index such
        // as 7 exists depends on the document's layers.
        view->resolveAfterUnarchivingWithDocument(doc);
        EXPECT_EQ(view->name(), c.name) << c.xml;
        EXPECT_EQ(view->zoom(), c.zoom) << c.xml;
        EXPECT_EQ(view->userLayerStates().size(), c.states) << c.xml;
        EXPECT_FALSE(view->showingRulers()) << c.xml;
    }
    EXPECT_TRUE(log.messages.empty()) << "a state past the layers is dropped without a message";
    const QVUserViewRef noName =
        QVUserView::userViewWithXMLObject(*ZQXMLObject::rootWithString("<userview><zoom>3</zoom></userview>"));
    EXPECT_EQ(noName->beamTransparency(), 0) << "nothing else of a view without a name is read";
    const QVUserViewRef noTransparency =
        QVUserView::userViewWithXMLObject(*ZQXMLObject::rootWithString("<userview><uvname>a</uvname></userview>"));
    // With a name present the absent transparency falls back to the user's default, in contrast to
    // the nameless view above, which stays at 0.
    EXPECT_EQ(noTransparency->beamTransparency(), 0.25);

    // Archive: only the keys given.
    auto archived = [](QVariantMap keys) {
        // Builds an archive holding one view with exactly the keys passed, then reads it back. A
        // failed read, or a list with any other number of views, gives null, which the callers
        // catch with an assertion.
        auto manager = std::make_shared<ArchiveStandIn>(
            QVariantMap{{"uviews", QVariantList{archivableVariant(std::make_shared<ArchiveStandIn>(keys, "QVUserView"))}}},
            QStringLiteral("QVUserViewManager"));
        const auto read = QVUserViewManager::userViewManagerWithData(*KeyedArchiver::archivedData(ArchivableRef(manager)));
        return read && read->userViews().size() == 1 ? read->userViews().first() : nullptr;
    };
    // A zoom of -2 becomes 1 here as in XML, and the absent flags read as false.
    const QVUserViewRef sparse = archived({{"uvname", "S"}, {"zoom", -2.0}});
    ASSERT_TRUE(sparse);
    EXPECT_EQ(sparse->zoom(), 1);
    EXPECT_EQ(sparse->beamTransparency(), 0.25);
    EXPECT_FALSE(sparse->showPageBreaks());
    EXPECT_FALSE(sparse->shouldShowBeamShutters());
    EXPECT_FALSE(sparse->showChannelLevels());
    // The opposite case: each flag that read as false above is given as true, and the stored 0.5
    // wins over the user's default of 0.25.
    const QVUserViewRef full = archived(
        {{"uvname", "F"}, {"zoom", 0.0}, {"bmtrans", 0.5}, {"showpagebreaks", true}, {"shutters", true}, {"showchanlevels", true}});
    ASSERT_TRUE(full);
    EXPECT_EQ(full->zoom(), 1);
    EXPECT_EQ(full->beamTransparency(), 0.5);
    EXPECT_TRUE(full->showPageBreaks() && full->shouldShowBeamShutters() && full->showChannelLevels());
}

// The loops hold no expectations of their own. Getting through each cut without a crash is the
// check, and the end of the test makes sure that the uncut data really was readable.
TEST_F(UserViewsTest, EveryPrefixOfAFileReadsOrFailsCleanly)
{
    setFlags(layer(0), true, true, false);
    save(QStringLiteral("Plan"), true);
    save(QStringLiteral("Bare"), false);
    views().synchForArchiving();
    const QString xml = xmlOf(views());
    // The length stops one short of the whole text. A cut that does not parse gives a null root
    // and is skipped; one that does is taken through the full path of reading, resolving,
    // refreshing and writing.
    for (qsizetype n = 0; n < xml.size(); ++n)
        if (const ZQXMLObjectPtr root = ZQXMLObject::rootWithString(xml.left(n))) {
            auto read = QVUserViewManager::userViewManagerWithXMLRoot(*root, &doc);
            read->resolveAfterUnarchivingWithDocument(&doc);
            read->synchForArchiving();
            read->xmlobject();
        }
    const QByteArray data = *views().dataValue();
    // A null manager is an accepted outcome for a cut archive. When one does come back, its states
    // are resolved as well, since a partly read list could fail there.
    for (qsizetype n = 0; n < data.size(); ++n)
        if (auto read = QVUserViewManager::userViewManagerWithData(data.left(n)))
            read->resolveAfterUnarchivingWithDocument(&doc);
    QByteArray oversized = data;
    // Adds 1 << 20, that is 1048576, bytes of 0xff behind a complete archive. The result is not
    // looked at, so either accepting or refusing it passes.
    oversized.append(QByteArray(1 << 20, '\xff'));
    QVUserViewManager::userViewManagerWithData(oversized);

    // The whole of either form still reads both views back.
    const auto names = [](const QVUserViewManager &manager) {
        // This lambda hides the fixture's names() within the test. It sorts its own copy, as the
        // managers compared here have not been resolved and the order of their lists is not the
        // point.
        QStringList list;
        for (const QVUserViewRef &view : manager.userViews())
            list << view->name();
        list.sort();
        return list;
    };
    const ZQXMLObjectPtr root = ZQXMLObject::rootWithString(xml);
    ASSERT_TRUE(root);
    EXPECT_EQ(names(*QVUserViewManager::userViewManagerWithXMLRoot(*root, &doc)),
              (QStringList{QStringLiteral("Bare"), QStringLiteral("Plan")}));
    const auto whole = QVUserViewManager::userViewManagerWithData(data);
    ASSERT_TRUE(whole);
    EXPECT_EQ(names(*whole), (QStringList{QStringLiteral("Bare"), QStringLiteral("Plan")}));
}

// A cut views archive makes the load of the whole document fail instead of being skipped. The
// error has to name the saved views, and the target document has to keep the manager it had.
TEST_F(UserViewsTest, ADamagedSavedViewsArchiveFailsThePlotAndKeepsTheOpenOne)
{
    save(QStringLiteral("Mine"), true);
    QVariantMap dict = doc.documentDictionary();
    QVDocument other;
    // Only this entry is damaged, cut to its first 20 bytes, so the failure can't come from
    // another part of the dictionary.
    dict.insert(QVDocument::UserViewsDataKey, dict.value(QVDocument::UserViewsDataKey).toByteArray().left(20));
    QString error;
    EXPECT_FALSE(other.setupDocumentWithDictionary(dict, &error));
    EXPECT_TRUE(error.contains("saved views")) << error.toStdString();
    EXPECT_TRUE(other.userViewManager()->userViews().isEmpty());
    // The old manager must still be the one in place and still point back to its document, since
    // it applies views through its owner.
    EXPECT_EQ(other.userViewManager()->owner(), &other);
}

TEST_F(UserViewsTest, LayerStatesFollowTheirLayersThroughReorderingAndFiles)
{
    setFlags(layer(0), true, false, true);
    setFlags(layer(1), false, false, false);
    setFlags(layer(2), true, true, true);
    save(QStringLiteral("V"), true);
    // The layers are held by pointer from here on, because the reordering below changes what
    // layer(i) returns.
    QVLayer *first = layer(0), *second = layer(1), *third = layer(2);

    // Move the bottom layer to the top, add a layer, and change every flag.
    const QVLayerRef moved = layers().layers().at(0);
    // The reference in moved keeps the layer alive while it is out of the list. Afterwards the
    // order is L1, L2, L0, and the new layer is added on top of that.
    layers().removeLayer(moved);
    layers().insertLayer(moved, 2);
    layers().addNewLayer();
    QVLayer *added = layers().layers().last().get();
    for (QVLayer *l : {first, second, third})
        setFlags(l, false, true, false);
    // This layer did not exist when the view was saved, so the view has no state for it and
    // applying must leave these flags as they are.
    setFlags(added, true, true, true);

    // The three older layers stand at "010" now. Each of the saved combinations differs from that
    // in at least one digit, so a state that was not applied would show.
    views().selectUserViewWithTitle("V");
    EXPECT_EQ(flags(first), "101");
    EXPECT_EQ(flags(second), "000");
    EXPECT_EQ(flags(third), "111");
    EXPECT_EQ(flags(added), "111") << "a layer added later keeps its own flags";

    // Through the XML plot, the states come back on the same layers.
    for (QVLayer *l : {first, second, third})
        setFlags(l, false, true, false);
    QVDocument read;
    // The test does not refresh the indexes itself here, so it also checks that the document does
    // so when it writes its views.
    ASSERT_TRUE(read.loadXMLData(doc.documentContentsAsXMLData()));
    const QVUserViewRef view = read.userViewManager()->userViewForName("V");
    ASSERT_TRUE(view);
    QStringList titles;
    // The states keep the order in which they were saved, while the layers now stand as L1, L2,
    // L0. Their indexes in the file are therefore 2, 0 and 1. Matching states to layers by
    // position alone would give L1, L2, L0 instead.
    for (const QVUserLayerStateRef &state : view->userLayerStates())
        titles.append(state->layer() ? state->layer()->name() : "?");
    EXPECT_EQ(titles, QStringList({"L0", "L1", "L2"})) << "each state is still on its own layer";
    read.userViewManager()->selectUserViewWithTitle("V");
    EXPECT_EQ(flags(read.layerManager()->layerWithTitle("L0")), "101");
    EXPECT_EQ(flags(read.layerManager()->layerWithTitle("L2")), "111");
}

// A missing current layer must not stop the rest: zoom, channel levels and the flags of the
// surviving layers are still applied, and the current layer stays where it was.
TEST_F(UserViewsTest, AViewWhoseCurrentLayerIsGoneReportsOnceAndAppliesTheRest)
{
    layers().setIndexOfCurrentLayer(1);
    doc.qvviewSettings()->setZoom(2);
    doc.viewSettings()->setShowChannelLevels(true);
    setFlags(layer(0), true, true, false);
    const QVUserViewRef view = save(QStringLiteral("Gone"), true);
    layers().removeLayer(layers().layers().at(1));
    layers().setIndexOfCurrentLayer(0);
    // Each setting is moved away from its saved value before applying. Without this the checks
    // below would pass even if the view did nothing.
    setFlags(layer(0), true, false, true);
    doc.qvviewSettings()->setZoom(1);
    doc.viewSettings()->setShowChannelLevels(false);

    StatusRecorder log;
    views().selectUserViewWithTitle("Gone");
    EXPECT_EQ(log.texts(), QStringList({"Missing current layer for saved view: Gone"}));
    EXPECT_EQ(layers().indexOfCurrentLayer(), 0);
    EXPECT_EQ(doc.qvviewSettings()->zoom(), 2);
    EXPECT_TRUE(doc.viewSettings()->showChannelLevels());
    EXPECT_EQ(flags(layer(0)), "110");
    // Three states were saved and one layer was removed. The count is read from the same view
    // object after it was applied, so the loss is in the view itself.
    EXPECT_EQ(view->userLayerStates().size(), 2) << "the deleted layer's state is dropped";

    // Without layer states nothing changes on the layers, and nothing is reported.
    log.messages.clear();
    // This view has -1 as its current layer, which means none was saved, so it is not taken for a
    // missing one.
    save(QStringLiteral("Plain"), false);
    setFlags(layer(0), false, false, false);
    layers().setIndexOfCurrentLayer(1);
    views().selectUserViewWithTitle("Plain");
    EXPECT_EQ(flags(layer(0)), "000");
    EXPECT_EQ(layers().indexOfCurrentLayer(), 1);
    EXPECT_TRUE(log.messages.empty());
}

// Each operation is followed by a run of the loop, and each undo below is expected to take back
// exactly one of them.
TEST_F(UserViewsTest, AddDeleteAndRenameAreEachOneUndoStep)
{
    UndoManager &undo = *doc.undoManager();
    NotificationRecorder changes(QVUserViewManager::UserViewChangeNotification);
    const QVUserViewRef a = save(QStringLiteral("A"), false);
    const QVUserViewRef b = save(QStringLiteral("B"), false);
    // Counts only the notifications posted for this document: one for each of the two additions.
    EXPECT_EQ(changes.countFor(doc.notificationObject()), 2);
    views().renameUserView(b, QStringLiteral("C"));
    RunLoop::runUntilIdle();
    views().deleteUserView(a, 0);
    RunLoop::runUntilIdle();
    EXPECT_EQ(names(), QStringList({"C"}));
    // The undos run backwards through the steps: A returns to its sorted place, then C is called B
    // again, then the addition of B goes.
    undo.undo();
    EXPECT_EQ(names(), QStringList({"A", "C"}));
    undo.undo();
    EXPECT_EQ(names(), QStringList({"A", "B"}));
    undo.undo();
    EXPECT_EQ(names(), QStringList({"A"}));
    // Brings back only the addition. The view returns as B, not as C, because the rename is a
    // later step that is still undone.
    undo.redo();
    EXPECT_EQ(names(), QStringList({"A", "B"}));
}

TEST_F(UserViewsTest, NextAndPreviousStepThroughTheListAndNeverUseAnIndexPastTheEnd)
{
    // Each view gets a zoom of its own, A to D being 1 to 4, so the document's zoom tells which
    // view was applied last.
    auto zoomed = [this](const QString &name, double zoom) {
        doc.qvviewSettings()->setZoom(zoom);
        return save(name, false);
    };
    zoomed("A", 1);
    // No view has zoom 5, so finding 1 afterwards proves that the view was applied again and not
    // merely left in force.
    doc.qvviewSettings()->setZoom(5);
    views().selectNextView();
    EXPECT_EQ(doc.qvviewSettings()->zoom(), 1) << "one view: next applies it every time";
    doc.qvviewSettings()->setZoom(5);
    views().selectNextView();
    EXPECT_EQ(doc.qvviewSettings()->zoom(), 1);

    zoomed("B", 2);
    zoomed("C", 3);
    zoomed("D", 4);
    // A second manager over the same views starts without a remembered selection. It needs the
    // document as its owner to have settings to apply to.
    QVUserViewManager fresh;
    fresh.setOwner(&doc);
    fresh.setUserViews(views().userViews());
    fresh.selectNextView();
    EXPECT_EQ(doc.qvviewSettings()->zoom(), 2) << "the first next after creation applies the second view";
    // The first call goes from B back to A, the second wraps from A to the last of the four views,
    // D.
    fresh.selectPreviousView();
    fresh.selectPreviousView();
    EXPECT_EQ(doc.qvviewSettings()->zoom(), 4) << "previous from the first applies the last";

    const bool edited = doc.isDocumentEdited();
    views().selectUserViewWithTitle("D");
    // Selecting D left 3 as the remembered index. Deleting D and C leaves indexes 0 and 1, so the
    // remembered one now lies past the end. Going back must give the last remaining view, B at
    // index 1, rather than 3 - 1 = 2.
    views().deleteUserView(views().userViewForName("D"), 3);
    views().deleteUserView(views().userViewForName("C"), 2);
    views().selectPreviousView();
    EXPECT_EQ(doc.qvviewSettings()->zoom(), 2) << "previous after deleting the last views applies the last one left";
    EXPECT_EQ(views().lastSelectedIndex(), 1);
    EXPECT_EQ(doc.isDocumentEdited(), edited) << "stepping does not mark the document changed";
    doc.selectSavedView("A");
    EXPECT_TRUE(doc.isDocumentEdited());
}

TEST_F(UserViewsTest, TheMenusListTheViewsSortedWithTheirCommands)
{
    QVUserViewMenuItems viewsMenu;
    // The same action is given to all three fixed items, as only their titles are compared in this
    // menu.
    for (const char *fixed : {"Save View...", "Rename Saved View...", "Delete Saved View..."})
        viewsMenu.addItem(fixed, Action::SaveCurrentView);
    // The menu is set on the class, not on one manager, and is a local variable here. It has to be
    // taken away again before the test ends, or later tests would write to a dead object.
    QVUserViewManager::setViewsMenu(&viewsMenu);
    const QStringList fixed({"Save View...", "Rename Saved View...", "Delete Saved View..."});
    views().setupViewsMenu();
    EXPECT_EQ(viewsMenu.titles(), fixed);
    QVUserViewMenuItems popUp;
    views().setupUserViewPopUp(popUp);
    // With no views there is nothing to rename or delete, so those two commands are left out.
    EXPECT_EQ(popUp.titles(), QStringList({"Views", "Save View..."}));

    save(QStringLiteral("b"), false);
    save(QStringLiteral("Same"), false);
    doc.qvviewSettings()->setZoom(3);
    save(QStringLiteral("Same"), false);
    save(QStringLiteral("B"), false);
    // The saves alone have updated the menu; setupViewsMenu is not called again. Sorting goes by
    // case, so "B" comes before "Same" and "b" after it, and equal names are both kept. The views
    // go in front of the fixed items with a separator at index 4.
    EXPECT_EQ(viewsMenu.titles(), QStringList({"B", "Same", "Same", "b", ""}) + fixed);
    EXPECT_TRUE(viewsMenu.items.at(4).separator);
    EXPECT_EQ(viewsMenu.items.at(0).action, Action::SelectSavedView);
    // Emptied so that the next comparison sees only the items of the second call.
    popUp.items.clear();
    views().setupUserViewPopUp(popUp);
    EXPECT_EQ(popUp.titles(), QStringList({"Views", "B", "Same", "Same", "b", "", "Save View...",
                                            "Rename Saved View...", "Delete Saved View..."}));
    // Index 7 follows from the heading at 0, four views at 1 to 4, the separator at 5 and the save
    // command at 6.
    EXPECT_EQ(popUp.items.at(7).action, Action::RenameSavedView);
    EXPECT_EQ(popUp.items.at(8).action, Action::DeleteSavedView);

    // The second "Same" was saved at zoom 3 and the first before that change. Starting from 1, a
    // result of 3 could only mean that the second one was applied.
    doc.qvviewSettings()->setZoom(1);
    views().selectUserViewWithTitle("Same");
    EXPECT_NE(doc.qvviewSettings()->zoom(), 3) << "a title applies the first view of that name";
    QVUserViewManager::setViewsMenu(nullptr);
}

// The menus copy the list as it stands, so the manager must restore the order after a read, a
// rename and the undo of a rename.
TEST_F(UserViewsTest, ReadingAndRenamingKeepTheListSortedForTheMenus)
{
    // A file may list its views in any order; the menus only read the list.
    for (const char *name : {"b", "Same", "A"})
        views().addUserView(QVUserView::userViewWithName(QString::fromLatin1(name), doc, false));
    const ZQXMLObjectPtr root = ZQXMLObject::rootWithString(xmlOf(views()));
    ASSERT_TRUE(root);
    doc.setUserViewManager(QVUserViewManager::userViewManagerWithXMLRoot(*root, &doc));
    // Resolving is part of loading; the order is checked only after it. Note that views() now
    // returns the manager that was just read.
    views().resolveAfterUnarchivingWithDocument(&doc);
    EXPECT_EQ(names(), QStringList({"A", "Same", "b"}));

    // Renaming the first view to "c" moves it to the end, so the views change places as well as
    // names.
    views().renameUserView(views().userViewForName(QStringLiteral("A")), QStringLiteral("c"));
    EXPECT_EQ(names(), QStringList({"Same", "b", "c"}));
    QVUserViewMenuItems popUp;
    views().setupUserViewPopUp(popUp);
    // Skips the heading at index 0 and takes the three views behind it.
    EXPECT_EQ(popUp.titles().mid(1, 3), QStringList({"Same", "b", "c"}));
    doc.undoManager()->undo();
    EXPECT_EQ(names(), QStringList({"A", "Same", "b"})) << "undoing a rename sorts the list again";
}

// Answers are queued before the command that opens the sheet, and the loop is run after it so that
// the whole chain of sheets finishes. In the save chooser index 0 is "New..." and the views
// follow; a new name then needs a text answer too.
TEST_F(UserViewsTest, TheChooserSavesRenamesAndDeletesThroughItsSheets)
{
    UndoManager &undo = *doc.undoManager();
    // New...: a name is asked for, proposing "Untitled"; an empty name and Cancel do nothing.
    dialogs.answerItemChooser(0);
    dialogs.answerTextEntry(QStringLiteral("Wide"));
    doc.saveCurrentView();
    RunLoop::runUntilIdle();
    dialogs.answerItemChooser(0);
    // The empty name ends this save without adding a view, which is why the later chooser lists
    // only "Wide".
    dialogs.answerTextEntry(QString());
    doc.saveCurrentViewWithoutLayers();
    RunLoop::runUntilIdle();
    // The answer -1 stands for Cancel. No text answer is queued, since the naming sheet must not
    // follow.
    dialogs.answerItemChooser(-1);
    doc.saveCurrentView();
    RunLoop::runUntilIdle();
    dialogs.answerItemChooser(0);
    dialogs.answerTextEntry(QStringLiteral("Bare"));
    doc.saveCurrentViewWithoutLayers();
    RunLoop::runUntilIdle();
    EXPECT_EQ(names(), QStringList({"Bare", "Wide"}));
    EXPECT_TRUE(views().userViewForName("Bare")->userLayerStates().isEmpty());
    EXPECT_EQ(views().userViewForName("Wide")->userLayerStates().size(), 3);
    ASSERT_GE(dialogs.itemChoosers().size(), 1);
    EXPECT_EQ(dialogs.itemChoosers().at(0).message, "Save current view settings:");
    // The last chooser opened was the one for "Bare", recorded before that view was added.
    EXPECT_EQ(dialogs.itemChoosers().last().items, QStringList({"New...", "Wide"}));
    EXPECT_EQ(dialogs.textEntries().at(0).defaultInput, "Untitled");

    // Choosing a view overwrites it in place; the document is changed, and undo keeps it.
    doc.updateChangeCount(QVDocument::ChangeCleared);
    doc.qvviewSettings()->setZoom(4);
    // The items are now "New...", "Bare" and "Wide", so 2 picks "Wide".
    dialogs.answerItemChooser(2);
    doc.saveCurrentView();
    RunLoop::runUntilIdle();
    EXPECT_EQ(views().userViewForName("Wide")->zoom(), 4);
    EXPECT_TRUE(doc.isDocumentEdited());
    // An overwrite is not on the undo stack. This undo therefore reaches back to the addition of
    // "Bare", and the zoom of 4 stays.
    undo.undo();
    EXPECT_EQ(views().userViewForName("Wide")->zoom(), 4);
    EXPECT_EQ(names(), QStringList({"Wide"})) << "undo took back the last addition, not the overwrite";
    // Puts "Bare" back, since the choosers below count on two views.
    undo.redo();

    // Rename proposes the present name; delete removes the chosen one.
    dialogs.answerItemChooser(1);
    // The rename chooser has no "New..." entry, so the index 1 queued for it is "Wide", the second
    // view.
    dialogs.answerTextEntry(QStringLiteral("Narrow"));
    doc.renameSavedView();
    RunLoop::runUntilIdle();
    EXPECT_EQ(dialogs.itemChoosers().last().message, "Rename saved view:");
    EXPECT_EQ(dialogs.textEntries().last().defaultInput, "Wide");
    EXPECT_EQ(names(), QStringList({"Bare", "Narrow"}));
    dialogs.answerItemChooser(0);
    doc.deleteSavedView();
    RunLoop::runUntilIdle();
    EXPECT_EQ(dialogs.itemChoosers().last().message, "Delete saved view:");
    // The items were recorded when the sheet opened, so the view deleted through it is still among
    // them.
    EXPECT_EQ(dialogs.itemChoosers().last().items, QStringList({"Bare", "Narrow"}));
    EXPECT_EQ(names(), QStringList({"Narrow"}));
    undo.undo();
    EXPECT_EQ(names(), QStringList({"Bare", "Narrow"}));
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join('\n').toStdString();
    EXPECT_EQ(dialogs.unansweredCount(), 0);
}

// The visible rectangle and zoom of the open plot travel with the document file itself, without
// any saved view.
TEST_F(UserViewsTest, ReadingTheCurrentViewTakesItsVisibleRectangle)
{
    doc.qvviewSettings()->setDocumentVisibleRect(QRectF(10, 20, 300, 200));
    doc.qvviewSettings()->setZoom(1.5);
    // Created after the settings were made, so it counts only what writing and reading post.
    // Reading the view must not ask for the beams to be updated.
    NotificationRecorder beams(QVLayerDocument::UpdateAllBeamsNotification);
    QVDocument read;
    ASSERT_TRUE(read.loadXMLData(doc.documentContentsAsXMLData()));
    EXPECT_EQ(read.qvviewSettings()->documentVisibleRect(), QRectF(10, 20, 300, 200));
    EXPECT_EQ(read.qvviewSettings()->zoom(), 1.5);
    EXPECT_EQ(beams.count(), 0);
}

namespace
{

// Counts what applying a view asks of the plot's instruments and positions.
struct CountingPosition : QVShape, QVPositionRole {
    int numbered = 0;
    void autoNumber() override { ++numbered; }
};
// Has no information and no position to offer; it exists to count the calls to connectPosition.
struct CountingLight : QVShape, QVLightRole {
    int connected = 0;
    QString infoForKey(const QString &) const override { return QString(); }
    QVShape *position() const override { return nullptr; }
    void connectPosition() override { ++connected; }
};

} // namespace

// Reconnecting and renumbering are tied to the selectable flag alone, and must happen once per
// applied view, not once per setting.
TEST_F(UserViewsTest, OnlyAChangedSelectableFlagReconnectsAndRenumbers)
{
    // The test keeps its own references so that it can read and reset the counters after the
    // layers have taken the objects.
    auto position = std::make_shared<CountingPosition>();
    auto light = std::make_shared<CountingLight>();
    layer(0)->addObject(position);
    layer(1)->addObject(light);
    setFlags(layer(1), true, false, true);
    save(QStringLiteral("Selectable"), true);
    struct Step {
        bool show, selectable;
        int renumbered;
    };
    // Shown differs: nothing to reconnect. Selectable differs: one reconnection and one renumbering.
    for (const Step &step : {Step{false, true, 0}, Step{true, false, 1}}) {
        setFlags(layer(1), step.show, false, step.selectable);
        // Both counters are reset after the flags are set, so only the work done by applying the
        // view is counted.
        position->numbered = light->connected = 0;
        views().selectUserViewWithTitle("Selectable");
        EXPECT_EQ(position->numbered, step.renumbered);
        EXPECT_EQ(light->connected, step.renumbered);
    }
}
