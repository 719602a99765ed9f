// Guards the console display-configuration import and export: channel boxes become console-mode
// channel text fields, kind 1 graphics lines and kind 2 graphics 9-point texts drawn at their
// point, all on the current layer in one undo step, with the page fitted after; refused and
// damaged files change nothing and are told; the writer's order, its extents taken from the
// objects alone, and a written plot reading back to the same objects and the same bytes.
#include "imex/QVDisplayConfigImEx.h"
#include "../foundation/StatusRecorder.h"
#include "imex/QVExchangeImporters.h"

#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQReplacedNumbersReport.h"
#include "foundation/ZQSystemLog.h"
#include "foundation/ZQXMLObject.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "shapes/QVGroup.h"
#include "shapes/QVLineShape.h"
#include "text/QVChannelTextField.h"
#include "text/QVTextfield.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace
{

// Each test gets its own document, an emptied undo stack and a temporary folder. Tests build file
// bytes with dc(), hand them to import(), which writes them out and runs the importer, and then
// look at the current layer through objects(). Log lines gather in logged and status messages in a
// StatusRecorder, which a test must create before the import it listens to.
class QVDisplayConfigImExTest : public ::testing::Test
{
protected:
    QVDocument document;
    QTemporaryDir folder;
    QStringList logged;

    void SetUp() override
    {
        // The sink captures this fixture, so TearDown has to replace it with an empty one;
        // otherwise a line logged later would be appended to a list that no longer exists.
        zqSetSystemLogSink([this](const QString &line) { logged << line; });
        document.setDocumentSize(QSizeF(2000, 1500));
        // Work queued by the new page size runs before the undo stack is emptied, so that
        // canUndo() in a test speaks of the import alone.
        RunLoop::runUntilIdle();
        document.undoManager()->removeAllActions();
    }
    void TearDown() override { zqSetSystemLogSink({}); }

    // Truncating lets a test write the default name again and again, as the rows of a table do.
    // The file closes on return, so its bytes are on disk before the caller opens the path. The
    // default name also appears in the replaced-numbers message, so changing it breaks that check.
    QString write(const QByteArray &bytes, const QString &name = QStringLiteral("console.qvdconfig"))
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    // Fitting the page moves the drawing with the origin: a place read from the file, where the
    // import leaves it.
    QPointF placed(const QPointF &read, const QPointF &originBefore) const
    {
        // The caller must take originBefore ahead of the import. If the origin goes from (0, 0) to
        // (30, 40), a place read as (10, 20) is expected at (40, 60).
        return read + (document.world()->origin() - originBefore);
    }
    void import(const QByteArray &bytes)
    {
        // This goes through the document's accessor, while other tests construct the importer
        // directly, so both ways in are exercised.
        QVDisplayConfigImEx::displayConfigImExWithDocument(document)->importDisplayConfigFromFile(
            write(bytes));
        RunLoop::runUntilIdle();
    }
    // A reference to the layer's own list, not a snapshot: after an import or an undo, the same
    // call shows the new state.
    const QVShapeList &objects() const { return document.currentLayer()->objects(); }
};

// Both parts are pasted in as raw XML, so a caller escapes text itself, as in "&amp;". Both
// container elements are present even when their content is empty.
QByteArray dc(const QByteArray &boxes, const QByteArray &graphics)
{
    return "<?xml version=\"1.0\"?>\n<dc><chan_boxes>" + boxes + "</chan_boxes><graphics>" + graphics +
           "</graphics></dc>\n";
}

TEST_F(QVDisplayConfigImExTest, BoxesLinesAndTextsArriveAsOneStep)
{
    // Taken before the import, because fitting the page moves the origin that placed() compares
    // with.
    const QPointF origin = document.world()->origin();
    // 40 high: a console-mode box grows to its channel and level at the default font.
    import(dc("<cb><x>10</x><y>20</y><w>40</w><h>40</h><c>12</c></cb>",
              "<g><x>5</x><y>6</y><ex>300</ex><ey>400</ey><t>1</t></g>"
              "<g><x>50</x><y>60</y><s>Stage Left &amp; more</s><t>2</t></g>"));
    // Boxes come first, then the graphics in file order, which is why the casts below can rely on
    // fixed indexes.
    ASSERT_EQ(objects().size(), 3);
    const auto *box = dynamic_cast<QVChannelTextField *>(objects()[0].get());
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->consoleMode());
    EXPECT_EQ(box->channelString(), "12");
    EXPECT_EQ(box->text(), "12");
    EXPECT_EQ(box->alignment(), 0);
    EXPECT_EQ(box->location(), placed(QPointF(10, 20), origin));
    EXPECT_EQ(box->size(), QSizeF(40, 40));

    const auto *line = dynamic_cast<QVLineShape *>(objects()[1].get());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->start(), placed(QPointF(5, 6), origin));
    EXPECT_EQ(line->end(), placed(QPointF(300, 400), origin));

    const auto *text = dynamic_cast<QVTextfield *>(objects()[2].get());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->className(), QVTextfield::ClassName);
    EXPECT_EQ(text->text(), "Stage Left & more");
    EXPECT_EQ(text->alignment(), 0);
    EXPECT_EQ(text->font()->pointSizeF(), 9);
    EXPECT_FALSE(text->drawFill());
    // The importer places a text by its draw point, which depends on font metrics, so the
    // comparison allows for rounding.
    EXPECT_NEAR(text->drawPoint().x(), placed(QPointF(50, 60), origin).x(), 1e-9);
    EXPECT_NEAR(text->drawPoint().y(), placed(QPointF(50, 60), origin).y(), 1e-9);

    // The page was fitted to what is there.
    EXPECT_EQ(document.world()->documentBounds().size(),
              document.layerManager()->boundsOfObjectsInVisibleLayers().size());

    ASSERT_TRUE(document.undoManager()->canUndo());
    // A single undo must clear all three objects; had each been its own step, two would remain.
    ASSERT_TRUE(document.undoManager()->undo());
    RunLoop::runUntilIdle();
    EXPECT_TRUE(objects().isEmpty());
}

TEST_F(QVDisplayConfigImExTest, GraphicsWithoutWhatTheirKindNeedsAreSkipped)
{
    // A count of 0 also means that the skip message is expected, except in the row with no
    // graphics, where there is nothing to skip.
    struct Case {
        const char *what;
        QByteArray graphics;
        qsizetype count;
    };
    const Case cases[] = {
        {"nothing at all", "", 0},
        {"a text without its string", "<g><x>1</x><y>2</y><t>2</t></g>", 0},
        {"no kind", "<g><x>1</x><y>2</y><ex>3</ex><ey>4</ey></g>", 0},
        {"another kind", "<g><x>1</x><y>2</y><ex>3</ex><ey>4</ey><t>7</t></g>", 0},
        {"a line without its end", "<g><x>100</x><y>200</y><t>1</t></g>", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new document for each row keeps the objects and undo steps of one row out of the next
        // row's checks.
        QVDocument fresh;
        fresh.setDocumentSize(QSizeF(2000, 1500));
        fresh.undoManager()->removeAllActions();
        StatusRecorder status;
        QVDisplayConfigImEx(fresh).importDisplayConfigFromFile(write(dc("", c.graphics)));
        EXPECT_EQ(fresh.currentLayer()->objects().size(), c.count);
        // What is skipped is told.
        const bool skipped = !c.graphics.isEmpty() && c.count == 0;
        // Each row holds at most one graphic, hence the 1 in the message. A message that was not
        // told has a negative level.
        EXPECT_EQ(status.levelOf(QVDisplayConfigImEx::SkippedGraphicsMessage.arg(1)) >= 0, skipped);
        // Nothing added opens no step.
        EXPECT_EQ(fresh.undoManager()->canUndo(), c.count > 0);
        if (c.count == 1) {
            const auto *line = dynamic_cast<QVLineShape *>(fresh.currentLayer()->objects()[0].get());
            ASSERT_TRUE(line);
            // The page fitted to the line moved it with the origin.
            EXPECT_EQ(line->end() - line->start(), QPointF(-100, -200));
        }
    }
}

TEST_F(QVDisplayConfigImExTest, RefusedAndDamagedFilesChangeNothingAndAreTold)
{
    QByteArray nested;
    for (int i = 0; i < 5000; ++i)
        nested += "<a>";
    struct Case {
        const char *what;
        QByteArray bytes;
        QString line;
    };
    // The root name is matched with its case, so DC is refused like a foreign root. The truncated
    // row's 60 bytes end just after the y element, leaving cb, chan_boxes and dc open.
    const Case cases[] = {
        {"root in capitals", "<?xml version=\"1.0\"?>\n<DC><chan_boxes/></DC>\n",
         QVDisplayConfigImEx::WrongRootMessage},
        {"another format", "<?xml version=\"1.0\"?>\n<Stage/>\n", QVDisplayConfigImEx::WrongRootMessage},
        {"not XML", "chan 1 at 10, 20", QVDisplayConfigImEx::InvalidFileMessage},
        {"truncated", dc("<cb><x>10</x><y>20</y><w>40</w><h>20</h><c>12</c></cb>", "").left(60),
         QVDisplayConfigImEx::InvalidFileMessage},
        {"nested too deeply", "<?xml version=\"1.0\"?>\n<dc>" + nested,
         QVDisplayConfigImEx::InvalidFileMessage},
        {"empty file", "", QVDisplayConfigImEx::InvalidFileMessage},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Several rows expect the same message, so a line kept from an earlier row would let a
        // silent refusal pass.
        logged.clear();
        StatusRecorder status;
        // The rows share one document, so a refused file that left something behind would also
        // show in the rows after it.
        const QSizeF size = document.world()->documentSize();
        import(c.bytes);
        EXPECT_TRUE(objects().isEmpty());
        EXPECT_EQ(document.world()->documentSize(), size);
        EXPECT_FALSE(document.undoManager()->canUndo());
        // The log keeps its line; the user sees it too, at level 1.
        EXPECT_TRUE(logged.contains(c.line)) << logged.join('|').toStdString();
        // Only the low four bits are compared with 1; flags above them do not matter here.
        EXPECT_EQ(status.levelOf(c.line) & 0xf, 1);
    }
}

TEST_F(QVDisplayConfigImExTest, CoordinatesOutOfRangeAreSkippedAndTold)
{
    StatusRecorder status;
    // Beyond single precision a number reads as 0 and is told as replaced; within it but
    // beyond any plot the item is skipped and told.
    import(dc("<cb><x>1e39</x><y>20</y><w>40</w><h>40</h><c>1</c></cb>"
              "<cb><x>1e12</x><y>20</y><w>40</w><h>40</h><c>2</c></cb>"
              "<cb><x>10</x><y>20</y><w>40</w><h>40</h><c>3</c></cb>",
              "<g><x>1</x><y>1</y><ex>2</ex><ey>1e10</ey><t>1</t></g>"
              "<g><x>-1e30</x><y>1</y><s>far</s><t>2</t></g>"));
    // Three of the five items go: the box at 1e12, the line ending at 1e10 and the text at -1e30.
    // The box at 1e39 stays, because that number is past the single-precision limit of about
    // 3.4e38 and becomes 0, which is in range.
    ASSERT_EQ(objects().size(), 2);
    // A cast to a reference throws when the type is wrong, which fails the test without a separate
    // null check.
    EXPECT_EQ(dynamic_cast<QVChannelTextField &>(*objects()[0]).channelString(), "1");
    EXPECT_EQ(dynamic_cast<QVChannelTextField &>(*objects()[1]).channelString(), "3");
    // Boxes and graphics are counted together in one message: one box and two graphics make 3.
    EXPECT_EQ(status.levelOf(QVDisplayConfigImEx::OutOfRangeMessage.arg(3)), 1);
    EXPECT_EQ(status.levelOf(ZQReplacedNumbersReport::message(1, QStringLiteral("console.qvdconfig"))),
              qint64(ZQReplacedNumbersReport::Level));
}

// A channel box at (100, 200), 40 x 20, a line and a text, in a group and on a hidden layer.
void drawPlot(QVDocument &document)
{
    // Alignment 0, console mode and a text equal to the channel are what an import gives a box, so
    // the box read back can match this one.
    auto box = std::make_shared<QVChannelTextField>();
    box->initForAlgorithm();
    box->setAlignment(0);
    box->setText(QStringLiteral("7"));
    box->setChannelString(QStringLiteral("7"));
    box->setConsoleMode(true);
    box->setLocation(QPointF(100, 200));
    box->setSize(QSizeF(40, 40));
    box->findDrawPoint();
    document.currentLayer()->addObject(box);

    auto line = std::make_shared<QVLineShape>();
    line->initForAlgorithm();
    line->setStart(QPointF(150, 300));
    line->setEnd(QPointF(400, 250));
    // The line sits one level down, so the writer has to look inside groups to find it. Read back,
    // it lies directly on the layer.
    auto group = std::make_shared<QVGroup>();
    group->initForAlgorithm();
    document.currentLayer()->addObject(group);
    group->addObject(line);

    auto text = std::make_shared<QVTextfield>();
    text->initForAlgorithm();
    text->setAlignment(0);
    text->setDefaultFontOfSize(9);
    text->setText(QStringLiteral("FOH <left>"));
    text->setDrawFill(false);
    // The offset is the wanted point less the present one, which puts the draw point at (120, 180)
    // whatever the font's metrics: from (3, 12) the text moves by (117, 168).
    const QPointF draw = text->findDrawPoint();
    text->offsetLocationByX(120 - draw.x(), 180 - draw.y());
    auto hidden = std::make_shared<QVLayer>();
    document.layerManager()->addLayer(hidden);
    hidden->addObject(text);
    // Hiding the layer must not keep the text out of the file; the round trip expects it both
    // among the objects and in the extents.
    hidden->setShow(false);
}

TEST_F(QVDisplayConfigImExTest, WriterListsBoxesThenLinesThenTextsFromTheirExtents)
{
    auto box = std::make_shared<QVChannelTextField>();
    box->initForAlgorithm();
    box->setChannelString(QStringLiteral("12"));
    box->setLocation(QPointF(100, 200));
    box->setSize(QSizeF(40, 20));
    document.currentLayer()->addObject(box);
    // Comparing the whole text fixes the element order, the line breaks and the six decimals. The
    // box at (100, 200) comes out at (10, 10), since places count from the extents with a margin
    // of 10.
    EXPECT_EQ(QVDisplayConfigImEx(document).xmlObject()->stringWithDocType(std::nullopt).toStdString(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<dc>\n<chm>256</chm>\n<wch>y</wch>\n"
              "<name>Halvex exported</name>\n<chan_boxes>\n<cb>\n<x>10.000000</x>\n<y>10.000000</y>\n"
              "<w>40.000000</w>\n<h>20.000000</h>\n<c>12</c>\n</cb>\n</chan_boxes>\n"
              "<chan_box_ht>40.000000</chan_box_ht>\n<graphics />\n</dc>\n");

    // Beyond the page the box still comes out at the margin.
    box->setLocation(QPointF(5000, 4000));
    const ZQXMLObjectPtr far = QVDisplayConfigImEx(document).xmlObject();
    EXPECT_EQ(far->oneForQuery("<dc><chan_boxes><cb><x>")->data(), "10.000000");
    EXPECT_EQ(far->oneForQuery("<dc><chan_boxes><cb><y>")->data(), "10.000000");

    // An empty plot has no height.
    QVDocument empty;
    empty.setDocumentSize(QSizeF(2000, 1500));
    const ZQXMLObjectPtr none = QVDisplayConfigImEx(empty).xmlObject();
    EXPECT_EQ(none->oneForQuery("<dc><chan_box_ht>")->data(), "0.000000");
    // The containers are written even when there is nothing to put in them, so these queries find
    // an element without children.
    EXPECT_EQ(none->oneForQuery("<dc><chan_boxes>")->numberOfChildren(), 0u);
    EXPECT_EQ(none->oneForQuery("<dc><graphics>")->numberOfChildren(), 0u);
}

TEST_F(QVDisplayConfigImExTest, WrittenPlotReadsBackToTheSameObjectsAndBytes)
{
    drawPlot(document);
    const QString path = folder.filePath(QStringLiteral("written.qvdconfig"));
    ASSERT_TRUE(QVDisplayConfigImEx(document).exportDisplayConfigToFile(path));

    QVDocument copy;
    copy.setDocumentSize(QSizeF(2000, 1500));
    const QPointF origin = copy.world()->origin();
    QVDisplayConfigImEx(copy).importDisplayConfigFromFile(path);
    const QPointF moved = copy.world()->origin() - origin;
    const QVShapeList &read = copy.currentLayer()->objects();
    ASSERT_EQ(read.size(), 3);
    // The extents begin at the box's x and the text's draw point less 2, less the margin.
    const QPointF shift = QPointF(100 - 10, 180 - 2 - 10) - moved;
    // Before the page moves, the shift is (90, 168): the box at (100, 200) is written as (10, 32),
    // the line's start (150, 300) as (60, 132) and the text's point (120, 180) as (30, 12).
    const auto &box = dynamic_cast<QVChannelTextField &>(*read[0]);
    EXPECT_EQ(box.location(), QPointF(100, 200) - shift);
    EXPECT_EQ(box.size(), QSizeF(40, 40));
    EXPECT_EQ(box.channelString(), "7");
    const auto &line = dynamic_cast<QVLineShape &>(*read[1]);
    EXPECT_EQ(line.start(), QPointF(150, 300) - shift);
    EXPECT_EQ(line.end(), QPointF(400, 250) - shift);
    const auto &text = dynamic_cast<QVTextfield &>(*read[2]);
    EXPECT_EQ(text.text(), "FOH <left>");
    // The tolerance is wider than in the import test because the point has also been through the
    // file's decimal text.
    EXPECT_NEAR(text.drawPoint().x(), 120 - shift.x(), 1e-4);
    EXPECT_NEAR(text.drawPoint().y(), 180 - shift.y(), 1e-4);

    QFile first(path);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QString again = folder.filePath(QStringLiteral("again.qvdconfig"));
    // The copy has no group and no hidden layer, and its objects lie elsewhere. The bytes still
    // agree because the writer measures from the objects' extents and not from the page.
    ASSERT_TRUE(QVDisplayConfigImEx(copy).exportDisplayConfigToFile(again));
    QFile second(again);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), first.readAll());
}

TEST_F(QVDisplayConfigImExTest, LightDataImportReachesItWhateverTheExtensionCase)
{
    // Registration comes first, as the document's light data import is to reach this importer
    // through it.
    QVExchangeImporters::registerWithDocuments();
    const QString path = write(dc("<cb><x>10</x><y>20</y><w>40</w><h>20</h><c>5</c></cb>", ""),
                               QStringLiteral("desk.QVDConfig"));
    document.importLightDataPanelReturnedOK(QUrl::fromLocalFile(path));
    ASSERT_EQ(objects().size(), 1);
    EXPECT_EQ(dynamic_cast<QVChannelTextField &>(*objects()[0]).channelString(), "5");
}

} // namespace
