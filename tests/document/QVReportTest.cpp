// Guards the report model: row heights and page filling, the option flags, both stored forms
// (every field back, the defaults for what a file leaves out, the legacy print information, a
// <qvreport> of a kind not built carried unchanged), the page margins the border needs, column
// moves with undo, and the cell edits of the table. Damaged stored reports read as a failure or a
// report with defaults.
#include "database/FieldFormat.h"
#include "document/QVDocument.h"
#include "document/QVReport.h"
#include "document/QVReportTable.h"
#include "foundation/ZQBase64Codec.h"
#include "platform/ArchiveRegistry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/PrinterInfo.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QRandomGenerator>

#include <functional>

namespace
{

// Stands in for the table view. A test sets the page height and spacing it needs, and the separate
// order list lets it check that the table's columns and the report's stay in step.
class FakeReportTable : public QVReportTable
{
public:
    double page = 0;
    double spacing = 0;
    QVReport *report = nullptr;
    QStringList order;
    UndoManager undo;

    double heightPerPage() const override { return page; }
    double intercellSpacingHeight() const override { return spacing; }
    // The interface makes this getter const but returns a manager that callers change, hence the
    // cast.
    UndoManager *undoManager() const override { return const_cast<UndoManager *>(&undo); }
    // As the table view does: its own column moves, then it tells the report.
    void moveColumn(qint64 from, qint64 to) override
    {
        // After a test's set-up, order changes only here. For it to follow an undo or redo, the
        // report has to make those moves through this method as well. The report pointer must be
        // set before the first move.
        order.move(from, to);
        report->moveColumn(from, to);
    }
};

// Letter paper that cannot be printed within 18 points of its edges.
class LetterPrinter : public PrinterInfo
{
public:
    QPageLayout defaultPageLayout() const override
    {
        return QPageLayout(QPageSize(QSizeF(612, 792), QPageSize::Point, QString(), QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF(), QPageLayout::Point);
    }
    // The margins follow from the paper size: 18 on the left and 612 - (18 + 576) = 18 on the
    // right, and likewise 792 - (18 + 756) = 18 at the bottom.
    QRectF imageableRect(const QPageLayout &) const override { return QRectF(18, 18, 576, 756); }
};

// Writes chosen keys under a class name, as another writer of reports may have.
class HandArchived : public Archivable
{
public:
    QString className = QVReport::ClassName;
    // Must be set before the object is archived, since calling an empty std::function throws.
    std::function<void(KeyedArchiver &)> write;
    QString classForCoder() const override { return className; }
    void encodeWithCoder(KeyedArchiver &coder) const override { write(coder); }
    // Objects of this type are only written. Reading goes by the stored class name, so a report
    // class takes the data instead.
    bool initWithCoder(KeyedUnarchiver &) override { return false; }
};

// Lets a test choose both the keys and the class name, to build archives a report would not write
// itself.
QByteArray archived(const std::function<void(KeyedArchiver &)> &write, const QString &className = QVReport::ClassName)
{
    auto object = std::make_shared<HandArchived>();
    object->className = className;
    object->write = write;
    return KeyedArchiver::archivedData(ArchivableRef(object)).value();
}

// Gives null when the data cannot be read as a report; only the classes in archiveClasses are
// accepted.
QVReportRef unarchived(const QByteArray &data)
{
    return KeyedUnarchiver::unarchivedObjectOfClass<QVReport>(data, QVReport::archiveClasses());
}

// Tests compare these bytes to show that a report read back stores the same as its source.
QByteArray archived(const QVReportRef &report)
{
    return KeyedArchiver::archivedData(ArchivableRef(report)).value();
}

// May give null for text that does not parse, which the damage test checks for; the other callers
// pass well-formed text.
ZQXMLObjectPtr element(const QString &text)
{
    return ZQXMLObject::rootWithString(text);
}

// The children are wrapped in a <qvreport>. Unless they include a <class>, the report read is a
// plain one.
QVReportRef reportFromXML(const QString &children)
{
    return QVReport::reportWithXMLObject(*element(QStringLiteral("<qvreport>%1</qvreport>").arg(children)));
}

QVReportRowRef row(const QString &value, const QString &key = QStringLiteral("chan"))
{
    return QVReportRow::rowWithInfo(value, key);
}

// A kind as src/reports registers them.
class ListKind : public QVReport
{
public:
    // The same name serves as the registration key, as the <class> text in the element and as the
    // class name in the archive.
    static inline const QString Name = QStringLiteral("QVTestListReport");
    QString reportClassName() const override { return Name; }
    // Upper case makes the answer differ from the key, so a test can tell that the kind was asked.
    QString headerStringForColumnKey(const QString &key) const override { return key.toUpper(); }
};

class QVReportTest : public ::testing::Test
{
protected:
    // Installs the fixture's printer before the test body, so a new report gets Letter paper with
    // 18 point margins whatever printer the machine has.
    void SetUp() override { PrinterInfo::setShared(&printer); }
    // The shared pointer refers to a member of the fixture, so it has to be cleared before the
    // fixture is destroyed.
    void TearDown() override { PrinterInfo::setShared(nullptr); }

    QVReportRef reportWithColumns(const QStringList &keys)
    {
        auto report = std::make_shared<QVReport>();
        QList<QVReportColumnRef> columns;
        for (const QString &key : keys)
            columns.append(QVReportColumn::columnWithKey(key));
        report->setColumns(columns);
        return report;
    }

    LetterPrinter printer;
};

} // namespace

TEST_F(QVReportTest, RowsAreAsHighAsTheirLinesAndFillThePrintedPage)
{
    auto report = reportWithColumns({"chan", "type"});
    auto tall = std::make_shared<QVReportRow>();
    tall->setInfo(QStringLiteral("a\nb\nc"), QStringLiteral("type"));
    // The row counts as many lines as its tallest cell: "a\nb\nc" makes 3. A row without cells
    // still counts as 1.
    EXPECT_EQ(report->findHeightMultiplierForRow(*tall), 3);
    EXPECT_EQ(report->findHeightMultiplierForRow(QVReportRow()), 1);
    report->setRows({tall});
    EXPECT_EQ(report->heights(), QList<double>{52});
    // resetHeights empties the list of heights, so the single 0 checked next belongs to the row
    // added here.
    report->resetHeights();
    report->addRow(tall);
    // Without a table the page has no height: every row ends its page.
    EXPECT_EQ(report->heights(), QList<double>{0});

    FakeReportTable table;
    table.page = 100;
    table.spacing = 2;
    report->setTable(&table);
    report->setRows({});
    report->resetHeights();
    // The working total, which holds how much of the current page is used, is set to 0 separately
    // from the heights. A leftover would make the next row start partway down the page.
    report->setWorkingHeightTotal(0);
    // The multiplier is passed in here: 3 lines of 16 points make 48.
    report->addRow(tall, 3);
    EXPECT_EQ(report->heights().last(), 48);
    report->setRows({});
    report->resetHeights();
    report->setWorkingHeightTotal(0);
    for (int i = 0; i < 5; ++i)
        report->addRow(row(QStringLiteral("1")));
    // Each row takes 16 points plus 2 of spacing. Four rows use 72 of the 100, and after a fifth a
    // sixth would not fit. The fifth is therefore stretched to the remaining 28 less its spacing,
    // which is 26, and the total starts again at 0.
    EXPECT_EQ(report->heights(), (QList<double>{16, 16, 16, 16, 26}));
    EXPECT_EQ(report->workingHeightTotal(), 0);
    report->addRow(row(QStringLiteral("2")));
    // The sixth row opens a new page and uses 16 + 2 of it.
    EXPECT_EQ(report->workingHeightTotal(), 18);
    // The sum is of row heights alone; the spacing between rows is not included.
    EXPECT_EQ(report->heightOfAllRows(), 4 * 16 + 26 + 16);

    // An empty list shows no rows but keeps the heights.
    const QList<double> before = report->heights();
    report->setRows({});
    EXPECT_EQ(report->heights(), before);
    EXPECT_EQ(report->rows().size(), 0);
    // An index past the stored heights answers with the plain row height.
    EXPECT_EQ(report->heightForRow(50), 16);
    // The table is declared after the report and so is destroyed first. The report has to let go
    // of the pointer before that.
    report->setTable(nullptr);
}

TEST_F(QVReportTest, CellsAnswerByColumnAndEditsNeverCrash)
{
    auto report = reportWithColumns({"chan"});
    report->setRows({row(QStringLiteral("7"))});
    EXPECT_EQ(report->stringValueForColumnIdentifier(QStringLiteral("chan"), 0), QStringLiteral("7"));
    // A row that lacks the key answers with a null text, while a row outside the list answers with
    // an empty one. Qt treats the two as equal in a comparison, so isNull is checked as well.
    EXPECT_TRUE(report->stringValueForColumnIdentifier(QStringLiteral("num"), 0).isNull());
    EXPECT_EQ(report->stringValueForColumnIdentifier(QStringLiteral("chan"), 1), QStringLiteral(""));
    EXPECT_FALSE(report->stringValueForColumnIdentifier(QStringLiteral("chan"), 1).isNull());
    EXPECT_EQ(report->rowAtIndex(-1), nullptr);
    EXPECT_EQ(report->rowAtIndex(1), nullptr);

    // A table edit of nothing stores the empty text; one past the rows does nothing.
    report->setObjectValueForColumn(QString(), QStringLiteral("chan"), 0);
    EXPECT_EQ(report->rowAtIndex(0)->infoForKey(QStringLiteral("chan")), QStringLiteral(""));
    EXPECT_FALSE(report->rowAtIndex(0)->infoForKey(QStringLiteral("chan")).isNull());
    // Only row 0 exists, so an edit to row 5 must neither fail nor add rows.
    report->setObjectValueForColumn(QStringLiteral("9"), QStringLiteral("chan"), 5);
    EXPECT_EQ(report->rows().size(), 1);

    EXPECT_TRUE(QVReportRow::rowWithInfo(QStringLiteral("1"), QStringLiteral("chan"))
                    ->infoForKey(QStringLiteral("num"))
                    .isNull());
    EXPECT_EQ(report->indexOfColumnForKey(QStringLiteral("num")), -1);
    EXPECT_FALSE(report->hasColumnForKey(QStringLiteral("num")));
    EXPECT_EQ(report->indexOfColumnForKey(QStringLiteral("chan")), 0);
}

TEST_F(QVReportTest, OptionFlagsAndTheShowFlagOfTheElement)
{
    struct Case {
        QString children;
        bool shown, hideEdge, alternating, tornOff;
    };
    // 13 is 8 + 4 + 1 and leaves out the 2, which hides the right edge line. The third case has
    // both elements: <option_flags> decides and the "y" of <show_flag> is ignored. Only without
    // <option_flags> does <show_flag> count.
    const Case cases[] = {
        {"<option_flags>13</option_flags>", true, false, true, true},
        {"<show_flag>y</show_flag>", true, false, false, false},
        {"<show_flag>y</show_flag><option_flags>2</option_flags>", false, true, false, false},
        {"", false, false, false, false},
    };
    for (const Case &c : cases) {
        const QVReportRef report = reportFromXML(c.children);
        EXPECT_EQ(report->showFlag(), c.shown) << c.children.toStdString();
        EXPECT_EQ(report->hideRightEdgeLine(), c.hideEdge) << c.children.toStdString();
        EXPECT_EQ(report->alternatingBackground(), c.alternating) << c.children.toStdString();
        EXPECT_EQ(report->tornOff(), c.tornOff) << c.children.toStdString();
    }

    // 15 sets all four flags. The copy drops the two that concern being on display, shown and torn
    // off, and keeps the two that concern how the report looks.
    const QVReportRef report = reportFromXML(QStringLiteral("<option_flags>15</option_flags>"));
    const QVReportRef copied = report->copy();
    EXPECT_FALSE(copied->showFlag());
    EXPECT_FALSE(copied->tornOff());
    EXPECT_TRUE(copied->alternatingBackground());
    EXPECT_TRUE(copied->hideRightEdgeLine());
    QList<qint64> shaded;
    for (qint64 i = 0; i < 6; ++i)
        if (report->backgroundForRow(i))
            shaded.append(i);
    // Rows count from 0, so shading starts with the second row.
    EXPECT_EQ(shaded, (QList<qint64>{1, 3, 5}));
    report->toggleAlternatingBackground();
    EXPECT_FALSE(report->backgroundForRow(1));
}

TEST_F(QVReportTest, TheElementIsReadWithDefaultsAndTheDictionaryLast)
{
    // The two defaults differ in case: a new report is "untitled", while one read from an element
    // without a title is "Untitled".
    EXPECT_EQ(std::make_shared<QVReport>()->title(), QStringLiteral("untitled"));
    const QVReportRef untitled = reportFromXML(QString());
    EXPECT_EQ(untitled->title(), QStringLiteral("Untitled"));
    EXPECT_EQ(untitled->borderItems()->items().size(), 6);
    EXPECT_EQ(untitled->titleFont().pointSizeF(), 18);
    EXPECT_EQ(untitled->headerFont().pointSizeF(), 12);

    // No kind is built yet: a named kind is no report of a kind, and the element is carried.
    const ZQXMLObjectPtr listed = element(
        QStringLiteral("<qvreport><class>QVLightListReport</class><title>Hookup</title><sort>chan</sort></qvreport>"));
    // reportWithXMLRoot answers only for a registered kind, so both an unknown name and a missing
    // <class> give null. reportWithXMLObject falls back to carrying the element.
    EXPECT_EQ(QVReport::reportWithXMLRoot(*listed), nullptr);
    EXPECT_EQ(QVReport::reportWithXMLRoot(*element(QStringLiteral("<qvreport><title>t</title></qvreport>"))),
              nullptr);
    const QVReportRef carried = QVReport::reportWithXMLObject(*listed);
    ASSERT_NE(carried, nullptr);
    EXPECT_TRUE(carried->isCarried());
    EXPECT_EQ(carried->title(), QStringLiteral("Hookup"));
    // The base report does not know <sort>, yet it is written back, because a carried report keeps
    // its element.
    EXPECT_EQ(carried->xmlObject()->xmlString(), listed->xmlString());
    EXPECT_EQ(QVReport::reportWithXMLObject(*element(QStringLiteral("<report/>"))), nullptr);

    // The dictionary's fonts override the named ones; a damaged dictionary is ignored.
    const QString family = FieldFormat::labelFontOfSize(10).family();
    // The size of 30 differs from the 20 in the named elements, so the result shows which source
    // won.
    QFont big = FieldFormat::labelFontOfSize(30);
    const QVariantMap dict = {{QVReport::TitleFontKey, QVariant::fromValue(big)},
                              {QVReport::FrameXKey, 1.5},
                              {QVReport::FrameYKey, 2},
                              {QVReport::FrameWKey, 300},
                              {QVReport::FrameHKey, 200}};
    // The dictionary holds a QFont, so font archiving is registered before the dictionary is
    // archived below.
    FieldFormat::registerFontArchiving();
    const QString encoded =
        ZQBase64Codec::encodeDataAsBase64(KeyedArchiver::archivedData(QVariant(dict)).value());
    const QString named = QStringLiteral("<title_font_name>%1</title_font_name><title_font_size>20</title_font_size>")
                              .arg(family);
    const QVReportRef overridden = reportFromXML(named + QStringLiteral("<osx_dict>%1</osx_dict>").arg(encoded));
    EXPECT_EQ(overridden->titleFont().pointSizeF(), 30);
    EXPECT_EQ(overridden->wFrameRect(), QRectF(1.5, 2, 300, 200));
    // The three damages are text outside the base64 alphabet, valid base64 that is no archive, and
    // an archive cut short. In all of them the font from the named elements stays in force.
    for (const QString &damaged : {QStringLiteral("!!!"), QStringLiteral("AAAA"), encoded.left(20)}) {
        const QVReportRef report = reportFromXML(named + QStringLiteral("<osx_dict>%1</osx_dict>").arg(damaged));
        EXPECT_EQ(report->titleFont().pointSizeF(), 20) << damaged.toStdString();
    }
    // A face that is not installed is replaced by the label font's family, but the stored size is
    // kept.
    const QVReportRef unknownFont = reportFromXML(
        QStringLiteral("<title_font_name>No Such Face</title_font_name><title_font_size>22</title_font_size>"));
    EXPECT_EQ(unknownFont->titleFont().family(), family);
    EXPECT_EQ(unknownFont->titleFont().pointSizeF(), 22);
}

TEST_F(QVReportTest, TheElementWrittenHasTwelveChildrenAndReadsBackTheSame)
{
    auto report = reportWithColumns({"chan", "type"});
    report->setTitle(QStringLiteral("Hookup"));
    report->setOptionFlags(13);
    report->setLeftMargin(40);
    report->setRowHeight(14.5);
    report->setWFrameRect(QRectF(10, 20, 300, 400));
    report->borderItems()->removeBorderItemAtIndex(0);
    const ZQXMLObjectPtr written = report->xmlObject();
    QStringList tags;
    for (const ZQXMLObjectPtr &child : written->children())
        tags << child->ident();
    // The tags are compared as a list, so adding, dropping or moving a child of the stored form
    // fails here.
    EXPECT_EQ(tags, (QStringList{"class", "title", "columns", "borderItems", "title_font_name", "title_font_size",
                                 "header_font_name", "header_font_size", "row_height", "left_margin",
                                 "page_height", "show_flag", "option_flags", "osx_dict"}));
    // Unlike a column's width, which uses the shortest decimal, the row height is written with six
    // decimals.
    EXPECT_EQ(written->childWithIdent(QStringLiteral("row_height"))->data(), QStringLiteral("14.500000"));
    // The element has both forms of the flag: 13 includes the 1 for shown, so <show_flag> has to
    // say "y" too.
    EXPECT_EQ(written->childWithIdent(QStringLiteral("show_flag"))->data(), QStringLiteral("y"));

    // The base report's class names no kind, so it reads back carried; a kind would read itself.
    const QVReportRef read = QVReport::reportWithXMLObject(*written);
    // The text is the same because the element is carried; the checks below show that its fields
    // are read as well.
    EXPECT_EQ(read->xmlObject()->xmlString(), written->xmlString());
    EXPECT_EQ(read->title(), QStringLiteral("Hookup"));
    EXPECT_EQ(read->columns().size(), 2);
    EXPECT_EQ(read->borderItems()->items().size(), 5);
    EXPECT_EQ(read->rowHeight(), 14.5);
    EXPECT_EQ(read->leftMargin(), 40);
    // No child of its own holds the frame. It comes back through <osx_dict>.
    EXPECT_EQ(read->wFrameRect(), QRectF(10, 20, 300, 400));
    EXPECT_EQ(read->optionFlags(), 13);
    // The margins are worked out again on reading, from the left margin of 40 and the same shared
    // printer.
    EXPECT_EQ(read->printInfo().margins(QPageLayout::Point), report->printInfo().margins(QPageLayout::Point));
}

TEST_F(QVReportTest, TheArchiveBringsBackEveryFieldAndDefaultsWhatItLacks)
{
    auto report = reportWithColumns({"chan", "type"});
    report->setTitle(QStringLiteral("Hookup"));
    // The values set here differ from the defaults, so a field lost on the way would come back as
    // its default and be noticed.
    report->columns().at(1)->setAlignment(2);
    report->borderItems()->removeBorderItemAtIndex(0);
    report->setTitleFont(FieldFormat::labelFontOfSize(24));
    report->setHeaderFont(FieldFormat::labelFontOfSize(9));
    report->setRowHeight(20);
    report->setLeftMargin(50);
    report->setWFrameRect(QRectF(5, 6, 700, 500));
    report->setOptionFlags(15);
    const QByteArray data = archived(report);
    const QVReportRef read = unarchived(data);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->title(), QStringLiteral("Hookup"));
    ASSERT_EQ(read->columns().size(), 2);
    EXPECT_EQ(read->columns().at(1)->identifier(), QStringLiteral("type"));
    EXPECT_EQ(read->columns().at(1)->alignment(), 2);
    EXPECT_EQ(read->borderItems()->items().size(), 5);
    EXPECT_EQ(read->titleFont().pointSizeF(), 24);
    EXPECT_EQ(read->headerFont().pointSizeF(), 9);
    EXPECT_EQ(read->rowHeight(), 20);
    EXPECT_EQ(read->leftMargin(), 50);
    EXPECT_EQ(read->wFrameRect(), QRectF(5, 6, 700, 500));
    EXPECT_EQ(read->optionFlags(), 15);
    EXPECT_EQ(archived(read), data);

    // Without "option_flags" only "show_flag" counts; without the rest, the init defaults (a
    // row height of 0 and no fonts would leave nothing to page by).
    const QVReportRef sparse = unarchived(archived([](KeyedArchiver &coder) {
        coder.encodeBool(true, QVReport::ShowFlagTag);
    }));
    ASSERT_NE(sparse, nullptr);
    // The flag alone becomes the value 1, the bit for shown.
    EXPECT_EQ(sparse->optionFlags(), 1);
    EXPECT_EQ(sparse->borderItems()->items().size(), 6);
    EXPECT_EQ(sparse->rowHeight(), 16);
    EXPECT_EQ(sparse->titleFont().pointSizeF(), 18);
    EXPECT_EQ(sparse->headerFont().pointSizeF(), 12);
    EXPECT_EQ(sparse->wFrameRect(), QRectF());
    // With no stored page set-up, the paper comes from the shared printer, here Letter.
    EXPECT_EQ(sparse->printInfo().fullRectPoints().size(), QSize(612, 792));

    // The legacy print information wins; damaged paper gives the shared set-up.
    const QVariantMap a4 = QVDocument::dictionaryWithPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(), QPageLayout::Point));
    // Not const, because the loop below reuses this dictionary and replaces its paper size with
    // damaged values.
    QVariantMap legal = QVDocument::dictionaryWithPageLayout(
        QPageLayout(QPageSize(QPageSize::Legal), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
    const QVReportRef legacy = unarchived(archived([&](KeyedArchiver &coder) {
        // The two keys hold different forms: the legacy one the dictionary itself, the other an
        // archive of the dictionary as bytes. Different papers are used so the result shows which
        // was taken; 842 by 595 is A4 landscape.
        coder.encodeObject(QVariant(a4), QVReport::LegacyPrintInfoKey);
        coder.encodeObject(QVariant(KeyedArchiver::archivedData(QVariant(legal)).value()), QVReport::PrintInfoKey);
    }));
    ASSERT_NE(legacy, nullptr);
    EXPECT_EQ(legacy->printInfo().fullRectPoints().size(), QSize(842, 595));
    // Covers a width that is not a number, zero, negative or far too large, and a value that is no
    // size at all. Such paper must not reach the page layout, and the report itself must still be
    // read.
    for (const QVariant &paper : {QVariant(QSizeF(qQNaN(), 10)), QVariant(QSizeF(0, 10)), QVariant(QSizeF(-5, 10)),
                                  QVariant(QSizeF(1e12, 10)), QVariant(QStringLiteral("A4"))}) {
        legal.insert(QVDocument::PaperSizeKey, paper);
        const QVReportRef damaged = unarchived(archived([&](KeyedArchiver &coder) {
            coder.encodeObject(QVariant(KeyedArchiver::archivedData(QVariant(legal)).value()),
                               QVReport::PrintInfoKey);
        }));
        ASSERT_NE(damaged, nullptr);
        EXPECT_EQ(damaged->printInfo().fullRectPoints().size(), QSize(612, 792));
    }
}

TEST_F(QVReportTest, StoredReportsOfKindsNotBuiltOpenAndWriteBack)
{
    // The stand-in's archive: the element's text.
    const QString text = QStringLiteral("<qvreport><title>Hookup</title><columns><report_column><ident>chan</ident>"
                                        "<width>72</width><alignment>1</alignment></report_column></columns></qvreport>");
    // The archive has the base report's class name and a single key with the element as text. The
    // fields are read from that text.
    const QByteArray standIn = archived([&](KeyedArchiver &coder) { coder.encodeObject(QVariant(text), QVReport::XMLKey); });
    const QVReportRef read = unarchived(standIn);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->title(), QStringLiteral("Hookup"));
    ASSERT_EQ(read->columns().size(), 1);
    EXPECT_EQ(read->columns().at(0)->width(), 72);
    // The archive comes back byte for byte, so opening and saving leaves such a report as it was.
    EXPECT_EQ(archived(read), standIn);
    // The expected text is parsed and written again first, because xmlString puts line breaks
    // between elements that the literal lacks.
    EXPECT_EQ(read->copy()->xmlObject()->xmlString(), element(text)->xmlString());

    // A kind's archive keeps its own keys, after the base's.
    const QByteArray kind = archived(
        [](KeyedArchiver &coder) {
            coder.encodeObject(QVariant(QStringLiteral("Cues")), QVReport::TitleTag);
            coder.encodeDouble(16, QVReport::RowHeightKey);
            coder.encodeObject(QVariant(QStringList{"chan", "num"}), QStringLiteral("sortKeys"));
            coder.encodeInt32(3, QStringLiteral("$division"));
        },
        QStringLiteral("QVLightListReport"));
    const QVReportRef kindRead = unarchived(kind);
    ASSERT_NE(kindRead, nullptr);
    EXPECT_EQ(kindRead->title(), QStringLiteral("Cues"));
    // The report keeps the stored class name, so it is archived under the kind's name and not the
    // base's.
    EXPECT_EQ(kindRead->classForCoder(), QStringLiteral("QVLightListReport"));
    // Compares the first rewriting with the second. The hand-written archive sets just two of the
    // base's keys, so its bytes are not the measure.
    const QVReportRef again = unarchived(archived(kindRead));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(archived(again), archived(kindRead));
    EXPECT_EQ(kindRead->xmlObject()->childWithIdent(QStringLiteral("class"))->data(),
              QStringLiteral("QVLightListReport"));

    // Something else under a report's keys fails the read.
    for (const auto &write : std::initializer_list<std::function<void(KeyedArchiver &)>>{
             [](KeyedArchiver &c) { c.encodeObject(QVariant(QVariantList{1, 2}), QVReport::ColumnsKey); },
             [](KeyedArchiver &c) { c.encodeObject(QVariant(7), QVReport::TitleFontKey); },
             [](KeyedArchiver &c) { c.encodeObject(QVariant(7), QVReport::BorderItemsKey); },
             [](KeyedArchiver &c) { c.encodeObject(QVariant(QStringLiteral("<other/>")), QVReport::XMLKey); }})
        EXPECT_EQ(unarchived(archived(write)), nullptr);
    // Not every unknown name is carried: this one gives no report, unlike QVLightListReport above.
    EXPECT_EQ(unarchived(archived([](KeyedArchiver &) {}, QStringLiteral("QVNoSuchReport"))), nullptr);
}

TEST_F(QVReportTest, MarginsLeaveRoomForTheBorder)
{
    auto report = std::make_shared<QVReport>();
    const QMarginsF margins = report->printInfo().margins(QPageLayout::Point);
    // The header and footer of the border are drawn in the margins, so their heights are added to
    // the 18 points the printer cannot reach. The sides need no such room.
    EXPECT_DOUBLE_EQ(margins.top(), 18 + report->minimumHeaderHeight());
    EXPECT_DOUBLE_EQ(margins.left(), 18);
    EXPECT_DOUBLE_EQ(margins.bottom(), 18 + report->minimumFooterHeight());
    EXPECT_DOUBLE_EQ(margins.right(), 18);
    EXPECT_GT(report->minimumHeaderHeight(), 15);
    EXPECT_GT(report->minimumFooterHeight(), 15);
    report->setLeftMargin(72);
    EXPECT_DOUBLE_EQ(report->printInfo().margins(QPageLayout::Point).left(), 72);
    // A left margin under the printer's minimum has no effect, so 10 still gives 18.
    report->setLeftMargin(10);
    EXPECT_DOUBLE_EQ(report->printInfo().margins(QPageLayout::Point).left(), 18);
}

TEST_F(QVReportTest, MarginsKeepWhatThePageSetUpChoseAndNeverTouchThePapersEdge)
{
    // Without a printer the page set-up keeps a quarter inch on every side; a printer's minimum
    // takes its place. Margins chosen larger stay; smaller ones rise to the page's minimum.
    struct Case {
        const char *what;
        bool printer;
        QMarginsF chosen; // left, top, right, bottom
        QMarginsF expectedSides;
    } cases[] = {
        {"no printer, nothing chosen", false, QMarginsF(), QMarginsF(18, 18, 18, 18)},
        {"no printer, wide sides chosen", false, QMarginsF(72, 0, 54, 0), QMarginsF(72, 18, 54, 18)},
        {"no printer, large top and bottom chosen", false, QMarginsF(0, 200, 0, 150), QMarginsF(18, 200, 18, 150)},
        {"printer, small sides chosen", true, QMarginsF(5, 5, 5, 5), QMarginsF(18, 18, 18, 18)},
        {"printer, wide sides chosen", true, QMarginsF(90, 0, 100, 0), QMarginsF(90, 18, 100, 18)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The null replaces the printer set by the fixture, so those cases run as on a machine
        // without one. TearDown clears the setting after the last case.
        PrinterInfo::setShared(c.printer ? &printer : nullptr);
        auto report = std::make_shared<QVReport>();
        QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, c.chosen, QPageLayout::Point);
        report->setPrintInfo(layout);
        report->insureMinimumPageMargins();
        const QMarginsF margins = report->printInfo().margins(QPageLayout::Point);
        EXPECT_DOUBLE_EQ(margins.left(), c.expectedSides.left());
        EXPECT_DOUBLE_EQ(margins.right(), c.expectedSides.right());
        // The larger one wins: a top of 0 rises to 18 plus the header height, while a chosen 200
        // stays if the header needs less.
        EXPECT_DOUBLE_EQ(margins.top(), std::max(c.expectedSides.top(), 18 + report->minimumHeaderHeight()));
        EXPECT_DOUBLE_EQ(margins.bottom(), std::max(c.expectedSides.bottom(), 18 + report->minimumFooterHeight()));
        // Raising them again changes nothing; the left-margin setting rises and falls back.
        report->insureMinimumPageMargins();
        // Raising must not add up: if the header height were added to the current margin, a second
        // call would push it further down.
        EXPECT_EQ(report->printInfo().margins(QPageLayout::Point), margins);
        report->setLeftMargin(120);
        EXPECT_DOUBLE_EQ(report->printInfo().margins(QPageLayout::Point).left(), 120);
        // Falls back to the margin chosen in the page set-up, not to the bare minimum: with 72
        // chosen, the left margin goes from 72 to 120 and back to 72. The choice therefore has to
        // be remembered apart from the current margin.
        report->setLeftMargin(0);
        EXPECT_EQ(report->printInfo().margins(QPageLayout::Point), margins);
        // A copy keeps the choice.
        const QVReportRef copied = report->copy();
        // Raised again on the copy, so the comparison fails if the copy took over the current
        // margins but lost the chosen ones.
        copied->insureMinimumPageMargins();
        EXPECT_EQ(copied->printInfo().margins(QPageLayout::Point), margins);
    }
    // A page set-up in millimetres, as a page setup panel may answer, keeps the same margins
    // (to the whole point Qt rounds them to).
    PrinterInfo::setShared(nullptr);
    auto report = std::make_shared<QVReport>();
    report->setPrintInfo(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(25, 50, 25, 40),
                                     QPageLayout::Millimeter));
    report->insureMinimumPageMargins();
    const QMarginsF millimetres = report->printInfo().margins(QPageLayout::Millimeter);
    // 25 mm is 70.87 points, which rounds to 71, or 25.05 mm. Rounding moves a margin by at most
    // half a point, about 0.18 mm, so 0.2 is enough.
    EXPECT_NEAR(millimetres.left(), 25, 0.2);
    EXPECT_NEAR(millimetres.top(), 50, 0.2);
    EXPECT_NEAR(millimetres.right(), 25, 0.2);
    EXPECT_NEAR(millimetres.bottom(), 40, 0.2);
}

TEST_F(QVReportTest, ColumnMovesUndoAndRedoInTheTablesOrder)
{
    auto report = reportWithColumns({"a", "b", "c"});
    FakeReportTable table;
    table.report = report.get();
    // The table's list has to start in the report's order, since both are moved by index.
    table.order = {"a", "b", "c"};
    report->setTable(&table);
    // Giving the report a table sets its show flag, and taking the table away at the end clears
    // it.
    EXPECT_TRUE(report->showFlag());
    auto order = [&] {
        QStringList keys;
        for (const QVReportColumnRef &column : report->columns())
            keys << column->identifier();
        return keys;
    };
    // Column a is taken out and put in at index 2, so a, b, c becomes b, c, a. The undo has to
    // move it from 2 back to 0.
    table.moveColumn(0, 2);
    EXPECT_EQ(order(), (QStringList{"b", "c", "a"}));
    table.undo.undo();
    EXPECT_EQ(order(), (QStringList{"a", "b", "c"}));
    // Checks the table as well as the report: undoing the move in the report alone would leave the
    // two in different orders.
    EXPECT_EQ(table.order, order());
    table.undo.redo();
    EXPECT_EQ(order(), (QStringList{"b", "c", "a"}));
    EXPECT_EQ(table.order, order());
    table.undo.undo();
    EXPECT_EQ(table.order, order());

    // A change of alignment goes on the same undo manager; undoing it returns the column to the
    // default of 0.
    report->setAlignment(2, report->columns().at(0));
    table.undo.undo();
    EXPECT_EQ(report->columns().at(0)->alignment(), 0);

    // Both earlier actions have been undone, so nothing is left to undo. If this move were
    // recorded, canUndo would be true, yet the report must still follow the table.
    report->setDisableMoveUndo(true);
    table.moveColumn(0, 1);
    EXPECT_EQ(table.order, order());
    EXPECT_FALSE(table.undo.canUndo());
    report->setTable(nullptr);
    EXPECT_FALSE(report->showFlag());
}

TEST_F(QVReportTest, DamagedStoredReportsFailOrReadWithDefaults)
{
    auto report = reportWithColumns({"chan", "type"});
    report->setTitle(QStringLiteral("Hookup"));
    const QByteArray data = archived(report);
    // Cuts the archive at every length from 0 to one byte short of whole. The result is not
    // checked, since some cuts may still read; what counts is that the call returns.
    for (qsizetype length = 0; length < data.size(); ++length)
        unarchived(data.left(length));
    // The fixed seed gives the same flips on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int i = 0; i < 300; ++i) {
        QByteArray flipped = data;
        // Flips one bit of one byte, which keeps the length and most of the structure and so gets
        // further into the reading than a cut does.
        flipped[random.bounded(int(flipped.size()))] ^= char(1 << random.bounded(8));
        unarchived(flipped);
    }

    const QString text = report->xmlObject()->xmlString();
    // Steps of 41 characters keep the number of cuts small while still landing inside tags, text
    // and the encoded dictionary.
    for (qsizetype length = 0; length < text.size(); length += 41)
        if (const ZQXMLObjectPtr root = element(text.left(length)))
            QVReport::reportWithXMLObject(*root);
    // Two thousand open elements, one inside the other, would show up recursion without a limit.
    // The text may be refused by the parser or read as a report; both are accepted.
    QString deep = QStringLiteral("<qvreport><columns>");
    for (int i = 0; i < 2000; ++i)
        deep += QStringLiteral("<report_column>");
    if (const ZQXMLObjectPtr root = element(deep))
        QVReport::reportWithXMLObject(*root);
    // These values are no numbers or lie outside the range of their type, such as 99999999999 for
    // 32-bit flags or -1e400 for a double. They must not cost the whole report.
    const QVReportRef odd = reportFromXML(
        QStringLiteral("<row_height>x</row_height><option_flags>99999999999</option_flags><columns>junk"
                       "<report_column><ident/><width>-1e400</width><alignment>z</alignment></report_column>"
                       "</columns><borderItems><bi><s>t</s><r>1e30</r></bi></borderItems>"));
    ASSERT_NE(odd, nullptr);
    // The loose text beside the column is not counted as one. The column itself is kept, since its
    // three required children are present even though their contents are unusable.
    EXPECT_EQ(odd->columns().size(), 1);
}

TEST_F(QVReportTest, ARegisteredKindReadsAndWritesItselfByItsName)
{
    // Links the name to a function that makes an empty object of the kind. This has to come before
    // the first read, or the element would be carried instead.
    QVReport::registerReportClass(ListKind::Name, [] { return std::make_shared<ListKind>(); });
    const ZQXMLObjectPtr stored = element(QStringLiteral(
        "<qvreport><class>QVTestListReport</class><title>Cues</title><columns><report_column><ident>chan</ident>"
        "<width>50</width><alignment>1</alignment></report_column></columns></qvreport>"));
    const QVReportRef read = QVReport::reportWithXMLRoot(*stored);
    // The cast shows that the registered function made the object; checking the title alone would
    // not tell a kind from a carried report.
    ASSERT_NE(std::dynamic_pointer_cast<ListKind>(read), nullptr);
    EXPECT_FALSE(read->isCarried());
    EXPECT_EQ(read->title(), QStringLiteral("Cues"));
    const ZQXMLObjectPtr written = read->xmlObject();
    EXPECT_EQ(written->childWithIdent(QStringLiteral("class"))->data(), ListKind::Name);
    // The kind writes the element from its own fields, so equal text after another read shows that
    // nothing is lost between reading and writing.
    EXPECT_EQ(QVReport::reportWithXMLObject(*written)->xmlObject()->xmlString(), written->xmlString());

    const QByteArray data = archived(read);
    QSet<QString> allowed = QVReport::archiveClasses();
    // The kind's name is added to the base's accepted classes for this read, so the archive can be
    // asked for as a ListKind.
    allowed.insert(ListKind::Name);
    const auto again = KeyedUnarchiver::unarchivedObjectOfClass<ListKind>(data, allowed);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(archived(again), data);

    // The headings row asks the kind.
    read->addRowOfHeadings();
    // The report had no rows, so the headings become row 0. "CHAN" can only come from the kind's
    // own heading method, as the stored key is in lower case.
    EXPECT_EQ(read->rowAtIndex(0)->infoForKey(QStringLiteral("chan")), QStringLiteral("CHAN"));
}
