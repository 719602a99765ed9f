// Guards copying into the system's clipboard formats and pasting back: which types and objects
// each format carries and in what order, the order paste tries the formats in, where pasted
// objects land, what a drop adds, and that a clipboard filled by another process pastes
// nothing or only what survived.
#include "ClipboardStandIns.h"
#include "RecordingImporters.h"
#include "SelectionAnnouncements.h"

#include "canvas/QVSelectionManager.h"
#include "database/QVDatabaseManager.h"
#include "document/QVClipFormat.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQStatusReporter.h"
#include "inspector/QVInspector.h"
#include "platform/Color.h"
#include "platform/Dialogs.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/NotificationCenter.h"
#include "platform/ScriptedDialogs.h"
#include "shapes/QVImage.h"
#include "shapes/QVShapeFactory.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"
#include "text/QVTextShapeClasses.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QUrl>

namespace
{

const QString Chan = QStringLiteral("chan");

QPointF centreOf(const QRectF &r)
{
    return QPointF(r.x() + r.width() / 2, r.y() + r.height() / 2);
}

// The helpers cover both ends of a paste: objects are built in the current layer, copied() turns
// the selection into clipboard data, and only() or text() cut that down to chosen formats. A test
// can thus feed paste one format at a time without going through the system clipboard.
class ClipboardTest : public PasteFixture
{
protected:
    // Without a target layer the shape goes into the current one. It is added at the front, so the
    // order of calls is the stacking order.
    std::shared_ptr<QVShape> rectangle(const QRectF &r, QVLayer *into = nullptr)
    {
        auto shape = std::make_shared<QVShape>();
        shape->init();
        shape->setLocation(r.topLeft());
        shape->setSize(r.size());
        (into ? into : layer())->addObject(shape);
        return shape;
    }
    std::shared_ptr<QVLight> lightAt(const char *type, const QPointF &at)
    {
        auto light = newLight(type);
        light->setLocation(at);
        return light;
    }
    // Takes ownership of the data that the selection manager hands out, and leaves the system
    // clipboard alone.
    std::unique_ptr<QMimeData> copied()
    {
        return std::unique_ptr<QMimeData>(selection().copyDataForSelection());
    }
    // Only the named formats of the data.
    static std::unique_ptr<QMimeData> only(const QMimeData &data, const QStringList &types)
    {
        // A format the source lacks stays absent instead of being added empty, because readers and
        // tests ask hasFormat().
        auto result = std::make_unique<QMimeData>();
        for (const QString &type : types)
            if (data.hasFormat(type))
                result->setData(type, data.data(type));
        return result;
    }
    // Writes UTF-8 bytes under the clip's own plain text type, the same type that copying fills
    // and the text readers are tested with.
    static std::unique_ptr<QMimeData> text(const QString &content)
    {
        auto data = std::make_unique<QMimeData>();
        data->setData(QVClipFormat::PlainTextType, content.toUtf8());
        return data;
    }
    QList<QVShape *> objects(QVLayer *in = nullptr) const
    {
        QList<QVShape *> list;
        for (const auto &object : (in ? in : layer())->objects())
            list << object.get();
        return list;
    }
    // Looks at the current layer's direct objects from back to front. Subclasses of T count as
    // well, while members of groups are not searched.
    template <class T> QList<T *> objectsOf() const
    {
        QList<T *> list;
        for (const auto &object : layer()->objects())
            if (auto *typed = dynamic_cast<T *>(object.get()))
                list << typed;
        return list;
    }
    bool keyHas(const QString &id) const { return key()->indexOfEntryWithKeyID(id) >= 0; }
    const QVKeyPtr &key() const { return document->key(); }
    // The standard defaults are shared by the whole process, so a test that depends on this
    // setting writes it first.
    void xmlPreference(bool on)
    {
        UserDefaults::standard().setBool(on, QVClipFormat::XMLPasteboardPreference);
    }
    // Asked from the inspector, so that the landing test follows the setting instead of repeating
    // its numbers.
    QPointF offset() const { return QVInspector::offsetWithFlip(false); }
};

// Lists the type IDs in archive order. An item that is not a key entry is passed over and then
// shows up as a missing ID in the comparison.
QStringList keyIDsIn(const QByteArray &archive)
{
    QStringList ids;
    const auto result = KeyedUnarchiver::unarchivedObject(archive, QVKey::archiveClassNames());
    for (const QVariant &item : result.value.toList())
        if (auto entry = archivableCast<QVKeyEntry>(item))
            ids << entry->keyID();
    return ids;
}

// Gives an encoded PNG in one solid colour, as another program would put it on the clipboard. The
// buffer writes straight into the returned array.
QByteArray pngOf(QSize size, Qt::GlobalColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST_F(ClipboardTest, CopyCarriesEachTypeOnceAndTheClipInItsEnvelope)
{
    auto x1 = lightAt("S26", QPointF(100, 100));
    auto y = lightAt("Z", QPointF(200, 100));
    auto x2 = lightAt("S26", QPointF(300, 100));
    auto box = rectangle(QRectF(10, 10, 20, 20));
    xmlPreference(true);
    select({x1, y, x2});
    auto data = copied();
    // Two of the three instruments share S26; its type is listed once, at the place of its first
    // instrument.
    EXPECT_EQ(keyIDsIn(data->data(QVClipFormat::KeyEntriesType)), QStringList({"S26", "Z"}));
    const QByteArray clipText = data->data(QVClipFormat::PlainTextType);
    EXPECT_TRUE(clipText.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"))
        << clipText.left(60).constData();
    ZQXMLObjectPtr root = ZQXMLObject::rootWithData(clipText);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->ident(), QStringLiteral("qv_clip"));
    // The envelope holds the shapes first and the key second. The three instruments are written as
    // three shapes, but their types as two entries.
    ASSERT_EQ(root->numberOfChildren(), 2u);
    EXPECT_EQ(root->childAtIndex(0)->ident(), QStringLiteral("shapes"));
    EXPECT_EQ(root->childAtIndex(0)->numberOfChildren(), 3u);
    EXPECT_EQ(root->childAtIndex(1)->ident(), QStringLiteral("key"));
    EXPECT_EQ(root->childAtIndex(1)->numberOfChildren(), 2u);

    // No instruments: no types and no <key>; no objects: <shapes> all the same.
    select({box});
    // Just a plain rectangle is selected now, so the envelope shrinks to its shapes element.
    data = copied();
    EXPECT_FALSE(data->hasFormat(QVClipFormat::KeyEntriesType));
    root = ZQXMLObject::rootWithData(data->data(QVClipFormat::PlainTextType));
    ASSERT_TRUE(root);
    ASSERT_EQ(root->numberOfChildren(), 1u);
    EXPECT_EQ(root->childAtIndex(0)->numberOfChildren(), 1u);
    selection().deselectAllSendChange(false);
    data = copied();
    EXPECT_TRUE(data->hasFormat(QVClipFormat::ShapesType));
    // Compared byte for byte, so the declaration, the line breaks and the closing newline are
    // fixed here along with the empty element.
    EXPECT_EQ(data->data(QVClipFormat::PlainTextType),
              QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<qv_clip>\n<shapes />\n</qv_clip>\n"));
    xmlPreference(false);
    select({x1});
    // With the preference off the clip text is left out, even though an instrument is selected.
    EXPECT_FALSE(copied()->hasFormat(QVClipFormat::PlainTextType));
}

TEST_F(ClipboardTest, CopyLeavesTheSelectionInStackingOrderLowerLayerFirst)
{
    auto upper = std::make_shared<QVLayer>();
    document->layerManager()->addLayer(upper);
    auto top = rectangle(QRectF(0, 0, 10, 10), upper.get());
    auto first = rectangle(QRectF(0, 0, 10, 10));
    auto second = rectangle(QRectF(20, 0, 10, 10));
    // Selected in the reverse of the stacking order, so an order left as it was selected cannot
    // pass for a sorted one.
    select({top, second, first});
    copied();
    QList<QVShape *> order;
    for (const auto &object : selection().selection())
        order << object.get();
    // Copying rearranges the live selection, not just the copied data: the current layer's objects
    // come first, from back to front, then the object of the added layer.
    EXPECT_EQ(order, QList<QVShape *>({first.get(), second.get(), top.get()}));
    // The last selected object is therefore the frontmost one after a copy, whatever was clicked
    // last; here it was "first" that had been selected last.
    EXPECT_EQ(selection().lastSelectedObject(), top);
}

TEST_F(ClipboardTest, AnInstrumentWithItsSelectedLabelPastesWithItsLabelsOnly)
{
    auto light = lightAt("S26", QPointF(100, 100));
    light->setInfo(QStringLiteral("7"), Chan);
    light->addInfoTextFieldForKey(Chan);
    std::shared_ptr<QVShape> label = light->infoTextFields()->labelForKey(Chan);
    ASSERT_TRUE(label);
    xmlPreference(true);
    select({light, label});
    auto data = copied();
    const auto archived = KeyedUnarchiver::unarchivedObject(data->data(QVClipFormat::ShapesType),
                                                            QVShapeFactory::archiveAllowList());
    ASSERT_TRUE(archived.ok()) << archived.error.toStdString();
    // The two formats differ here. The archive holds the instrument and the label as separate
    // items, while the clip text writes one shape element for both.
    EXPECT_EQ(archived.value.toList().size(), 2);
    EXPECT_EQ(ZQXMLObject::rootWithData(data->data(QVClipFormat::PlainTextType))
                  ->childAtIndex(0)
                  ->numberOfChildren(),
              1u);

    // Each format is pasted alone, so that one cannot hide a failure of the other. Both must end
    // in the same result despite their different contents.
    for (const QString &format : {QVClipFormat::ShapesType, QVClipFormat::PlainTextType}) {
        SCOPED_TRACE(format.toStdString());
        const qsizetype before = layer()->objects().size();
        selection().paste(only(*data, {format}).get());
        // Exactly one new object: the separately archived label must not become an object of the
        // layer.
        ASSERT_EQ(layer()->objects().size(), before + 1);
        auto *pasted = dynamic_cast<QVLight *>(layer()->objects().last().get());
        ASSERT_TRUE(pasted);
        EXPECT_NE(pasted, light.get());
        // The label has to come back through the instrument it belongs to, while the layer itself
        // holds no loose information label.
        EXPECT_TRUE(pasted->infoTextFields()->labelForKey(Chan));
        EXPECT_TRUE(objectsOf<QVInfoTextField>().isEmpty());
    }
}

TEST_F(ClipboardTest, TheClipReaderTakesTheKeyFirstAndAnswersByItsShapeElements)
{
    const QVKeyEntryPtr newType = makeEntry(QStringLiteral("ers"), QStringLiteral("NEWT"));
    const QString kentry = newType->xmlObjectWithDistanceConverter(nullptr)->xmlString();
    auto light = lightAt("S26", QPointF(100, 100));
    light->addInfoTextFieldForKey(Chan);
    const QString labelXML = light->infoTextFields()->labelForKey(Chan)->xmlObject()->xmlString();
    const QString boxXML = rectangle(QRectF(0, 0, 5, 5))->xmlObject()->xmlString();
    const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    // The answer is the reader's return value, which is checked apart from what was added. A key
    // without shapes adds its type and still answers false. A clip with nothing but information
    // labels answers true and adds no object, so the answer cannot be read as "something was
    // pasted".
    struct Case {
        const char *name;
        QString text;
        bool preference;
        bool answer;
        bool addsType;
        qsizetype addsObjects;
    } cases[] = {
        {"key only", head + "<qv_clip><key>" + kentry + "</key></qv_clip>", true, false, true, 0},
        {"shapes without shape", head + "<qv_clip><shapes></shapes><key>" + kentry + "</key></qv_clip>", true,
         false, true, 0},
        {"space before the declaration", " " + head + "<qv_clip><shapes>" + boxXML + "</shapes></qv_clip>",
         true, false, false, 0},
        {"preference off", head + "<qv_clip><shapes>" + boxXML + "</shapes></qv_clip>", false, false, false,
         0},
        {"information labels only", head + "<qv_clip><shapes>" + labelXML + "</shapes></qv_clip>", true, true,
         false, 0},
        {"unknown class skipped",
         head + "<qv_clip><shapes><shape><class>QVNoSuchThing</class></shape>" + boxXML +
             "</shapes></qv_clip>",
         true, true, false, 1},
    };
    // A pristine copy of the key. Every case gets its own copy of it, because a case that adds
    // NEWT would otherwise spoil the start of the following ones.
    const QVKeyPtr original = key()->copy();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settle();
        document->setKey(original->copy());
        // Without this precondition, a type left over from an earlier case would look like one
        // that the reader had added.
        ASSERT_FALSE(keyHas(QStringLiteral("NEWT")));
        xmlPreference(c.preference);
        const qsizetype before = layer()->objects().size();
        EXPECT_EQ(document->pasteXMLStringFromPasteboard(text(c.text).get()), c.answer);
        EXPECT_EQ(keyHas(QStringLiteral("NEWT")), c.addsType);
        EXPECT_EQ(layer()->objects().size(), before + c.addsObjects);
    }
}

TEST_F(ClipboardTest, TheSameTypesPastedTwiceAreAddedOnceInTwoUndoableSteps)
{
    const QVKeyEntryPtr newType = makeEntry(QStringLiteral("ers"), QStringLiteral("NEWT"));
    QMimeData data;
    // The archive is a list even for a single type, the form that keyIDsIn() also reads.
    data.setData(QVClipFormat::KeyEntriesType,
                 *KeyedArchiver::archivedData(QVariantList{archivableVariant(newType)}));
    const qsizetype before = key()->entries().size();
    for (int paste = 0; paste < 2; ++paste) {
        document->pasteKeyEntriesFromPasteBoard(&data);
        settle();
    }
    // The second paste found the type already present and added no duplicate.
    EXPECT_EQ(key()->entries().size(), before + 1);
    // This paste adds nothing either, yet it must register an undo step. Undoing it returns to the
    // key as it was just before, which already held NEWT, so the type stays and the count does not
    // drop.
    document->pasteKeyEntriesFromPasteBoard(&data);
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->canUndo());
    undo()->undo();
    EXPECT_TRUE(keyHas(QStringLiteral("NEWT")));
    EXPECT_EQ(key()->entries().size(), before + 1);
}

TEST_F(ClipboardTest, DelimitedPasteUpdatesInstrumentsAndPassesOverOtherText)
{
    // Stands in for the real dialogs and records the alerts, so the test can count what the user
    // would have been told.
    ScriptedDialogs dialogs;
    Dialogs::setShared(&dialogs);
    auto pipe = newPosition(QStringLiteral("LX1"), QPointF(0, 100), QPointF(400, 100));
    auto light = lightOn(pipe.get(), QPointF(100, 100));
    // Gives the instrument the unit number 1, which the rows below need: hang LX1 and number 1
    // together name it.
    pipe->autoNumber();
    // The answer is false although the row is applied, so success is read from the instrument's
    // channel instead.
    EXPECT_FALSE(
        document->pasteDelimitedDataStringFromPasteboard(text("hang\tnum\tchan\nLX1\t1\t12\n").get()));
    EXPECT_EQ(light->infoForKey(Chan), QStringLiteral("12"));
    // Stays on for the rest of the test, which is why the prose and the last table below contain
    // commas.
    UserDefaults::standard().setBool(true, QVClipFormat::CommaDelimiterPreference);
    EXPECT_FALSE(document->pasteDelimitedDataStringFromPasteboard(text("hang,num,chan\nLX1,1,14\n").get()));
    EXPECT_EQ(light->infoForKey(Chan), QStringLiteral("14"));
    // Closes off the updates above, so that a later canUndo() can come just from the texts that
    // should change nothing.
    settle();

    // Prose or a key-only clip names no instrument column: nothing changes and nothing is told.
    for (const QString &other :
         {QStringLiteral("Notes for the focus call,\nbring ladders,\n"),
          QStringLiteral("<?xml version=\"1.0\"?>\n<qv_clip><key>\n<kentry/>\n</key></qv_clip>\n")}) {
        EXPECT_FALSE(document->pasteDelimitedDataStringFromPasteboard(text(other).get()));
        RunLoop::runUntilIdle();
        EXPECT_FALSE(undo()->canUndo());
    }
    EXPECT_TRUE(dialogs.alerts().isEmpty());
    // A table that names instruments still reports the rows it could not match.
    document->pasteDelimitedDataStringFromPasteboard(text("hang,num,chan\nLX9,1,1\n").get());
    // No position is called LX9, so the row matches nothing and is reported in a single alert.
    EXPECT_EQ(dialogs.alerts().size(), 1);
}

TEST_F(ClipboardTest, PasteTriesTheFormatsInItsOrder)
{
    auto pipe = newPosition(QStringLiteral("LX1"), QPointF(0, 100), QPointF(400, 100));
    auto light = lightOn(pipe.get(), QPointF(100, 100));
    pipe->autoNumber();
    light->setInfo(QStringLiteral("1"), Chan);
    xmlPreference(true);
    select({light});
    auto data = copied();
    // The row addresses the instrument on the pipe and carries channel 99, while the instrument
    // starts at 1. The channel afterwards tells whether the text was read as light data.
    const QString delimited = QStringLiteral("hang\tnum\tchan\nLX1\t1\t99\n");
    const QByteArray png = pngOf(QSize(8, 8), Qt::red);
    // lights and images are the numbers of objects a paste adds; chan is the channel of the source
    // instrument afterwards.
    struct Case {
        const char *name;
        std::unique_ptr<QMimeData> data;
        qsizetype lights, images;
        const char *chan;
    };
    // Together the cases fix the order: archives first, then a clip in the text, then a picture,
    // and light data last. In the first case the archives and the text both hold the instrument,
    // and just one may be added.
    Case cases[] = {
        {"both archives, text unread",
         only(*data, {QVClipFormat::KeyEntriesType, QVClipFormat::ShapesType, QVClipFormat::PlainTextType}),
         1, 0, "1"},
        {"a clip, no picture read", only(*data, {QVClipFormat::PlainTextType}), 1, 0, "1"},
        {"no clip, no picture: light data", text(delimited), 0, 0, "99"},
        {"picture and text that is no clip", text(delimited), 0, 1, "1"},
    };
    // The same picture joins a clip and a plain table. It must lose against the clip but win
    // against the table, whose channel 99 is then not applied.
    cases[1].data->setData(QVClipFormat::PNGType, png);
    cases[3].data->setData(QVClipFormat::PNGType, png);
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The light data case leaves 99 behind, so the channel goes back to 1 before each paste.
        light->setInfo(QStringLiteral("1"), Chan);
        const qsizetype lights = objectsOf<QVLight>().size(), images = objectsOf<QVImage>().size();
        selection().paste(c.data.get());
        EXPECT_EQ(objectsOf<QVLight>().size(), lights + c.lights);
        EXPECT_EQ(objectsOf<QVImage>().size(), images + c.images);
        EXPECT_EQ(light->infoForKey(Chan), QString::fromLatin1(c.chan));
    }
    // Another document takes the copied type along with the instrument.
    auto other = std::make_unique<QVDocument>();
    // An empty key, so that S26 can get there through the paste alone.
    other->setKey(std::make_shared<QVKey>());
    PasteViewStandIn otherView;
    otherView.layer = other->currentLayer();
    auto &otherSelection = *QVSelectionManager::selectionManagerOf(*other);
    otherSelection.setCurrentView(&otherView);
    otherSelection.paste(only(*data, {QVClipFormat::KeyEntriesType, QVClipFormat::ShapesType}).get());
    EXPECT_GE(other->key()->indexOfEntryWithKeyID(QStringLiteral("S26")), 0);
    ASSERT_EQ(otherView.layer->objects().size(), 1u);
    // The view is declared after the document and is destroyed before it, so the document's
    // selection manager has to let go of it first.
    otherSelection.setCurrentView(nullptr);
}

TEST_F(ClipboardTest, PastedObjectsLandByTheirRule)
{
    const QRectF source(100, 100, 50, 40);
    auto box = rectangle(source);
    select({box});
    selection().copy();
    // Keeps just the archived shapes, so that the copied picture plays no part. It is also a
    // separate object that does not depend on what the clipboard holds later.
    const std::unique_ptr<QMimeData> data(
        only(*QGuiApplication::clipboard()->mimeData(), {QVClipFormat::ShapesType}));
    // Relies on paste leaving the new object selected last; its bounds are where it landed.
    auto pasteAndPlace = [&](QVSelectionManager &into) {
        into.paste(data.get());
        return into.lastSelectedObject()->bounds();
    };
    // Beside the still present source, then one offset further.
    EXPECT_EQ(pasteAndPlace(selection()).topLeft(), source.topLeft() + offset());
    // The same data pasted again goes one step further from the source instead of covering the
    // first copy.
    EXPECT_EQ(pasteAndPlace(selection()).topLeft(), source.topLeft() + 2 * offset());
    // Centred on a click, or on the visible area when the click scrolled away.
    view.anchor = QPointF(300, 300);
    EXPECT_EQ(centreOf(pasteAndPlace(selection())), QPointF(300, 300));
    view.anchor = QPointF(900, 700);
    // The click at (900, 700) lies outside this 500 by 400 area, so the area's middle (250, 200)
    // takes over.
    view.visible = QRectF(0, 0, 500, 400);
    EXPECT_EQ(centreOf(pasteAndPlace(selection())), QPointF(250, 200));
    // Falling back to the visible area also has to scroll the view.
    EXPECT_FALSE(view.scrolledTo.isNull());

    // Into another document: its own coordinates, or the page's middle when partly off it.
    auto other = std::make_unique<QVDocument>();
    PasteViewStandIn otherView;
    otherView.layer = other->currentLayer();
    auto &otherSelection = *QVSelectionManager::selectionManagerOf(*other);
    otherSelection.setCurrentView(&otherView);
    // The source object is not in this document, so nothing is in the way and the copy keeps its
    // coordinates without the offset.
    EXPECT_EQ(pasteAndPlace(otherSelection), source);
    // Cleared so that the page decides and not a click. The object spans x from 100 to 150 and the
    // page ends at 120, so it is partly off and goes to the page's middle, (60, 400).
    otherView.anchor.reset();
    otherView.page = QRectF(0, 0, 120, 800);
    EXPECT_EQ(centreOf(pasteAndPlace(otherSelection)), QPointF(60, 400));
    otherSelection.setCurrentView(nullptr);
}

TEST_F(ClipboardTest, APastedInstrumentTakesANewIdentityAndJoinsThePositionUnderIt)
{
    auto pipe = newPosition(QStringLiteral("LX1"), QPointF(0, 100), QPointF(600, 100));
    auto light = lightOn(pipe.get(), QPointF(100, 100));
    pipe->autoNumber();
    settle();
    select({light});
    auto data = copied();
    // The anchor centres the instrument with its labels; its symbol lands on the pipe.
    view.anchor = QPointF(400, 100) + centreOf(light->allBounds()) - centreOf(light->bounds());
    selection().paste(only(*data, {QVClipFormat::ShapesType}).get());
    auto *pasted = dynamic_cast<QVLight *>(selection().lastSelectedObject().get());
    ASSERT_TRUE(pasted);
    // Both instruments are in the same document now, so the copy may not share the source's
    // identifier.
    EXPECT_NE(pasted->uuidString(), light->uuidString());
    EXPECT_EQ(pasted->position(), pipe.get());
    EXPECT_EQ(pasted->infoForKey(QVLightRole::HangKey), QStringLiteral("LX1"));
    EXPECT_FALSE(pasted->infoForKey(QVLightRole::UnitNumberKey).isEmpty());
    // The position gives the copy a number of its own instead of repeating the one that came with
    // the data.
    EXPECT_NE(pasted->infoForKey(QVLightRole::UnitNumberKey), light->infoForKey(QVLightRole::UnitNumberKey));
}

TEST_F(ClipboardTest, CopyPicturesTheSelectionAloneAtTheZoom)
{
    auto box = rectangle(QRectF(100, 100, 50, 40));
    auto above = rectangle(QRectF(125, 100, 50, 40));
    // The unselected shape is red and covers the selected black one from x 125 to 150, so a
    // picture drawn from the whole layer would show red there.
    for (const auto &[shape, colour] :
         {std::pair{box, Color(0, 0, 0, 1)}, std::pair{above, Color(1, 0, 0, 1)}}) {
        shape->setDrawFill(true);
        shape->setFillColor(colour);
    }
    view.zoomFactor = 2;
    // A leftover click, set to check that copying clears it; the next paste then does not land at
    // an old place.
    view.anchor = QPointF(5, 5);
    select({box});
    selection().copy();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    const QRectF bounds = ZQBoundsFromObjects(QList<std::shared_ptr<QVShape>>{box});
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(data->data(QVClipFormat::PNGType)));
    // The picture has one pixel per screen point at the zoom: at factor 2 each side doubles and is
    // rounded up to whole pixels.
    EXPECT_EQ(picture.size(), QSize(qCeil(bounds.width() * 2), qCeil(bounds.height() * 2)));
    EXPECT_TRUE(data->data(QVClipFormat::PDFType).startsWith("%PDF"));
    EXPECT_TRUE(data->hasFormat(QVClipFormat::ShapesType));
    // Where the unselected object lies over the box, the picture shows the box.
    const auto at = [&](double x, double y) {
        // Turns a plan point into a picture pixel. Plan y grows upwards and image y downwards, so
        // y is measured from the top edge. With bounds of exactly the box, (140, 120) becomes
        // pixel (80, 40).
        return picture.pixelColor(int((x - bounds.x()) * 2), int((bounds.y() + bounds.height() - y) * 2));
    };
    EXPECT_EQ(at(110, 120), QColor(Qt::black));
    // This point lies under the red shape, the one before it beside it; both must show the box.
    EXPECT_EQ(at(140, 120), QColor(Qt::black));
    EXPECT_FALSE(view.anchor);
}

TEST_F(ClipboardTest, CutAndDeleteKeepLockedObjectsAndUndoAsOneStep)
{
    auto pipe = newPosition(QStringLiteral("LX1"), QPointF(0, 100), QPointF(600, 100));
    auto one = lightOn(pipe.get(), QPointF(300, 100));
    auto two = lightOn(pipe.get(), QPointF(100, 100));
    auto locked = rectangle(QRectF(0, 300, 20, 20));
    locked->setLocked(true);
    pipe->autoNumber();
    // Numbering runs from the right here, so the instrument at x 300 is 1 and this one is 2.
    // Removing the first must therefore renumber this one, which makes the change visible.
    ASSERT_EQ(two->infoForKey(QVLightRole::UnitNumberKey), QStringLiteral("2"));
    settle();
    select({one, locked});
    // The removal, the renumbering and the changed selection together may announce the selection
    // just once.
    EXPECT_EQ(selectionAnnouncements([&] { selection().cut(); }), 1);
    const auto cutObjects = KeyedUnarchiver::unarchivedObject(
        QGuiApplication::clipboard()->mimeData()->data(QVClipFormat::ShapesType),
        QVShapeFactory::archiveAllowList());
    // The locked object is copied like the other, although it is not removed from the layer.
    EXPECT_EQ(cutObjects.value.toList().size(), 2);
    EXPECT_FALSE(layer()->containsObject(one.get()));
    EXPECT_TRUE(layer()->containsObject(locked.get()));
    EXPECT_EQ(selection().selection(), QList<std::shared_ptr<QVShape>>({locked}));
    EXPECT_EQ(two->infoForKey(QVLightRole::UnitNumberKey), QStringLiteral("1"));

    // One undo has to bring back the instrument, the old numbering and the selection together.
    ASSERT_TRUE(undo()->undo());
    EXPECT_TRUE(layer()->containsObject(one.get()));
    EXPECT_EQ(two->infoForKey(QVLightRole::UnitNumberKey), QStringLiteral("2"));
    EXPECT_TRUE(selection().objectIsSelected(one.get()));
}

TEST_F(ClipboardTest, DropsAddPicturesAroundTheDropPointAndHandOverDrawings)
{
    QTemporaryDir dir;
    // The drawing's extension is in capitals, so the kind of file has to be recognised regardless
    // of case.
    const QString png = dir.filePath("a.png"), pdf = dir.filePath("b.pdf"), eps = dir.filePath("c.eps"),
                  dxf = dir.filePath("PLAN.DXF"), other = dir.filePath("notes.xyz");
    {
        QFile file(png);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pngOf(QSize(30, 20), Qt::blue));
    }
    {
        // The painter is declared after the writer and is destroyed before it, so the PDF is
        // finished when this block ends and before it is dropped.
        QPdfWriter writer(pdf);
        // At 72 dots per inch one painter unit is one point, so the filled rectangle covers the 40
        // by 60 point page.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(40, 60), QPageSize::Point));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        painter.fillRect(QRectF(0, 0, 40, 60), Qt::green);
    }
    for (const auto &[path, bytes] :
         {std::pair{eps, QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n")},
          std::pair{dxf, QByteArray("0\nSECTION\n0\nEOF\n")}, std::pair{other, QByteArray("hello")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Records the paths of dropped drawings in place of a real import, so the short DXF content
    // above need not be a usable drawing.
    auto importers = std::make_shared<RecordingImporters>();
    QVDocumentImporters::setShared(importers);
    const auto imported = [&importers] { return importers->droppedDXFPaths(); };
    QStringList told;
    const int observer =
        ZQStatusReporter::addStatusObserver([&told](const QString &message, quint64) { told << message; });
    // Plays a whole drag: the source allows copying and moving, the manager must choose copying,
    // and the drop then follows with that action.
    auto drop = [&](const QStringList &paths, QPointF at = QPointF(400, 300)) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        EXPECT_EQ(QVSelectionManager::draggingEntered(&data, Qt::CopyAction | Qt::MoveAction),
                  Qt::CopyAction);
        return selection().performDragOperation(&data, Qt::CopyAction, at);
    };

    EXPECT_TRUE(drop({png, pdf}));
    const QList<QVImage *> images = objectsOf<QVImage>();
    ASSERT_EQ(images.size(), 2);
    // Both pictures are centred on the same drop point, not laid out side by side, and the layer
    // holds them in the order of the paths.
    EXPECT_EQ(centreOf(images[0]->bounds()), QPointF(400, 300));
    EXPECT_EQ(centreOf(images[1]->bounds()), QPointF(400, 300));
    EXPECT_TRUE(images[1]->hasPDFRep());
    // After a drop of several pictures just the last one stays selected.
    ASSERT_EQ(selection().selectionCount(), 1);
    EXPECT_EQ(selection().lastSelectedObject().get(), images[1]);

    const qsizetype before = layer()->objects().size();
    // The drop counts as handled although no object is added: the drawing goes to the importer,
    // and the other two files are each answered with a status message.
    EXPECT_TRUE(drop({dxf, other, eps}));
    // The observer holds a reference to a local list, so it is removed before that list goes out
    // of scope.
    ZQStatusReporter::removeStatusObserver(observer);
    EXPECT_EQ(imported(), QStringList({dxf}));
    EXPECT_EQ(layer()->objects().size(), before);
    EXPECT_TRUE(told.contains(QStringLiteral("EPS pictures are not supported.")));
    EXPECT_TRUE(told.contains(QVSelectionManager::NotPlaceableFileMessage.arg("notes.xyz")));

    // The page corner is a drop point like any other.
    EXPECT_TRUE(drop({png}, QPointF(0, 0)));
    // Qt regards QPointF(0, 0) as null, so a drop that took a null point for a missing one would
    // centre the picture elsewhere.
    EXPECT_EQ(centreOf(selection().lastSelectedObject()->bounds()), QPointF(0, 0));

    // A picture pasted without a drop point is centred on the whole page.
    QMimeData picture;
    picture.setData(QVClipFormat::PNGType, pngOf(QSize(30, 20), Qt::red));
    // A small visible area whose middle is (50, 50), so that using it in place of the page would
    // show in the result.
    view.visible = QRectF(0, 0, 100, 100);
    EXPECT_TRUE(selection().pasteImagesFromPasteboard(&picture));
    EXPECT_EQ(centreOf(selection().lastSelectedObject()->bounds()), centreOf(view.page));
}

TEST_F(ClipboardTest, DragsAreAcceptedForFilesAndPicturesWhenCopyIsAllowed)
{
    QMimeData files, picture, words;
    // No such file is created; accepting the drag has to work from the URL alone.
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))});
    picture.setData(QVClipFormat::PNGType, pngOf(QSize(2, 2), Qt::red));
    words.setText(QStringLiteral("hello"));
    EXPECT_EQ(QVSelectionManager::draggingEntered(&files, Qt::CopyAction), Qt::CopyAction);
    EXPECT_EQ(QVSelectionManager::draggingEntered(&picture, Qt::CopyAction), Qt::CopyAction);
    EXPECT_EQ(QVSelectionManager::draggingEntered(&words, Qt::CopyAction), Qt::IgnoreAction);
    // A source that allows moving but not copying is refused, both on entering and in the drop
    // itself.
    EXPECT_EQ(QVSelectionManager::draggingEntered(&files, Qt::MoveAction), Qt::IgnoreAction);
    EXPECT_FALSE(selection().performDragOperation(&files, Qt::MoveAction, QPointF(1, 1)));
}

TEST_F(ClipboardTest, PasteIsOfferedOnlyForWhatItReads)
{
    QMimeData empty, shapes, picture;
    // Not a readable archive. Offering to paste goes by the formats present and does not decode
    // their contents.
    shapes.setData(QVClipFormat::ShapesType, QByteArray("x"));
    picture.setData(QVClipFormat::PNGType, pngOf(QSize(2, 2), Qt::red));
    EXPECT_FALSE(QVSelectionManager::canPaste(nullptr));
    EXPECT_FALSE(QVSelectionManager::canPaste(&empty));
    EXPECT_TRUE(QVSelectionManager::canPaste(&shapes));
    EXPECT_TRUE(QVSelectionManager::canPaste(&picture));
}
