// A real plot through opening and saving: the controller's type picks the format, what is saved
// opens again, a save leaves 20 undo steps, a preview that could not be made marks the plot
// edited (and none is asked for at quality 0), and the key operations see every layer's
// instruments.
#include "DocumentFakes.h"

#include "database/QVDatabaseManager.h"
#include "database/QVKey.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentInfo.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQXMLParser.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "shapes/QVGroup.h"
#include "shapes/QVOvalShape.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeFactory.h"
#include "shapes/QVShapeRoles.h"
#include "shapes/ShapeFakes.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace
{

// A file that cannot be opened gives the same empty array as an empty file, so a lost file shows
// up in the tests as a mismatch with the saved bytes.
QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets its own temporary directory and controller. The directory is declared first and
// so destroyed last, after the controller and the documents it may still hold.
class QVDocumentReadWriteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Runs work left queued by an earlier test, so that it cannot land in the middle of this
        // one.
        RunLoop::runUntilIdle();
        // Reading a plot recreates its layers and shapes, so their classes are registered before
        // any test opens a file.
        QVShapeFactory::registerShapeClasses();
        QVLayerManager::registerArchiveClasses();
        // open() casts what the controller hands back to QVDocument, which works because this
        // factory makes exactly that type.
        controller.setDocumentFactory([] { return std::make_shared<QVDocument>(); });
    }
    void TearDown() override
    {
        RunLoop::runUntilIdle();
        // The standard defaults outlive the fixture. Removing the key here also covers a test that
        // stopped early at an ASSERT.
        UserDefaults::standard().removeObjectForKey(QStringLiteral("preview_quality"));
    }

    // The callback fills a local by reference, so this relies on the controller calling it before
    // the open call returns. A failed open, or a document of another class, gives null, which
    // callers must check before use.
    std::shared_ptr<QVDocument> open(const QString &path)
    {
        std::shared_ptr<QVDocument> opened;
        controller.openDocumentWithContentsOfURL(QUrl::fromLocalFile(path), false,
                                                 [&](auto document, bool, auto error) {
                                                     // The message is built only when the expectation
                                                     // fails, so error is dereferenced only when it is
                                                     // set.
                                                     EXPECT_FALSE(error) << qPrintable(error->failureReason);
                                                     opened = std::dynamic_pointer_cast<QVDocument>(document);
                                                 });
        return opened;
    }

    QTemporaryDir dir;
    QVDocumentController controller;
};

TEST_F(QVDocumentReadWriteTest, SavedPlotsOpenAgainInBothFormats)
{
    // One extension is in upper case, so the type lookup has to ignore case to pass.
    for (const QString &name : {QStringLiteral("show.QVPLOT"), QStringLiteral("show.qvxplot")}) {
        QVDocument doc;
        // Grouping by event would gather the changes below into one undo step. With it off they
        // can be counted singly.
        doc.undoManager()->setGroupsByEvent(false);
        // The loop makes 25 changes, "Show 0" to "Show 24", five more than the 20 steps expected
        // to survive the save.
        for (int i = 0; i < 25; ++i)
            doc.changeDocumentInfo(QStringLiteral("Show %1").arg(i), QStringLiteral("docinfo_show"));
        const QString path = dir.filePath(name);
        // Nothing has been written to this path yet, so the type has to come from the name and not
        // from the contents.
        const std::optional<QString> type =
            controller.typeForContentsOfURL(QUrl::fromLocalFile(path), nullptr);
        ASSERT_TRUE(type) << qPrintable(name);
        ASSERT_TRUE(doc.saveToURL(QUrl::fromLocalFile(path), *type, QVFileDocument::SaveOperation, nullptr));
        EXPECT_EQ(doc.fileName(), path);
        EXPECT_FALSE(doc.isDocumentEdited());
        int steps = 0;
        // The loop also ends when undo() fails, so a step that cannot be undone does not spin
        // forever. It runs after the save, so the file still holds "Show 24" while this document
        // goes back through older names.
        while (doc.undoManager()->canUndo() && doc.undoManager()->undo())
            ++steps;
        EXPECT_EQ(steps, 20) << qPrintable(name);

        const std::shared_ptr<QVDocument> opened = open(path);
        ASSERT_TRUE(opened) << qPrintable(name);
        EXPECT_EQ(opened->documentInfo()->show(), QStringLiteral("Show 24")) << qPrintable(name);
        EXPECT_EQ(opened->fileName(), path);
        EXPECT_EQ(opened->fileType(), *type);
        EXPECT_TRUE(opened->dataRead());
        // The window set-up ends the readers' suspension of undo.
        opened->windowControllerDidLoadNib(nullptr);
        EXPECT_TRUE(opened->undoManager()->isUndoRegistrationEnabled());
        // Filling the document from the file must not leave steps that would let the user undo the
        // opening itself.
        EXPECT_FALSE(opened->undoManager()->canUndo());
    }
}

// A plot as large as its reader takes saves and opens again whole; one element, byte or level
// more is refused at save, with the reason, before the file it would replace is touched. The
// readers' bounds are lowered to a small plot here: at the real ones (4 GiB) the plots would
// take gigabytes.
TEST_F(QVDocumentReadWriteTest, APlotAtItsReadersBoundsReopensAndOnePastIsNotSaved)
{
    const QString xml = QVDocumentController::xmlTypeName();
    const QString binary = QVDocumentController::plotTypeName();
    // Reads the saved bytes and writes them once more just so the writer reports its element count
    // and depth; the data written is dropped. The cases below use these numbers as limits, which
    // puts the saved plot exactly at the bound.
    const auto xmlExtent = [](const QByteArray &saved) {
        ZQXMLObject::WrittenExtent extent;
        ZQXMLObject::rootWithData(saved)->nsdataWithDocType(std::nullopt, &extent);
        return extent;
    };
    // Appends one ASCII letter, "Show" becoming "Showx", which is enough to pass a byte limit
    // equal to the size of the saved file.
    const auto longerName = [](QVDocument &doc) {
        doc.changeDocumentInfo(doc.documentInfo()->show() + u'x', QStringLiteral("docinfo_show"));
    };
    const auto oneMoreOval = [](QVDocument &doc) {
        doc.layerManager()->layerAtIndex(0)->addObject(makeAt<QVOvalShape>(QRectF(0, 0, 5, 5)));
    };
    // Puts the layer's first object, the group added below, inside another group. The shapes stay
    // the same but sit one group deeper, so the depth limit is passed.
    const auto groupedAgain = [](QVDocument &doc) {
        QVLayer *layer = doc.layerManager()->layerAtIndex(0);
        const QVShapeRef group = layer->objects().value(0);
        layer->setObjects({QVGroup::groupWithArray({group}, layer)});
    };
    // In each case lowerTo sets one limit to what the saved plot needs and answers the number that
    // replaces %1 in reason; grow then pushes the plot past that limit.
    const struct {
        const char *name;
        QString type;
        std::function<QString(const QByteArray &saved)> lowerTo; // answers the limit in words
        std::function<void(QVDocument &)> grow;
        QString reason;
    } cases[] = {
        {"XML bytes", xml,
         [](const QByteArray &saved) {
             // The fields not named keep their defaults, so this case can be refused for its bytes
             // alone.
             ZQXMLParser::setLimitsForTesting({.inputBytes = saved.size()});
             return QString::number(saved.size());
         },
         longerName, "The plot cannot be saved as XML: it would be over %1 bytes, more than an XML file can hold."},
        {"XML elements", xml,
         [&](const QByteArray &saved) {
             ZQXMLParser::setLimitsForTesting({.elements = xmlExtent(saved).elements});
             return QString::number(xmlExtent(saved).elements);
         },
         oneMoreOval, "The plot cannot be saved as XML: it would hold more than %1 XML elements."},
        {"XML depth", xml,
         [&](const QByteArray &saved) {
             ZQXMLParser::setLimitsForTesting({.depth = size_t(xmlExtent(saved).depth)});
             return QString::number(xmlExtent(saved).depth);
         },
         groupedAgain, "The plot cannot be saved as XML: its XML elements would nest more than %1 deep."},
        {"archive bytes", binary,
         [](const QByteArray &saved) {
             KeyedUnarchiver::setMaxInputBytesForTesting(saved.size());
             return QString::number(saved.size());
         },
         longerName, "The archive would be over %1 bytes, more than an archive can hold."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QVDocument doc;
        doc.world()->setRulerUnits(QStringLiteral("Scale Feet"));
        doc.changeDocumentInfo(QStringLiteral("Show"), QStringLiteral("docinfo_show"));
        // The ovals are grouped so that groupedAgain finds a group at index 0 to wrap.
        doc.layerManager()->layerAtIndex(0)->addObject(QVGroup::groupWithArray(
            {makeAt<QVOvalShape>(QRectF(0, 0, 5, 5)), makeAt<QVOvalShape>(QRectF(9, 9, 5, 5))}, nullptr));
        const QString path = dir.filePath(c.type == xml ? "bound.qvxplot" : "bound.qvplot");
        const QUrl url = QUrl::fromLocalFile(path);
        // This save runs before any limit is lowered; its bytes are the measure from which lowerTo
        // takes the limit.
        ASSERT_TRUE(doc.saveToURL(url, c.type, QVFileDocument::SaveAsOperation, nullptr));
        const QByteArray saved = fileContents(path);
        const QString limit = c.lowerTo(saved);

        QVDocumentError error;
        // Exactly at the limit the save must still pass. The same bytes must come out again too,
        // as otherwise the measured limit would not fit the second save.
        ASSERT_TRUE(doc.saveToURL(url, c.type, QVFileDocument::SaveOperation, &error))
            << error.failureReason.toStdString();
        ASSERT_EQ(fileContents(path), saved);
        const std::shared_ptr<QVDocument> opened = open(path);
        ASSERT_TRUE(opened);
        // Writing the opened copy gives back the saved bytes, which shows that nothing was lost or
        // reordered in reading.
        EXPECT_EQ(opened->dataOfType(c.type, nullptr), saved);
        // The XML cases share one path, so this document is taken off the controller before the
        // next case opens the same file.
        controller.removeDocument(opened.get());

        c.grow(doc);
        // Marks the plot edited directly, whatever each grow step records by itself. The refused
        // save below must leave that mark standing.
        doc.updateChangeCount(0);
        EXPECT_FALSE(doc.saveToURL(url, c.type, QVFileDocument::SaveOperation, &error));
        EXPECT_EQ(error.failureReason, c.reason.arg(limit));
        EXPECT_EQ(fileContents(path), saved);
        EXPECT_TRUE(doc.isDocumentEdited());
        // The limits are static and would carry over into later cases, so both are lifted
        // whichever one was set. The same save then succeeds, which shows that the limit alone
        // caused the refusal.
        ZQXMLParser::setLimitsForTesting({});
        KeyedUnarchiver::setMaxInputBytesForTesting(0);
        EXPECT_TRUE(doc.saveToURL(url, c.type, QVFileDocument::SaveOperation, &error))
            << error.failureReason.toStdString();
    }
}

// The edited mark is checked straight after reading, after queued work has run and after the
// window set-up, because a late change at any of these points could set it.
TEST_F(QVDocumentReadWriteTest, AnOpenedPlotIsNotEdited)
{
    for (const QString &name : {QStringLiteral("open.QVPLOT"), QStringLiteral("open.qvxplot")}) {
        const QString path = dir.filePath(name);
        {
            // The scope destroys the saving document before the file is opened, so nothing but the
            // file carries the plot over.
            QVDocument doc;
            doc.changeDocumentInfo(QStringLiteral("Show"), QStringLiteral("docinfo_show"));
            doc.layerManager()->addNewLayer();
            const std::optional<QString> type = controller.typeForContentsOfURL(QUrl::fromLocalFile(path), nullptr);
            ASSERT_TRUE(type);
            ASSERT_TRUE(doc.saveToURL(QUrl::fromLocalFile(path), *type, QVFileDocument::SaveOperation, nullptr));
            // Lets work queued by the changes and the save run while the document still exists.
            RunLoop::runUntilIdle();
        }
        const std::shared_ptr<QVDocument> opened = open(path);
        ASSERT_TRUE(opened) << qPrintable(name);
        EXPECT_FALSE(opened->isDocumentEdited()) << qPrintable(name) << " after reading";
        RunLoop::runUntilIdle();
        EXPECT_FALSE(opened->isDocumentEdited()) << qPrintable(name) << " once idle";
        opened->windowControllerDidLoadNib(nullptr);
        RunLoop::runUntilIdle();
        EXPECT_FALSE(opened->isDocumentEdited()) << qPrintable(name) << " with its window";
        controller.removeDocument(opened.get());
    }
}

TEST_F(QVDocumentReadWriteTest, AMissingPreviewMarksThePlotEdited)
{
    NotificationRecorder missing(QVFileDocument::PreviewNotCreatedNotification);
    QVDocument doc;
    FakeWindowSide window; // makes no preview
    doc.setWindowSide(&window);
    const QUrl url = QUrl::fromLocalFile(dir.filePath("p.qvxplot"));

    UserDefaults::standard().setDouble(0, QStringLiteral("preview_quality"));
    ASSERT_TRUE(
        doc.saveToURL(url, QVDocumentController::xmlTypeName(), QVFileDocument::SaveOperation, nullptr));
    // The notification comes from the run loop, so a count of 0 means something only after the
    // loop has been drained.
    RunLoop::runUntilIdle();
    EXPECT_EQ(missing.count(), 0);
    EXPECT_FALSE(doc.isDocumentEdited());

    UserDefaults::standard().setDouble(0.5, QStringLiteral("preview_quality"));
    ASSERT_TRUE(
        doc.saveToURL(url, QVDocumentController::xmlTypeName(), QVFileDocument::SaveOperation, nullptr));
    // The save itself leaves the plot unedited; the mark appears only once the run loop has found
    // the preview missing.
    EXPECT_FALSE(doc.isDocumentEdited());
    RunLoop::runUntilIdle();
    EXPECT_EQ(missing.countFor(doc.notificationObject()), 1);
    EXPECT_TRUE(doc.isDocumentEdited());
    // The window is declared after the document and so destroyed before it. Detaching it keeps the
    // document from holding a dangling pointer during its own destruction.
    doc.setWindowSide(nullptr);
}

// An instrument with a fixed key ID, answered under "id", the same field that the key entries
// below carry. It agrees to be listed under any key, so it never drops out of a count by its own
// choice.
class TypedLight : public QVShape, public QVLightRole
{
public:
    explicit TypedLight(const QString &keyID) : m_keyID(keyID)
    {
        init();
        setSize(QSizeF(10, 10));
    }
    QString className() const override { return QStringLiteral("TypedLight"); }
    bool shouldAddLightToList(const QString &, bool) const override { return true; }
    QString infoForKey(const QString &key) const override
    {
        return key == QLatin1String("id") ? m_keyID : QString();
    }
    QVShape *position() const override { return nullptr; }

private:
    QString m_keyID;
};

TEST_F(QVDocumentReadWriteTest, KeyOperationsSeeTheDocumentsInstruments)
{
    // The shared database lasts for the whole process and another test may have set up one without
    // the standard kinds, so "misc" is looked up as a probe before it is reused.
    if (!QVDatabaseManager::sharedQVDatabaseManager() ||
        !QVDatabaseManager::sharedQVDatabaseManager()->kindForID(QStringLiteral("misc"))) {
        ASSERT_TRUE(QVDatabaseManager::initSharedQVDatabaseManagerWithStandardFile());
    }
    const auto shared = QVDatabaseManager::sharedQVDatabaseManager();
    QVDocument doc;
    doc.undoManager()->setGroupsByEvent(false);
    auto key = std::make_shared<QVKey>();
    QVKeyEntryList entries;
    // Both entries are made from the same kind, so only their "id" tells them apart.
    for (const char *id : {"1", "2"}) {
        auto entry = QVKeyEntry::entryWithKind(shared->kindForID(QStringLiteral("ers")));
        entry->setObject(QString::fromLatin1(id), QStringLiteral("id"));
        entries << entry;
    }
    key->addEntriesFromArray(entries, 1);
    doc.setKey(key);

    QVLayer *layer = doc.layerManager()->layerAtIndex(0);
    layer->addObject(std::make_shared<TypedLight>(QStringLiteral("2")));
    // Hiding the layer separates two questions: "2" is still included in the plot, but its
    // refreshed count is 0.
    layer->setShow(false);
    EXPECT_TRUE(doc.includesKeyID(QStringLiteral("2")));
    EXPECT_FALSE(doc.includesKeyID(QStringLiteral("1")));
    doc.refreshKeyCounts();
    EXPECT_EQ(doc.key()->entryWithKeyID(QStringLiteral("2"))->count(), 0);

    // Removing unused types keeps the hidden instrument's type; one undo brings "1" back.
    doc.addKeyEntriesFrmArray({}, true, 1);
    EXPECT_EQ(doc.key()->entries().size(), 1);
    EXPECT_EQ(doc.key()->owner(), static_cast<QVKeyOwner *>(&doc));
    doc.undo();
    // Compares pointers: undo has to put back the very key object set above, not an equal copy.
    EXPECT_EQ(doc.key(), key);
    EXPECT_EQ(doc.key()->entries().size(), 2);

    // The key held only "1" and "2" until here, so asking for accessory type 2 must also add the
    // "IRIS" entry that the next check finds.
    EXPECT_EQ(doc.keyIDForAccessoryType(2), QStringLiteral("IRIS"));
    EXPECT_TRUE(doc.key()->entryWithKeyID(QStringLiteral("IRIS")));
}

} // namespace
