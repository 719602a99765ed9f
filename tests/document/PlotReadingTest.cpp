// Reading a plot is all or nothing: a read that fails, in either format and for any reason (a
// damaged part, a page with no size, a reader that throws), leaves the document, its layers,
// key, undo stack and undo registration as they were. Objects of a class no reader can create
// are told to the user once, and the first save over the file they came from asks first.
#include "DocumentFakes.h"

#include "database/QVKey.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentInfo.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQBase64Codec.h"
#include "platform/KeyedArchiver.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UndoManager.h"
#include "shapes/QVGroup.h"
#include "shapes/QVOvalShape.h"
#include "shapes/QVShapeFactory.h"
#include "shapes/ShapeFakes.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

namespace
{

// A reader that gives up half-way through a plot.
class ThrowingShape : public QVShape
{
public:
    // Throws before reading anything from the element, so the failure comes from inside the
    // shape's own reader and not from a check the document makes on the text.
    void initWithXMLObject(const ZQXMLObject &, QVShapeContainer *) override
    {
        throw std::runtime_error("damaged beyond reading");
    }
};

// A group that archives its members past the writers' limit, as the "QVGroup" of a file made
// elsewhere.
class UncheckedGroup : public QVGroup
{
public:
    // Writes just the members list under MembersKey, with no look at how deep they nest. The
    // nested groups are ordinary QVGroup objects and still go through their own encoder; only this
    // outermost level escapes the check.
    void encodeWithCoder(KeyedArchiver &coder) const override
    {
        QVariantList members;
        for (const auto &member : objects())
            members.append(archivableVariant(member));
        coder.encodeObject(QVariant(members), MembersKey);
    }
};

// What a failed read must leave as it was.
struct Kept {
    // Plain copies of what the user would see changed: the show name, the layer names in order,
    // and the number of shapes summed over the layers.
    QString show;
    QStringList layers;
    qsizetype shapes = 0;
    // The addresses of the key and layer manager, held as void pointers because they are only
    // compared and never followed. A failed read that swapped in a new object with equal contents
    // would still be noticed.
    const void *key = nullptr;
    const void *layerManager = nullptr;
    QString undoName;
    bool registration = false;

    // The braces fill the fields in the order they are declared, so a field added or moved above
    // needs the same change here. The layer names and the shape count start empty and are gathered
    // in the loop.
    static Kept of(const QVDocument &doc)
    {
        Kept kept{doc.documentInfo()->show(),
                  {},
                  0,
                  doc.key().get(),
                  doc.layerManager().get(),
                  doc.undoManager()->undoActionName(),
                  doc.undoManager()->isUndoRegistrationEnabled()};
        for (const QVLayerRef &layer : doc.layerManager()->layers()) {
            kept.layers << layer->name();
            kept.shapes += layer->objects().size();
        }
        return kept;
    }
    bool operator==(const Kept &) const = default;
};

// Replaces every match, not just the first. The patterns used end in [^<]*, which stops at the
// next tag, so the value is exchanged while the closing tag stays and the XML is still well
// formed: <docwidth>N</docwidth> becomes <docwidth>0</docwidth>.
QByteArray replaced(QByteArray bytes, const char *pattern, const QString &with)
{
    return QString::fromUtf8(bytes).replace(QRegularExpression(QLatin1String(pattern)), with).toUtf8();
}

QByteArray archived(const QVariantMap &dict)
{
    return KeyedArchiver::archivedData(QVariant(dict)).value_or(QByteArray());
}

class PlotReadingTest : public ::testing::Test
{
protected:
    // Gives the two documents different show names, layers and shapes, so anything leaking from a
    // read of source into doc shows up in a comparison. The classes are registered first because
    // the readers create shapes and layers by class name.
    void SetUp() override
    {
        QVShapeFactory::registerShapeClasses();
        QVLayerManager::registerArchiveClasses();
        source.documentInfo()->setShow(QStringLiteral("Other"));
        source.layerManager()->layerAtIndex(0)->addObject(makeAt<QVShape>(QRectF(10, 20, 30, 40)));
        source.layerManager()->addNewLayer();

        doc.documentInfo()->setShow(QStringLiteral("Keep"));
        doc.layerManager()->layerAtIndex(0)->setName(QStringLiteral("Mine"));
        doc.layerManager()->layerAtIndex(0)->addObject(makeAt<QVOvalShape>(QRectF(0, 0, 5, 5)));
        doc.undoManager()->setActionName(QStringLiteral("Mine"));
        // An undo step that does nothing, there so that doc has an undo stack and action name to
        // lose. Running the loop afterwards lets work queued by these edits finish before a test
        // takes its snapshot.
        doc.undoManager()->registerUndoWithTarget(this, [] {});
        RunLoop::runUntilIdle();
    }

    // The plot whose contents are written out and then damaged; doc is the one asked to read them.
    QVDocument source;
    QVDocument doc;
};

// All cases run on the same doc, one after another, against a single snapshot taken before the
// first. A case that changed the document would therefore make the later ones fail as well.
TEST_F(PlotReadingTest, AFailedReadLeavesTheDocumentAsItWas)
{
    const QByteArray xml = source.documentContentsAsXMLData();
    const QVariantMap dict = source.documentDictionary();
    QTemporaryDir dir;
    // A valid archive in valid base64 that holds a number, so decoding succeeds and only the check
    // on the kind of value can refuse it.
    const QString wrongKind = ZQBase64Codec::encodeDataAsBase64(*KeyedArchiver::archivedData(QVariant(42)));
    // Each altered dictionary is a copy of the good one with just the named entries changed, so a
    // refusal can be put down to those entries.
    QVariantMap wrongKey = dict;
    wrongKey.insert(QStringLiteral("key"), QStringLiteral("not a key"));
    QVariantMap wrongPageSetup = dict;
    wrongPageSetup.insert(QStringLiteral("pinfo"), QStringLiteral("not a page set-up"));
    QVariantMap noSize = dict;
    noSize.insert(QStringLiteral("docwidth"), 0.0);
    noSize.insert(QStringLiteral("docheight"), 0.0);

    // Each case returns what the reader returned and puts the reason in the string. The lambdas
    // capture xml, dict and the others by reference, which works because those are declared
    // earlier and outlive the table.
    const struct {
        const char *name;
        std::function<bool(QVDocument &, QString *)> read;
    } cases[] = {
        {"XML: zero page size",
         [&](QVDocument &d, QString *e) {
             return d.loadXMLData(replaced(replaced(xml, "<docwidth>[^<]*", "<docwidth>0"),
                                           "<docheight>[^<]*", "<docheight>0"),
                                  e);
         }},
        {"XML: an unknown root",
         [](QVDocument &d, QString *e) { return d.loadXMLData("<key>\n</key>\n", e); }},
        {"XML: a shape at a place that is no number",
         [&](QVDocument &d, QString *e) {
             return d.loadXMLData(replaced(xml, "<brectx>[^<]*", "<brectx>left"), e);
         }},
        {"XML: a truncated file",
         [&](QVDocument &d, QString *e) { return d.loadXMLData(xml.left(xml.size() / 2), e); }},
        {"XML: view settings of the wrong kind",
         [&](QVDocument &d, QString *e) {
             return d.loadXMLData(replaced(xml, "<osx_dict>[^<]*", "<osx_dict>" + wrongKind), e);
         }},
        {"XML: a reader that throws",
         [&](QVDocument &d, QString *e) {
             // The pattern matches the end of both layers, so the throwing shape follows the good
             // shape in the first one. By then part of the plot has been read, and the exception
             // must come out as false with a reason, not escape to the caller.
             QVShapeFactory::registerShapeClass(QStringLiteral("QVPosition"),
                                                [] { return std::make_shared<ThrowingShape>(); });
             return d.loadXMLData(
                 replaced(xml, "</layer>", "<shape>\n<class>QVPosition</class>\n</shape>\n</layer>"), e);
         }},
        {"XML: a revert to a damaged file",
         [&](QVDocument &d, QString *e) {
             QFile file(dir.filePath(QStringLiteral("damaged.qvxplot")));
             // Returning true makes the case fail when the damaged file could not be written;
             // returning false would pass for the refusal being tested.
             if (!file.open(QIODevice::WriteOnly) || file.write(xml.left(xml.size() / 3)) <= 0)
                 return true;
             // Closing flushes the bytes to disk before the revert opens the same path.
             file.close();
             d.setFileURL(QUrl::fromLocalFile(file.fileName()));
             d.setFileType(QVDocumentController::xmlTypeName());
             QVDocumentError reverted;
             // Reverting reads from the URL and type set just above, and reports through a
             // QVDocumentError, so its reason is copied to the string the other cases use.
             const bool read = d.revertDocumentToSaved(&reverted);
             *e = reverted.failureReason;
             return read;
         }},
        {"binary: a truncated file",
         [&](QVDocument &d, QString *e) {
             const QByteArray bytes = archived(dict);
             return d.loadArchiveData(bytes.left(bytes.size() / 2), e);
         }},
        {"binary: a key that does not read",
         [&](QVDocument &d, QString *e) { return d.loadArchiveData(archived(wrongKey), e); }},
        {"binary: a page set-up of the wrong kind",
         [&](QVDocument &d, QString *e) { return d.loadArchiveData(archived(wrongPageSetup), e); }},
        {"binary: no page size where one is needed",
         [&](QVDocument &d, QString *e) { return d.loadArchiveData(archived(noSize), e, true); }},
    };
    const Kept before = Kept::of(doc);
    // Makes sure the snapshot holds something worth keeping: with registration off or no action
    // name, the comparisons below would prove little.
    ASSERT_TRUE(before.registration);
    ASSERT_EQ(before.undoName, QStringLiteral("Mine"));
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(c.read(doc, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_TRUE(Kept::of(doc) == before) << c.name << ": " << error.toStdString();
    }
    // Registration that was off before a read is off after it, too.
    doc.undoManager()->disableUndoRegistration();
    // This read succeeds, so it covers the other way out of the reader. The single enable
    // afterwards must be enough to switch registration on again, which shows the read left no
    // extra disable behind.
    EXPECT_TRUE(doc.loadXMLData(xml));
    EXPECT_FALSE(doc.undoManager()->isUndoRegistrationEnabled());
    doc.undoManager()->enableUndoRegistration();
    EXPECT_TRUE(doc.undoManager()->isUndoRegistrationEnabled());
}

TEST_F(PlotReadingTest, AReadThatSucceedsIsAdoptedWhole)
{
    for (const bool binary : {false, true}) {
        QVDocument read;
        QString error;
        ASSERT_TRUE(binary ? read.loadArchiveData(*source.documentArchiveData(), &error)
                           : read.loadXMLData(source.documentContentsAsXMLData(), &error))
            << error.toStdString();
        EXPECT_EQ(read.documentInfo()->show(), QStringLiteral("Other"));
        ASSERT_EQ(read.layerManager()->layers().size(), 2);
        // The layer manager and key must name the reading document as their owner, since the edits
        // below have to reach its undo manager.
        EXPECT_EQ(read.layerManager()->owner(), &read);
        const QVShapeRef shape = read.layerManager()->layerAtIndex(0)->objects().value(0);
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->location(), QPointF(10, 20));
        EXPECT_EQ(read.key()->owner(), &read);
        EXPECT_TRUE(read.undoManager()->isUndoRegistrationEnabled());
        // Edits after the read are steps to undo in the reading document.
        read.documentInfo()->setShow(QStringLiteral("x"));
        shape->setLocation(QPointF(1, 2));
        RunLoop::runUntilIdle();
        EXPECT_TRUE(read.undoManager()->canUndo()) << binary;
    }
}

TEST_F(PlotReadingTest, GroupsNestTheSameDepthInBothFormatsAndDeeperIsRefusedWhole)
{
    // One limit for reading and writing, XML and binary: a plot one format reads the other
    // writes, and a plot nested deeper is refused with the reason, never read in part.
    const QString tooDeep = QStringLiteral("groups are nested more than 256 deep.");
    const QByteArray oval = makeAt<QVOvalShape>(QRectF(1, 2, 3, 4))->xmlObject()->xmlString().toUtf8();
    // Builds the chain from the inside out: each pass wraps what is there in one more group, so
    // depth 2 gives a group holding a group holding the oval. It goes before the first </layer>,
    // whose 8 characters are replaced and put back, and so lands after the shape already in that
    // layer.
    const auto nestedXML = [&](int depth) {
        QByteArray chain = oval;
        for (int i = 0; i < depth; ++i)
            chain = "<shape>\n<class>QVGroup</class>\n<shapes>\n" + chain + "</shapes>\n</shape>\n";
        QByteArray xml = source.documentContentsAsXMLData();
        return xml.replace(xml.indexOf("</layer>"), 8, chain + "</layer>");
    };
    // Index 1, because source's own shape is at index 0. A missing or different object gives null.
    const auto outermost = [](const QVDocument &plot) {
        return std::dynamic_pointer_cast<QVGroup>(plot.layerManager()->layerAtIndex(0)->objects().value(1));
    };
    // Counts groups by following the first member down. The count is returned only if the walk
    // ends at the oval placed at (1, 2); a chain cut short gives -1, so it can't be mistaken for a
    // shallower plot.
    const auto depthOf = [&outermost](const QVDocument &plot) {
        int depth = 0;
        QVShapeRef shape = outermost(plot);
        while (const auto *group = dynamic_cast<const QVGroup *>(shape.get())) {
            ++depth;
            shape = group->objects().empty() ? nullptr : group->objects().front();
        }
        return shape && shape->location() == QPointF(1, 2) ? depth : -1;
    };

    // At the limit: read from XML, written in both formats, read back from each.
    QVDocument deepest;
    QString reason;
    ASSERT_TRUE(deepest.loadXMLData(nestedXML(QVGroup::MaxReadDepth), &reason)) << reason.toStdString();
    EXPECT_EQ(depthOf(deepest), QVGroup::MaxReadDepth);
    QVDocumentError error;
    // Both writers must accept a chain exactly at the limit, which fixes the boundary as
    // inclusive.
    const std::optional<QByteArray> xml = deepest.dataOfType(QVDocumentController::xmlTypeName(), &error);
    const std::optional<QByteArray> binary = deepest.dataOfType(QVDocumentController::plotTypeName(), &error);
    ASSERT_TRUE(xml && binary) << error.failureReason.toStdString();
    for (const bool isBinary : {false, true}) {
        QVDocument read;
        ASSERT_TRUE(isBinary ? read.loadArchiveData(*binary, &reason) : read.loadXMLData(*xml, &reason))
            << reason.toStdString();
        EXPECT_EQ(depthOf(read), QVGroup::MaxReadDepth) << isBinary;
    }

    // One deeper: neither format writes it, and neither reader takes it from a file made
    // elsewhere (the binary one past the writers' check).
    const QVShapeRef chain = outermost(deepest);
    // One more group around a chain already at MaxReadDepth makes MaxReadDepth + 1 levels.
    const auto unchecked = std::make_shared<UncheckedGroup>();
    unchecked->setObjects({chain});
    QVDocument elsewhere;
    elsewhere.layerManager()->layerAtIndex(0)->addObject(makeAt<QVShape>(QRectF(10, 20, 30, 40)));
    elsewhere.layerManager()->layerAtIndex(0)->addObject(unchecked);
    // Archives the dictionary directly instead of calling dataOfType, to get the bytes of a file
    // that is too deep.
    const std::optional<QByteArray> deeperBinary = KeyedArchiver::archivedData(QVariant(elsewhere.documentDictionary()));
    ASSERT_TRUE(deeperBinary);
    // The same extra level made with an ordinary group, so here the writers' own check meets it.
    // The first shape is kept in its place.
    deepest.layerManager()->layerAtIndex(0)->setObjects(
        {deepest.layerManager()->layerAtIndex(0)->objects().value(0), QVGroup::groupWithArray({chain}, nullptr)});
    StatusRecorder status;
    EXPECT_FALSE(deepest.dataOfType(QVDocumentController::xmlTypeName(), &error));
    // The XML refusal is looked for in the status messages and the binary one in the error, both
    // with the same text.
    EXPECT_EQ(status.levelOf(QStringLiteral("The plot cannot be saved: ") + tooDeep),
              qint64(QVDocument::UnreadObjectsLevel));
    EXPECT_FALSE(deepest.dataOfType(QVDocumentController::plotTypeName(), &error));
    EXPECT_EQ(error.failureReason, QStringLiteral("The plot cannot be saved: ") + tooDeep);
    const Kept before = Kept::of(doc);
    // The prefix now speaks of a damaged file, where the writers said the plot cannot be saved;
    // the reason after it is the same.
    for (const bool isBinary : {false, true}) {
        const bool read = isBinary ? doc.loadArchiveData(*deeperBinary, &reason)
                                   : doc.loadXMLData(nestedXML(QVGroup::MaxReadDepth + 1), &reason);
        EXPECT_FALSE(read) << isBinary;
        EXPECT_EQ(reason, QStringLiteral("The plot file is damaged: ") + tooDeep) << isBinary;
        EXPECT_TRUE(Kept::of(doc) == before) << isBinary;
    }
}

TEST_F(PlotReadingTest, ObjectsNoReaderCanCreateAreToldOnceAndSavingOverTheirFileAsks)
{
    // The two QVPosition shapes are kept apart by the other class, so they must be counted by
    // class and not by run. The text ends in </layer> because it replaces that tag.
    const QString unread = QStringLiteral("<shape>\n<class>QVPosition</class>\n</shape>\n"
                                          "<shape>\n<class>QVFromANewerVersion</class>\n</shape>\n"
                                          "<shape>\n<class>QVPosition</class>\n</shape>\n</layer>");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rig.qvxplot"));
    QByteArray original = source.documentContentsAsXMLData();
    original.replace(original.indexOf("</layer>"), 8, unread.toUtf8());
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    const QString type = QVDocumentController::xmlTypeName();
    const QUrl url = QUrl::fromLocalFile(path);
    // Opens the file anew on each call, so it gives what is on disk at that moment, or empty bytes
    // if it cannot be opened.
    const auto contents = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    StatusRecorder status;
    ScriptedDialogs dialogs;
    Dialogs::setShared(&dialogs);
    QVDocument plot;
    plot.setFileURL(url);
    plot.setFileType(type);
    QVDocumentError error;
    ASSERT_TRUE(plot.readFromURL(url, type, &error)) << error.failureReason.toStdString();
    // The three unknown shapes are left out and the readable one remains; unlike damage, they do
    // not make the read fail.
    EXPECT_EQ(plot.layerManager()->layerAtIndex(0)->objects().size(), 1);
    const QString told = QStringLiteral("3 objects could not be read: 2 QVPosition, 1 QVFromANewerVersion");
    qsizetype tellings = 0;
    for (const auto &[message, level] : status.messages)
        if (message.contains(QLatin1String("could not be read"))) {
            ++tellings;
            EXPECT_EQ(message, told);
            EXPECT_EQ(level, QVDocument::UnreadObjectsLevel);
        }
    EXPECT_EQ(tellings, 1);
    EXPECT_EQ(plot.unreadObjects(),
              (QMap<QString, qsizetype>{{"QVPosition", 2}, {"QVFromANewerVersion", 1}}));

    // Saving over the file asks, keeping the file by default; an autosave does not write over it.
    dialogs.answerAlert(0);
    EXPECT_FALSE(plot.saveDocumentInPlace(&error));
    EXPECT_EQ(error.code, QVFileDocument::UserCancelledCode);
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts().at(0).defaultButton, 0);
    EXPECT_TRUE(dialogs.alerts().at(0).informativeText.startsWith(told));
    // The autosave is refused without asking: the alert count is still 1 further down.
    EXPECT_FALSE(plot.autosaveDocument(&error));
    EXPECT_EQ(contents(), original);

    // Elsewhere, nothing is lost, so nothing is asked.
    const QUrl elsewhere = QUrl::fromLocalFile(dir.filePath(QStringLiteral("copy.qvxplot")));
    EXPECT_TRUE(plot.saveToURL(elsewhere, type, QVFileDocument::SaveAsOperation, &error));
    EXPECT_EQ(dialogs.alerts().size(), 1);

    // Back over the file: asked once more; once answered and written, never again.
    dialogs.answerAlert(1);
    // The question belongs to the file the objects came from, not to the document's latest save,
    // so going back to that path after saving a copy asks again.
    EXPECT_TRUE(plot.saveToURL(url, type, QVFileDocument::SaveAsOperation, &error));
    EXPECT_EQ(dialogs.alerts().size(), 2);
    EXPECT_FALSE(contents().contains("QVPosition"));
    // The file no longer holds the unread objects, so there is nothing left to lose and the alert
    // count stays at 2.
    EXPECT_TRUE(plot.saveDocumentInPlace(&error));
    EXPECT_EQ(dialogs.alerts().size(), 2);
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join(", ").toStdString();
    // The shared pointer refers to a local object, so it is reset before that object goes out of
    // scope.
    Dialogs::setShared(nullptr);
}

} // namespace
