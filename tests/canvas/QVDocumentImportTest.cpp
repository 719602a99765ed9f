// Guards the document's import and upload commands: each chosen file reaches the reader its
// extension names (and only a file URL counts); light data from an XML plot or a table changes
// only values of instruments the plot already holds, as one undo step, matched by UUID or by
// position and unit number; a file that cannot be read or is not what its extension says is
// reported and changes nothing, whatever its size or damage; the upload sends the plot in the
// format of its file name, and a token that arrives after the window closed reaches no one.
#include "ClipboardStandIns.h"
#include "NotificationRecorder.h"
#include "OverlargePictures.h"
#include "ProcessReads.h"
#include "RecordingImporters.h"
#include "SparseFiles.h"

#include "document/QVClipFormat.h"
#include "document/QVCloudUpload.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentImporters.h"
#include "document/QVDocumentWorldSpace.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQXMLParser.h"
#include "platform/BoundedRead.h"
#include "platform/PictureDecoding.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Strings.h"
#include "shapes/QVImage.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <functional>

namespace
{

// A cloud service that keeps what it is sent in memory. It holds at most one waiting document, and
// a token either exists already, so the document is called back inside the request itself, or
// comes later through tokenArrives(). Tests can therefore put a window's closing between the
// request and the answer.
class RecordingUpload : public QVCloudUploadInterface
{
public:
    // Chooses the path of the next request: true calls the document back at once, false parks it
    // in waiting.
    bool hasToken = false;
    // Not owned, and a single slot: a second request without a token replaces the first. A
    // document that goes away must have itself removed from here, or tokenArrives() would call a
    // dead object.
    QVDocument *waiting = nullptr;
    // Content and file name of each upload, in the order they were sent.
    QList<std::pair<QByteArray, QString>> uploads;

    // With a token the callback runs before this returns, so a test can look at uploads right
    // after calling uploadToBox() or uploadToDropbox().
    void authorizeWithCallbackDelegate(QVDocument *delegate) override
    {
        if (hasToken)
            delegate->gotAccessToken(this);
        else
            waiting = delegate;
    }
    // Only the address is compared and the object is never used, so a document may call this while
    // it is being destroyed. A document that is not the one waiting leaves the other's request
    // alone.
    void removeCallbackIfNecessary(const QVDocument *object) override
    {
        if (waiting == object)
            waiting = nullptr;
    }
    void uploadContent(const QByteArray &content, const QString &fileName) override
    {
        uploads.append({content, fileName});
    }
    // The sign-in ends.
    void tokenArrives()
    {
        // The token is set and the slot emptied before the callback runs, so a document asking
        // again from within it would be answered at once and not be parked or called twice. With
        // nobody waiting, only the token is kept.
        hasToken = true;
        if (QVDocument *delegate = std::exchange(waiting, nullptr))
            delegate->gotAccessToken(this);
    }
};

// The plot under test holds four instruments: FOH 1, FOH 2, the dimmer ELEC 1, and one with unit 7
// but no position name, which matching by position and unit cannot find. Error alerts are
// collected as text instead of being shown, and panels and alerts are answered by the script in
// dialogs.
class DocumentImportTest : public PasteFixture
{
protected:
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    // One entry for each error alert, so its size tells how many were raised. Tests that look at a
    // single step clear it first.
    QStringList errorAlerts;
    std::shared_ptr<QVLight> foh1, foh2, dimmer, unnamed;

    void SetUp() override
    {
        // The base goes first: the document, its layer and the type library used below come from
        // it.
        PasteFixture::SetUp();
        Dialogs::setShared(&dialogs);
        QVDocumentController::setBasicErrorAlertHandler(
            [this](const std::optional<QVDocumentError> &, const std::optional<QString> &message) {
                // An alert that carries no message still adds an entry, an empty one, so that
                // counting alerts stays exact.
                errorAlerts << message.value_or(QString());
            });
        // A type whose instruments hold no colour.
        addType("misc", "DIM", {});
        // The values given here are what the tests match against: "FOH" and "1" together make the
        // identifier "FOH#1" that the XML tests look up.
        foh1 = hungLight("S26", "FOH", "1");
        foh2 = hungLight("S26", "FOH", "2");
        dimmer = hungLight("DIM", "ELEC", "1");
        unnamed = hungLight("S26", "", "7");
        // Several tests end by expecting that nothing can be undone, which holds only if no step
        // of this set-up is left on the undo stack.
        settle();
    }
    void TearDown() override
    {
        // The shared pointer refers to a member of this fixture, so it is taken back before the
        // fixture is destroyed.
        Dialogs::setShared(nullptr);
        PasteFixture::TearDown();
    }

    // Gives an instrument a position name and a unit number, the pair that light data is matched
    // by. An empty hang makes one that only its UUID can identify.
    std::shared_ptr<QVLight> hungLight(const char *type, const QString &hang, const QString &num)
    {
        auto light = newLight(type);
        light->setInfo(hang, QVLightRole::HangKey);
        light->setInfo(num, QVLightRole::UnitNumberKey);
        return light;
    }

    // Counts the QVImage objects among the layer's objects. The cast gives null for any other
    // kind, so each object adds 1 or 0.
    qsizetype pictureCount()
    {
        qsizetype n = 0;
        for (const auto &object : layer()->objects())
            n += dynamic_cast<QVImage *>(object.get()) != nullptr;
        return n;
    }
    // Adds each status message to told until the observer is removed.
    static int observeStatus(QStringList &told)
    {
        // The observer keeps a reference to told, so the list must live until the caller passes
        // the returned number to removeStatusObserver(). Empty messages are left out because they
        // tell the user nothing and would upset the counts.
        return ZQStatusReporter::addStatusObserver([&told](const QString &message, quint64) {
            if (!message.isEmpty())
                told << message;
        });
    }

    // Puts bytes into the test's own directory and returns the path. A name used again is
    // truncated first, so a shorter content keeps no tail of the longer one before it. The file is
    // closed, and so flushed, when this returns, before any import opens it.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    // The plot as another program run reads it back from its XML file.
    std::unique_ptr<QVDocument> copyOfPlot()
    {
        // Going through the XML gives separate objects that keep their UUIDs, so a changed copy
        // can be imported back and matched by UUID as well as by position and unit.
        auto copy = std::make_unique<QVDocument>();
        QString error;
        EXPECT_TRUE(copy->loadXMLData(document->documentContentsAsXMLData(), &error)) << qPrintable(error);
        return copy;
    }
    // Null when the plot has no such instrument; the identifier is position and unit joined by
    // "#", as in "ELEC#1".
    static QVLight *lightIn(QVDocument &plot, const QString &identifier)
    {
        return dynamic_cast<QVLight *>(plot.layerManager()->lightForID(identifier));
    }

    // Every instrument's own values, to compare before and after.
    QList<QVariantMap> values() const
    {
        // The maps come in layer order, so two lists are equal only if the same instruments, in
        // the same order, hold the same values. An added or removed instrument shows up too.
        QList<QVariantMap> all;
        for (const auto &object : layer()->objects())
            if (auto *light = dynamic_cast<QVLight *>(object.get()))
                all << light->info();
        return all;
    }

    // What the import may change, as the inspector shows it.
    QStringList shown() const
    {
        // Reads through infoForKey(), where chans() reads the stored value. Four instruments with
        // four keys give 16 texts in a fixed order, so a list taken after an undo can be compared
        // with one taken before.
        QStringList texts;
        for (const auto &light : {foh1, foh2, dimmer, unnamed})
            for (const char *key : {"hang", "num", "chan", "color"})
                texts << light->infoForKey(key);
        return texts;
    }

    // The order is FOH 1, FOH 2, dimmer, unnamed; the expected lists in the tests below are to be
    // read that way.
    QStringList chans() const
    {
        return {foh1->storedInfoForKey("chan"), foh2->storedInfoForKey("chan"),
                dimmer->storedInfoForKey("chan"), unnamed->storedInfoForKey("chan")};
    }
};

// ---- The importers of the exchange formats ----

TEST_F(DocumentImportTest, DXFAndFlyImportStartTheirImportersWithTheDocument)
{
    // With no importers set, the action is refused both when it is validated and when it is
    // performed.
    EXPECT_FALSE(document->validateImportAction("importDXF:"));
    EXPECT_FALSE(document->performImportAction("importFlyData:"));

    auto importers = std::make_shared<RecordingImporters>();
    QVDocumentImporters::setShared(importers);
    // Both numbers differ from zero so that the range shows which one is used: the y of 310 comes
    // back as range.y, while the x of 40 does not move x1, which stays 0.
    document->world()->setOrigin(QPointF(40, 310));
    EXPECT_TRUE(document->performImportAction("importDXF:"));
    EXPECT_TRUE(document->performImportAction("importFlyData:"));

    ASSERT_EQ(importers->calls.size(), 2);
    EXPECT_EQ(importers->calls[0].what, "dxf");
    EXPECT_EQ(importers->calls[0].document, document.get());
    EXPECT_EQ(importers->calls[1].what, "fly");
    EXPECT_EQ(importers->calls[1].document, document.get());
    EXPECT_EQ(importers->calls[1].range.y, 310);
    EXPECT_EQ(importers->calls[1].range.x1, 0);
    EXPECT_EQ(importers->calls[1].range.x2, 720);
}

// ---- Pictures, faces and clips ----

TEST_F(DocumentImportTest, ImageImportGoesByExactExtensionAndOnlyForFiles)
{
    // A clip of one instrument, as the components library saves one, and a small picture.
    select({foh1});
    // Taken from the live selection, so foh1 must be selected first; the selection is then dropped
    // so that the imports start without one.
    const QByteArray clip = selection().qvclipUsingSelectionAndKeyArray({})->nsdataWithDocType(std::nullopt);
    selection().deselectAllSendChange(false);
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString png = dir.filePath("photo.png");
    ASSERT_TRUE(picture.save(png));
    // One loop counts either kind: the cast's outcome is compared with the argument, so true
    // counts pictures and false counts everything else.
    const auto count = [this](bool pictures) {
        qsizetype n = 0;
        for (const auto &object : layer()->objects())
            n += (dynamic_cast<QVImage *>(object.get()) != nullptr) == pictures;
        return n;
    };
    const qsizetype others = count(false);

    // Neither of these adds an object. The .faces file goes past the picture reader, which would
    // have raised an alert for such bytes, and the web address is ignored although its name ends
    // in .png.
    document->importImageFilePanel(QUrl::fromLocalFile(write("a.faces", "anything")));
    document->importImageFilePanel(QUrl(QStringLiteral("https://example.com/photo.png")));
    EXPECT_EQ(count(true) + count(false), others);

    // The clip holds one instrument, so exactly one object that is no picture is added. The PNG
    // then adds one picture and leaves that count alone.
    document->importImageFilePanel(QUrl::fromLocalFile(write("rig.qvclip", clip)));
    EXPECT_EQ(count(false), others + 1);
    document->importImageFilePanel(QUrl::fromLocalFile(png));
    EXPECT_EQ(count(true), 1);
    EXPECT_TRUE(errorAlerts.isEmpty());

    // Compared exactly: these are pictures, and none of them can be read as one.
    for (const char *name : {"rig.QVCLIP", "a.FACES", "broken.png"})
        document->importImageFilePanel(QUrl::fromLocalFile(write(name, name[0] == 'r' ? clip : "x")));
    // rig.QVCLIP holds the same valid clip bytes that were accepted a moment ago as rig.qvclip, so
    // only the case of its extension can be why it fails.
    EXPECT_EQ(errorAlerts.size(), 3);
    EXPECT_EQ(count(false), others + 1);
    EXPECT_EQ(count(true), 1);
}

// An empty answer stands for a cancelled panel: the action still counts as performed, and the
// panel's settings are recorded for checking.
TEST_F(DocumentImportTest, ImagePanelOffersPicturesFacesAndClips)
{
    dialogs.answerOpenPanel({});
    EXPECT_TRUE(document->performImportAction("importImageFile:"));
    ASSERT_EQ(dialogs.openPanels().size(), 1);
    const QStringList types = dialogs.openPanels()[0].allowedFileTypes;
    for (const char *type : {"png", "jpg", "pdf", "faces", "qvclip"})
        EXPECT_TRUE(types.contains(type)) << type;
}

// Import, a drop on the plan and Replace Picture read a picture file through one read: a file
// over the bound (sparse: it takes no room) is refused from its size, unread, with why; a picture
// whose header claims more pixels than a picture may have is refused from its header, its size in
// pixels named; a small picture within both is placed or replaces the selected one.
TEST_F(DocumentImportTest, APictureFileOverTheBoundIsRefusedUnreadByEveryRead)
{
    // One byte past the bound, the smallest file that must be refused. Resizing gives it that
    // length without writing content.
    const QString big = dir.filePath("big.png");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(MaximumPictureFileBytes + 1));
    }
    // Only the header matters here: 60000 × 50000 is 3,000 million pixels, and the PNG's 50000 ×
    // 40000 is 2,000 million, both far over 134 million. The bytes themselves stay few, so the
    // file size cannot be the reason for the refusal.
    const QByteArray hugeJPEG = jpegClaiming(QSize(60000, 50000));
    ASSERT_FALSE(hugeJPEG.isEmpty());
    const struct {
        QString path;
        QString reason;
    } refused[] = {
        {big, QStringLiteral("the file is too large")},
        {write("huge.jpg", hugeJPEG),
         QStringLiteral(
             "the picture is 60000 × 50000 pixels, more than the 134 megapixels a picture may have")},
        {write("huge.png", pngClaiming(QSize(50000, 40000))),
         QStringLiteral(
             "the picture is 50000 × 40000 pixels, more than the 134 megapixels a picture may have")},
    };
    // Its 8 × 6 pixels differ from the 4 × 4 of the picture it may replace, so the size alone
    // tells whether a replacement took place.
    const QString small = dir.filePath("small.png");
    {
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(small));
    }
    // This picture stays in the plot during all three reads. Import and drop must leave it alone;
    // Replace Picture acts on it.
    auto selected = std::make_shared<QVImage>();
    selected->init();
    QImage square(4, 4, QImage::Format_RGB32);
    square.fill(Qt::blue);
    selected->setImage(square);
    selected->setSizeFromImage();
    layer()->addObject(selected);
    const auto pictures = [this] { return pictureCount(); };
    QStringList told;
    const int observer = observeStatus(told);

    const QString unreadPicture = QStringLiteral("The picture \"%1\" could not be read");
    // Each read sets the selection it needs, so none depends on what the one before left selected.
    // Replace Picture has to come last: it leaves the selected picture at 8 × 6, and the 4 × 4
    // checks of a read after it would fail.
    const struct {
        const char *read;
        std::function<void(const QString &path)> run;
        QString lead;
    } reads[] = {
        {"import",
         [this](const QString &path) {
             select({});
             document->importImageFilePanel(QUrl::fromLocalFile(path));
         },
         QStringLiteral("“%1” could not be imported")},
        {"drop",
         [this](const QString &path) {
             select({});
             QMimeData dropped;
             dropped.setUrls({QUrl::fromLocalFile(path)});
             selection().pasteImageFilesFromPasteBoard(&dropped);
         },
         unreadPicture},
        {"Replace Picture",
         [this, &selected](const QString &path) {
             select({selected});
             selection().importImageFromFile(path);
         },
         unreadPicture},
    };
    for (const auto &read : reads) {
        SCOPED_TRACE(read.read);
        // Made a QByteArray so that the text is compared and not the pointer.
        const bool replaces = QByteArray(read.read) == "Replace Picture";
        const qsizetype before = pictures();
        for (const auto &file : refused) {
            SCOPED_TRACE(file.path.toStdString());
            told.clear();
            errorAlerts.clear();
            // The count covers the whole process, so the limit below leaves 1 MiB for reads that
            // have nothing to do with the picture. Where the platform gives no count, that check
            // is left out.
            const std::optional<qint64> readBefore = bytesReadByProcess();
            read.run(file.path);
            RunLoop::runUntilIdle();
            if (const std::optional<qint64> after = bytesReadByProcess(); readBefore && after) {
                EXPECT_LT(*after - *readBefore, qint64(1) << 20);
            }
            // Import speaks through an alert and the other two through the status line, so both
            // lists are joined. A second message from either would lengthen the text and fail the
            // comparison, which makes this a check for exactly one message as well.
            EXPECT_EQ((errorAlerts + told).join(u'|'),
                      read.lead.arg(QFileInfo(file.path).fileName()) + ": " + file.reason + ".");
            EXPECT_EQ(pictures(), before);
            EXPECT_EQ(selected->imageSize(), QSizeF(4, 4));
        }

        told.clear();
        errorAlerts.clear();
        read.run(small);
        RunLoop::runUntilIdle();
        EXPECT_TRUE((errorAlerts + told).isEmpty()) << qPrintable((errorAlerts + told).join(u'|'));
        // Import and drop each add a picture and leave the selected one at 4 × 4. A replacement
        // adds none but takes on the new size.
        EXPECT_EQ(pictures(), before + (replaces ? 0 : 1));
        EXPECT_EQ(selected->imageSize(), replaces ? QSizeF(8, 6) : QSizeF(4, 4));
    }
    ZQStatusReporter::removeStatusObserver(observer);
}

// Every door that brings a picture into the plot decodes it within what the plot's picture
// budget has left, checked from its header before decoding, and refuses one over it with why:
// Import Graphic (a picture or a clip), a drop, a paste of picture bytes, of a picture this
// program holds decoded, or of copied objects. Replace Image counts the picture it replaces as
// gone. A picture on the clipboard over the pixel bound is refused with its size, no other form
// of it tried.
TEST_F(DocumentImportTest, EveryDoorDecodesWithinThePlotsPictureBudget)
{
    // The numbers used below: a 32 × 32 picture in a 32-bit format takes 32 × 32 × 4 = 4096 bytes,
    // and the budget is 6144. With one held, 2048 bytes are left.
    PictureBudget::setPlotBytesForTesting(6 * 1024);
    const auto square = [](int side) {
        QImage picture(side, side, QImage::Format_RGB32);
        picture.fill(Qt::red);
        return picture;
    };
    // 4 KiB held of 6 KiB: another 32 × 32 picture does not fit.
    auto held = std::make_shared<QVImage>();
    held->init();
    held->setImage(square(32));
    held->setSizeFromImage();
    layer()->addObject(held);
    // more.png needs 4096 bytes: too much beside the held picture, but it fits once that one
    // counts as gone. larger.png needs 48 × 48 × 4 = 9216, which is over the whole budget, so it
    // is refused even as a replacement.
    const QString more = dir.filePath("more.png"), larger = dir.filePath("larger.png");
    ASSERT_TRUE(square(32).save(more) && square(48).save(larger));
    select({held});
    // The clip and the copied objects are both made while the held picture is selected, so each
    // carries a picture of 4096 bytes. The selection is cleared afterwards so that the doors start
    // without one.
    const QByteArray clip = selection().qvclipUsingSelectionAndKeyArray({})->nsdataWithDocType(std::nullopt);
    const std::unique_ptr<QMimeData> copied(selection().copyDataForSelection());
    ASSERT_TRUE(copied->hasFormat(QVClipFormat::ShapesType));
    select({});

    const auto pictures = [this] { return pictureCount(); };
    QStringList told;
    const int observer = observeStatus(told);
    const auto bytesOf = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The expected text stops at "needs" and is compared as a beginning, so the byte figures that
    // follow in the message are not fixed here.
    const QString budget = QStringLiteral(": decoding the picture needs");
    // The last door tests the other limit: 15000 × 10000 is 150 million pixels, over the 134
    // million a picture may have, and its whole sentence is given because the size must be named.
    const struct {
        const char *door;
        std::function<void()> run;
        QString said;
    } doors[] = {
        {"Import Graphic", [&] { document->importImageFilePanel(QUrl::fromLocalFile(more)); },
         QStringLiteral("“more.png” could not be imported") + budget},
        {"a clip through Import Graphic",
         [&] { document->importImageFilePanel(QUrl::fromLocalFile(write("held.qvclip", clip))); },
         QStringLiteral("“held.qvclip” could not be imported") + budget},
        {"a drop",
         [&] {
             QMimeData dropped;
             dropped.setUrls({QUrl::fromLocalFile(more)});
             selection().pasteImageFilesFromPasteBoard(&dropped);
         },
         QStringLiteral("The picture \"more.png\" could not be read") + budget},
        {"pasted picture bytes",
         [&] {
             QMimeData pasted;
             pasted.setData(QStringLiteral("image/png"), bytesOf(more));
             selection().paste(&pasted);
         },
         QStringLiteral("The picture on the clipboard could not be pasted") + budget},
        {"a pasted picture held decoded",
         [&] {
             QMimeData pasted;
             pasted.setImageData(square(32));
             selection().paste(&pasted);
         },
         QStringLiteral("The picture on the clipboard could not be pasted") + budget},
        {"pasted objects", [&] { selection().paste(copied.get()); },
         QStringLiteral("The objects on the clipboard could not be pasted") + budget},
        {"Replace Image with a larger picture",
         [&] {
             select({held});
             selection().importImageFromFile(larger);
         },
         QStringLiteral("The picture \"larger.png\" could not be read") + budget},
        {"a picture over the pixel bound on the clipboard",
         [&] {
             QMimeData pasted;
             pasted.setData(QStringLiteral("image/png"), pngClaiming(QSize(15000, 10000)));
             selection().paste(&pasted);
         },
         QStringLiteral("The picture on the clipboard could not be pasted: the picture is 15000 × 10000 "
                        "pixels, more than the 134 megapixels a picture may have.")},
    };
    // Every door is refused, so each starts from the same plot: one picture of 32 × 32 and 2048
    // bytes left. A door that let its picture in would fail its own count check.
    for (const auto &door : doors) {
        SCOPED_TRACE(door.door);
        told.clear();
        errorAlerts.clear();
        door.run();
        RunLoop::runUntilIdle();
        const QStringList said = errorAlerts + told;
        // Asserted, because first() on an empty list below would not be valid. It also makes sure
        // a door does not report the same refusal both in an alert and in the status line.
        ASSERT_EQ(said.size(), 1) << said.join(u'|').toStdString();
        EXPECT_TRUE(said.first().startsWith(door.said)) << said.first().toStdString();
        EXPECT_EQ(pictures(), 1);
        EXPECT_EQ(held->image()->size(), QSize(32, 32));
    }

    // The replaced picture's bytes are free for its replacement.
    told.clear();
    // Old and new picture are both 32 × 32, so the size could not show the change. A QImage
    // holding other data has another cache key.
    const qint64 before = held->image()->cacheKey();
    select({held});
    selection().importImageFromFile(more);
    RunLoop::runUntilIdle();
    EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
    EXPECT_NE(held->image()->cacheKey(), before);
    ZQStatusReporter::removeStatusObserver(observer);
}

// Three ways to be no clip: XML cut off inside a tag, well-formed XML with another root element,
// and a file that does not exist. Each gives one alert.
TEST_F(DocumentImportTest, ClipFileThatIsNoClipIsReportedAndChangesNothing)
{
    const qsizetype objects = layer()->objects().size();
    for (const QByteArray &bytes :
         {QByteArray("<qv_clip><shapes><sha"), QByteArray("<qvplot><layers/></qvplot>")})
        document->importImageFilePanel(QUrl::fromLocalFile(write("bad.qvclip", bytes)));
    document->importImageFilePanel(QUrl::fromLocalFile(dir.filePath("missing.qvclip")));
    EXPECT_EQ(errorAlerts.size(), 3);
    EXPECT_EQ(layer()->objects().size(), objects);
}

// ---- Light data by extension ----

TEST_F(DocumentImportTest, LightDataGoesToTheReaderItsExtensionNames)
{
    // Set before the tables are read, so that a table sent to the wrong importer would be
    // recorded; the list must still be empty after the loop.
    auto importers = std::make_shared<RecordingImporters>();
    QVDocumentImporters::setShared(importers);
    // The same values with either delimiter. Read with the wrong one, the header is a single cell
    // such as "hang,num,chan", so no column is recognised and nothing changes.
    const QByteArray commas = "hang,num,chan\nFOH,1,11\n";
    const QByteArray tabs = "hang\tnum\tchan\nFOH\t1\t11\n";
    struct Case {
        const char *name;
        QByteArray bytes;
        bool commaPreference;
        bool changes;
    } cases[] = {
        {"a.CSV", commas, false, true}, {"a.csv", tabs, true, false},  {"a.txt", commas, true, true},
        {"a.txt", tabs, true, false},   {"a.txt", tabs, false, true},  {"a.TXT", commas, false, false},
        {"a", commas, true, true},      {"a.data", tabs, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied each time, or the 11 from an earlier case would make a later import that does
        // nothing look like a success.
        foh1->storeInfo(QString(), "chan");
        UserDefaults::standard().setBool(c.commaPreference, QVClipFormat::CommaDelimiterPreference);
        document->importLightDataPanelReturnedOK(QUrl::fromLocalFile(write(c.name, c.bytes)));
        EXPECT_EQ(foh1->storedInfoForKey("chan"), c.changes ? "11" : "");
    }
    EXPECT_TRUE(importers->calls.isEmpty());

    // Unlike in Import Graphic, the case of the extension does not matter here, and the path
    // reaches the importer as it was spelled. The web address is ignored, hence two calls from
    // three requests.
    document->importLightDataPanelReturnedOK(QUrl::fromLocalFile(write("desk.QVDCONFIG", "x")));
    document->importLightDataPanelReturnedOK(QUrl::fromLocalFile(write("show.Stage", "x")));
    document->importLightDataPanelReturnedOK(QUrl(QStringLiteral("https://example.com/desk.qvdconfig")));
    ASSERT_EQ(importers->calls.size(), 2);
    EXPECT_EQ(importers->calls[0].what, "qvdconfig");
    EXPECT_EQ(importers->calls[0].path, dir.filePath("desk.QVDCONFIG"));
    EXPECT_EQ(importers->calls[0].document, document.get());
    EXPECT_EQ(importers->calls[1].what, "stage");
    EXPECT_EQ(importers->calls[1].path, dir.filePath("show.Stage"));
    EXPECT_TRUE(errorAlerts.isEmpty());
}

// An empty list of types puts no filter on the panel, which suits files chosen by names such as
// "a" or "a.data".
TEST_F(DocumentImportTest, LightDataPanelAllowsAnyFile)
{
    dialogs.answerOpenPanel({});
    EXPECT_TRUE(document->performImportAction("importLightData:"));
    ASSERT_EQ(dialogs.openPanels().size(), 1);
    EXPECT_TRUE(dialogs.openPanels()[0].allowedFileTypes.isEmpty());
}

// ---- Delimited tables that are no light data ----

// Light Data…'s plots and Import Graphic…'s clips are read as File ▸ Open reads a plot: zero
// bytes of any size (sparse: they take no room) are refused from their first bytes, unread, and
// a file over the plot bound (lowered here) from its size; the alert gives File ▸ Open's reason.
TEST_F(DocumentImportTest, PlotsAndClipsAreRefusedAsFileOpenRefusesThem)
{
    // Opens the file in a fresh document, which must fail, and returns the reason given. Comparing
    // the import's alert with the same text keeps the two from drifting apart.
    const auto openReason = [](const QString &path) {
        QVDocument opened;
        QVDocumentError error;
        EXPECT_FALSE(
            opened.readFromURL(QUrl::fromLocalFile(path), QVDocumentController::xmlTypeName(), &error));
        return error.failureReason;
    };
    const QList<QVariantMap> before = values();
    // The zero-filled files come first because the lowered limit stays in force once it is set:
    // their 64 MiB would then be refused for size and not for their first bytes.
    for (const bool overBound : {false, true}) {
        const qint64 bound = qint64(1) << 20;
        if (overBound)
            ZQXMLParser::setLimitsForTesting({.inputBytes = bound});
        // The file over the bound starts as a proper plot, so nothing but its size can be the
        // reason. The other one has no head and starts with zero bytes.
        const QByteArray head = overBound ? QByteArray("<?xml version=\"1.0\"?>\n<qvplot>\n") : QByteArray();
        // Both sizes would show up in the byte count if the file were read: 64 MiB clearly, and 1
        // MiB + 1 because the count must stay below 1 MiB.
        const qint64 size = overBound ? bound + 1 : qint64(64) << 20;
        const QString reason =
            overBound ? QStringLiteral("The plot is too large: it is over 1 MB.")
                      : QStringLiteral("The file is not readable XML: it does not begin as XML.");
        for (const char *name : {"rig.qvxplot", "truss.qvclip"}) {
            SCOPED_TRACE(name);
            const QString path = dir.filePath(QString::fromLatin1(name));
            ASSERT_TRUE(writeSparseFile(path, head, size));
            errorAlerts.clear();
            // The second count is taken right after the import and before openReason() opens the
            // same file, so that only the import's own reading is measured.
            const std::optional<qint64> readBefore = bytesReadByProcess();
            if (QString::fromLatin1(name).endsWith("qvclip"))
                document->importImageFilePanel(QUrl::fromLocalFile(path));
            else
                document->importLightDataPanelReturnedOK(QUrl::fromLocalFile(path));
            if (const std::optional<qint64> after = bytesReadByProcess(); readBefore && after) {
                EXPECT_LT(*after - *readBefore, qint64(1) << 20);
            }
            EXPECT_EQ(openReason(path), reason);
            EXPECT_EQ(errorAlerts, QStringList(Strings::withReason(
                                       QStringLiteral("“%1” could not be imported").arg(name), reason)));
        }
    }
    EXPECT_EQ(values(), before);
    EXPECT_FALSE(undo()->canUndo());
}

TEST_F(DocumentImportTest, TablesThatCannotBeReadAreReportedAndChangeNothing)
{
    const QList<QVariantMap> before = values();
    // One byte over the limit for tables, made by resizing so that no content has to be written.
    const QString tooLarge = dir.filePath("big.csv");
    {
        QFile file(tooLarge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(QVDocument::MaximumLightDataFileBytes + 1));
    }
    // In order: a quote that is never closed, text after a closing quote, too many cells, too many
    // bytes, and no file. In cells.csv the commas alone equal the cell limit, and a row has one
    // more cell than it has commas, so the limit is passed.
    const QStringList paths = {
        write("quote.csv", "hang,num,chan\nFOH,1,\"11\nFOH,2,12\n"),
        write("after.csv", "hang,num,chan\nFOH,1,\"11\"x\n"),
        write("cells.csv",
              "hang,num,chan\nFOH,1," + QByteArray(QVDocument::MaximumLightDataCells, ',') + "\n"),
        tooLarge,
        dir.filePath("missing.csv"),
    };
    for (const QString &path : paths)
        document->importLightDataPanelReturnedOK(QUrl::fromLocalFile(path));
    // One alert for each path; a good first row does not help, since the table is refused as a
    // whole.
    EXPECT_EQ(errorAlerts.size(), paths.size());
    EXPECT_EQ(values(), before);
    EXPECT_FALSE(undo()->canUndo());
}

// The file is a sound table, but without position, unit or UUID its rows cannot be matched. That
// is told in an ordinary alert, not as an error, and "2 of 2" counts both of its data rows.
TEST_F(DocumentImportTest, TableNamingNoInstrumentColumnChangesNothingAndSaysSo)
{
    const QList<QVariantMap> before = values();
    // Queued before the import, because the alert is answered while the import is still running.
    dialogs.answerAlert(0);
    document->importLightDataPanelReturnedOK(
        QUrl::fromLocalFile(write("a.csv", "chan,color\n11,R02\n12,R04\n")));
    EXPECT_EQ(values(), before);
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_TRUE(dialogs.alerts()[0].informativeText.contains("2 of 2"))
        << qPrintable(dialogs.alerts()[0].informativeText);
    EXPECT_TRUE(errorAlerts.isEmpty());
}

// ---- Light data from an XML plot ----

class XMLPlotImportTest : public DocumentImportTest
{
protected:
    // The plot to import from: a copy of the document with other channel numbers, which each test
    // changes further before turning it into XML.
    std::unique_ptr<QVDocument> source;

    // The copy is made before the channels are set, so the document's own stay empty and any value
    // found there later came from an import. The unnamed instrument gets no channel here.
    void SetUp() override
    {
        DocumentImportTest::SetUp();
        source = copyOfPlot();
        // Checked first because lightIn() returns null for an unknown identifier and the lines
        // after this use its result directly.
        for (const char *id : {"FOH#1", "FOH#2", "ELEC#1"})
            ASSERT_TRUE(lightIn(*source, id)) << id;
        lightIn(*source, "FOH#1")->setInfo("101", "chan");
        lightIn(*source, "FOH#2")->setInfo("102", "chan");
        lightIn(*source, "ELEC#1")->setInfo("103", "chan");
        settle();
    }

    // Calls the reader directly, without the choice by extension, and returns whether the file was
    // accepted. The run loop is emptied so that notifications due after the import have arrived
    // when the test looks.
    bool import(const QByteArray &bytes, const char *name = "source.qvxplot")
    {
        QString reason;
        const bool ok = document->importQVXDataFromFile(write(name, bytes), &reason);
        RunLoop::runUntilIdle();
        return ok;
    }
};

TEST_F(XMLPlotImportTest, MatchesByPositionAndUnitOrByUUID)
{
    // Renamed in the source: only its UUID still names it.
    lightIn(*source, "FOH#2")->setInfo("BOOM", QVLightRole::HangKey);
    // The same bytes are imported twice, so the only difference between the two results is the
    // preference.
    const QByteArray plot = source->documentContentsAsXMLData();

    ASSERT_TRUE(import(plot));
    // The source calls its second instrument BOOM 2, which this plot does not have, so FOH 2 gets
    // neither the channel nor the new name.
    EXPECT_EQ(chans(), QStringList({"101", "", "103", ""}));
    EXPECT_EQ(foh2->storedInfoForKey("hang"), "FOH");

    // Matching by UUID finds FOH 2 despite the rename, and the position name is then imported like
    // any other value: it becomes BOOM.
    UserDefaults::standard().setBool(true, "qvx_import_requires_uuid");
    ASSERT_TRUE(import(plot));
    EXPECT_EQ(chans(), QStringList({"101", "102", "103", ""}));
    EXPECT_EQ(foh2->storedInfoForKey("hang"), "BOOM");
}

TEST_F(XMLPlotImportTest, InstrumentsWithoutTheChosenIdentifierAreSkipped)
{
    // The source's unnamed instrument has unit 7 and no position name; its twin here too.
    for (const auto &object : source->layerManager()->layerAtIndex(0)->objects())
        if (auto *light = dynamic_cast<QVLight *>(object.get());
            light && light->storedInfoForKey("num") == "7")
            light->setInfo("107", "chan");
    QByteArray plot = source->documentContentsAsXMLData();
    ASSERT_TRUE(import(plot));
    // Unit 7 on both sides is not enough: without a position name the instrument is skipped,
    // although its UUID would have matched.
    EXPECT_EQ(unnamed->storedInfoForKey("chan"), "");

    // Without its UUID, FOH 1 is found only by position and unit.
    const QByteArray uuid = "<uuid>" + foh1->uuidString().toUtf8() + "</uuid>";
    // Makes sure the element is written exactly so; otherwise the replacement would remove nothing
    // and FOH 1 would still be matched.
    ASSERT_TRUE(plot.contains(uuid));
    plot.replace(uuid, "");
    // The first import gave it 101, which has to go before the second can show that FOH 1 is
    // skipped.
    foh1->storeInfo(QString(), "chan");
    UserDefaults::standard().setBool(true, "qvx_import_requires_uuid");
    ASSERT_TRUE(import(plot));
    EXPECT_EQ(foh1->storedInfoForKey("chan"), "");
    EXPECT_EQ(foh2->storedInfoForKey("chan"), "102");
    // The reverse of the first import: by UUID the unnamed instrument is found and FOH 1, now
    // without one, is not.
    EXPECT_EQ(unnamed->storedInfoForKey("chan"), "107");
}

TEST_F(XMLPlotImportTest, ColourReachesOnlyInstrumentsHoldingOneOfTheirOwn)
{
    // The test rests on this difference: FOH 1 has a colour key of its own and the dimmer has
    // none.
    ASSERT_TRUE(foh1->infoKeys().contains("color"));
    ASSERT_FALSE(dimmer->infoKeys().contains("color"));
    // The source's ELEC 1 is a profile with a colour; ours is a dimmer without one.
    QVLight *elec = lightIn(*source, "ELEC#1");
    // The type is changed so that the source's ELEC 1 can hold a colour, which its own type does
    // not provide for.
    elec->setKeyID("S26");
    elec->setInfo("R02", "color");
    lightIn(*source, "FOH#1")->setInfo("R80", "color");
    ASSERT_TRUE(import(source->documentContentsAsXMLData()));
    EXPECT_EQ(foh1->storedInfoForKey("color"), "R80");
    // The key itself is looked for, since an empty value would not show whether one had been
    // created. The channel did arrive, so only the colour was left out and not the whole
    // instrument.
    EXPECT_FALSE(dimmer->infoKeys().contains("color"));
    EXPECT_EQ(dimmer->storedInfoForKey("chan"), "103");
}

// All the source's instruments are on this one layer. With it hidden the file is still accepted,
// so the import returns true, but there is nothing to take from it.
TEST_F(XMLPlotImportTest, HiddenLayersOfTheSourceAreNotUsed)
{
    source->layerManager()->layerAtIndex(0)->setShowWithObject(0);
    ASSERT_TRUE(import(source->documentContentsAsXMLData()));
    EXPECT_EQ(chans(), QStringList({"", "", "", ""}));
}

TEST_F(XMLPlotImportTest, OneUndoRestoresTheValuesAndNothingIsCreatedOrDeleted)
{
    const QStringList shownBefore = shown();
    const qsizetype objects = layer()->objects().size();
    const qsizetype layers = document->layerManager()->layers().size();
    // Has to exist before the import to hear its notification. Three instruments change and the
    // count is still 1: the document announces the import once, not per instrument.
    const NotificationRecorder changes(QVDocument::DocumentChangeNotification);
    ASSERT_TRUE(import(source->documentContentsAsXMLData()));
    EXPECT_EQ(chans(), QStringList({"101", "102", "103", ""}));
    EXPECT_EQ(layer()->objects().size(), objects);
    EXPECT_EQ(document->layerManager()->layers().size(), layers);
    EXPECT_EQ(changes.countFor(document->notificationObject()), 1);

    document->undo();
    RunLoop::runUntilIdle();
    EXPECT_EQ(shown(), shownBefore);
    // A single undo has emptied the stack, so the import had made exactly one step.
    EXPECT_FALSE(undo()->canUndo());
}

TEST_F(XMLPlotImportTest, FilesThatAreNoPlotAreReportedAndChangeNothing)
{
    const QList<QVariantMap> before = values();
    QByteArray plot = source->documentContentsAsXMLData();
    // A plot without layers is still a plot: it imports nothing and raises no alert. The other
    // four are reported. The length given for the binary bytes is needed, because without it the
    // text would end at its first zero byte and the case would be another empty file.
    struct Case {
        const char *name;
        QByteArray bytes;
        bool reported;
    } cases[] = {
        {"nolayers.qvxplot", "<qvplot><docinfo/></qvplot>", false},
        {"truncated.qvx", plot.left(plot.size() / 2), true},
        {"other.qvxplot", "<qv_clip><shapes/></qv_clip>", true},
        {"empty.QVX", "", true},
        {"binary.qvxplot", QByteArray("\0\1\2\3", 4), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the count after it belongs to that file alone.
        errorAlerts.clear();
        document->importLightDataPanelReturnedOK(QUrl::fromLocalFile(write(c.name, c.bytes)));
        EXPECT_EQ(errorAlerts.size(), c.reported ? 1 : 0);
        EXPECT_EQ(values(), before);
    }
    errorAlerts.clear();
    document->importLightDataPanelReturnedOK(QUrl::fromLocalFile(dir.filePath("missing.qvx")));
    EXPECT_EQ(errorAlerts.size(), 1);
    EXPECT_FALSE(undo()->canUndo());
}

// ---- Damaged input of every light-data kind ----

TEST_F(XMLPlotImportTest, EveryPrefixOfAPlotImportsNothingOrWhatIsWellFormed)
{
    // One instrument and only the layers, so that the walk over the prefixes stays short.
    QVLayer *sourceLayer = source->layerManager()->layerAtIndex(0);
    for (const char *id : {"FOH#2", "ELEC#1"})
        sourceLayer->removeObject(lightIn(*source, id)->shared_from_this());
    const ZQXMLObjectPtr full = source->xmlObject();
    // A new root that takes over only the layers element: still a valid plot, but without the
    // other parts of the document, which would lengthen every one of the many imports below.
    ZQXMLObjectPtr root = ZQXMLObject::objectWithIdent(QVDocument::RootTag);
    root->adoptChild(full->oneForQuery("<qvplot><layers>"));
    const QByteArray plot = root->nsdataWithDocType(std::nullopt);
    const QString path = dir.filePath("prefix.qvxplot");
    // Keeps the log quiet while broken prefixes are read. The call returns the sink that was in
    // use, and that is put back after the loop.
    const auto silent = zqSetSystemLogSink([](const QString &) {});
    // The full length is left out here and imported separately at the end, where 101 must arrive.
    // The channel is not emptied between rounds, so once a prefix has delivered 101, later rounds
    // see it too.
    for (qsizetype n = 0; n < plot.size(); ++n) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(plot.left(n));
        // Closed by hand because the file object is still alive during the import, and bytes left
        // in its buffer would be missing from what is read.
        file.close();
        document->importQVXDataFromFile(path);
        // The first entry is compared with itself, so this line only says that the other three
        // stay empty; the next one limits FOH 1 to nothing or the complete value, never a part
        // such as "10".
        ASSERT_EQ(chans(), QStringList({foh1->storedInfoForKey("chan"), "", "", ""})) << n;
        ASSERT_TRUE(chans()[0].isEmpty() || chans()[0] == "101") << n;
    }
    zqSetSystemLogSink(silent);
    document->importQVXDataFromFile(write("whole.qvxplot", plot));
    EXPECT_EQ(chans(), QStringList({"101", "", "", ""}));
}

TEST_F(DocumentImportTest, EveryPrefixOfATableImportsNothingOrWhatIsWellFormed)
{
    // The quoted cells cover the two special cases: a comma inside quotes belongs to the value,
    // and a doubled quote stands for one, so "L""201" is read as L"201.
    const QByteArray table =
        "hang,num,chan,color\nFOH,1,21,\"R02, R80\"\nFOH,2,22,\"L\"\"201\"\nELEC,1,23,\n";
    // The last round, with n equal to the size, reads the whole table; the checks after the loop
    // look at what it left behind.
    for (qsizetype n = 0; n <= table.size(); ++n) {
        foh1->storeInfo(QString(), "chan");
        document->importLightDataPanelReturnedOK(QUrl::fromLocalFile(write("prefix.csv", table.left(n))));
        const QString chan = foh1->storedInfoForKey("chan");
        // Unlike XML, a table may be complete wherever it is cut: ending at "FOH,1,2" it is a
        // sound row with channel 2. A cut inside "R02, R80" leaves a quote open, so the table is
        // refused and the channel stays empty.
        ASSERT_TRUE(chan.isEmpty() || chan == "2" || chan == "21") << n << qPrintable(chan);
    }
    EXPECT_EQ(chans(), QStringList({"21", "22", "23", ""}));
    EXPECT_EQ(foh2->storedInfoForKey("color"), "L\"201");
}

TEST_F(DocumentImportTest, RandomBytesUnderEveryExtensionChangeNothing)
{
    const QList<QVariantMap> before = values();
    // A fixed seed gives the same bytes in every run, so a failure can be repeated.
    QRandomGenerator random(79);
    QByteArray bytes(3 << 20, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random.bounded(256));
    // The preference matters for r.txt, which is thus read once with tabs and once with commas.
    for (const bool comma : {false, true}) {
        UserDefaults::standard().setBool(comma, QVClipFormat::CommaDelimiterPreference);
        for (const char *name : {"r.qvx", "r.qvxplot", "r.csv", "r.txt", "r.QVX"}) {
            document->importLightDataPanelReturnedOK(QUrl::fromLocalFile(write(name, bytes)));
            EXPECT_EQ(values(), before) << name;
        }
    }
    EXPECT_FALSE(undo()->canUndo());
}

// ---- Upload ----

TEST_F(DocumentImportTest, UploadSendsThePlotInTheFormatOfItsFileName)
{
    // No service has been set yet, so the command is not available.
    EXPECT_FALSE(document->validateImportAction("uploadToBox:"));
    auto box = std::make_shared<RecordingUpload>();
    auto dropbox = std::make_shared<RecordingUpload>();
    // With tokens already there, each upload call below has sent its content by the time it
    // returns.
    box->hasToken = dropbox->hasToken = true;
    QVCloudUploadInterface::setShared(QVCloudUploadInterface::Service::Box, box);
    QVCloudUploadInterface::setShared(QVCloudUploadInterface::Service::Dropbox, dropbox);
    EXPECT_TRUE(document->validateImportAction("uploadToDropbox:"));

    // The document has no file yet, so it goes out as XML under the name untitled.qvxplot. The two
    // calls after it take name and format from the file URL set just before each.
    document->uploadToBox();
    document->setFileURL(QUrl::fromLocalFile(dir.filePath("Show.qvplot")));
    document->uploadToDropbox();
    document->setFileURL(QUrl::fromLocalFile(dir.filePath("Show.qvxplot")));
    document->uploadToBox();

    ASSERT_EQ(box->uploads.size(), 2);
    ASSERT_EQ(dropbox->uploads.size(), 1);
    EXPECT_EQ(box->uploads[0].second, "untitled.qvxplot");
    EXPECT_TRUE(box->uploads[0].first.contains("<qvplot>"));
    EXPECT_EQ(dropbox->uploads[0].second, "Show.qvplot");
    // Registered before the archive is read back, since its objects are restored through these
    // classes.
    QVLayerManager::registerArchiveClasses();
    QVDocument binary;
    QString error;
    // A .qvplot is the binary archive, so loading it is the proof of its format; the XML uploads
    // are recognised by their root tag.
    EXPECT_TRUE(binary.loadArchiveData(dropbox->uploads[0].first, &error)) << qPrintable(error);
    EXPECT_EQ(box->uploads[1].second, "Show.qvxplot");
    EXPECT_TRUE(box->uploads[1].first.contains("<qvplot>"));

    // A callback that names no service sends nothing, and the total stays at the three uploads
    // made above.
    document->gotAccessToken(nullptr);
    EXPECT_EQ(box->uploads.size() + dropbox->uploads.size(), 3);
}

TEST_F(DocumentImportTest, TokenArrivingAfterTheWindowClosedReachesNoDocument)
{
    auto box = std::make_shared<RecordingUpload>();
    QVCloudUploadInterface::setShared(QVCloudUploadInterface::Service::Box, box);
    // Without a token the document is only parked. This first round shows that a late token does
    // lead to an upload while the window is open, so the missing upload further down means
    // something.
    document->uploadToBox();
    EXPECT_EQ(box->waiting, document.get());
    box->tokenArrives();
    ASSERT_EQ(box->uploads.size(), 1);

    // Taken back so that the next request waits again and does not upload at once.
    box->hasToken = false;
    document->uploadToBox();
    // Closing withdraws the request, so the token that comes afterwards finds nobody to call and
    // the count stays at 1.
    document->windowWillClose();
    EXPECT_EQ(box->waiting, nullptr);
    box->tokenArrives();
    EXPECT_EQ(box->uploads.size(), 1);

    // However the window closed: a closing document sends nothing, and its end lets go.
    auto other = std::make_unique<QVDocument>();
    box->hasToken = false;
    other->uploadToBox();
    // Only the flag is set, without windowWillClose(), so the document is still registered as
    // waiting. The token is handed to it directly, and the flag alone must stop the upload.
    other->setQvclosing(true);
    other->gotAccessToken(box.get());
    EXPECT_EQ(box->uploads.size(), 1);
    // Destruction has to clear the slot as well: the service lives on and would otherwise keep a
    // pointer to a deleted document.
    other.reset();
    EXPECT_EQ(box->waiting, nullptr);
}

} // namespace
