// Guards what takes a report out: delimited text (tabs cleaned, CSV as RFC 4180 that Python's csv
// module reads back cell for cell), the clipboard copy of the selected span, the HTML page (its
// head, border block and table, every value escaped, class tokens safe), the report files (both
// forms read back equal and rewrite byte for byte; a failed write leaves the old file and
// registers nothing), the export panel of File > Save To..., and the sharing pages as curl and
// headless Chromium get them from a loopback server. Every page passes the Nu Html Checker.
#include "ExternalTools.h"

#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentInfo.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVReport.h"
#include "document/QVReportTable.h"
#include "foundation/ZQXMLParser.h"
#include "platform/AtomicFile.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/Paths.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UserDefaults.h"
#include "reports/QVReportWindowController.h"
#include "reports/QVSingleUnitReport.h"
#include "reports/QVReportsManager.h"

#include "../common/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace
{

// A table without any view: a test fills selected, and the report reads it through
// selectedRowIndexes when it copies. The other overrides return zero or do nothing, since they
// must exist for the class to be instantiated.
class SelectionTable : public QVReportTable
{
public:
    // Returned exactly as given, unsorted and with gaps. The clipboard test relies on this to pass
    // {5, 2}.
    QList<qint64> selected;
    double heightPerPage() const override { return 0; }
    double intercellSpacingHeight() const override { return 0; }
    void moveColumn(qint64, qint64) override {}
    QList<qint64> selectedRowIndexes() const override { return selected; }
};

// Makes a new row at each call, so reports built from the same cells share no row objects.
QVReportRowRef row(const QVReportRow::Info &info)
{
    auto made = std::make_shared<QVReportRow>();
    made->setInfoDictionary(info);
    return made;
}

// A report of columns "chan" and "purpose" with the given (channel, purpose) rows; a null
// purpose is no value.
QVReportRef twoColumnReport(const QList<std::pair<QString, QString>> &cells, const QString &title = "Channel List")
{
    auto report = std::make_shared<QVReport>();
    report->setTitle(title);
    // The fractional width is deliberate input: the HTML test expects it back unrounded as
    // width:120.5px.
    report->setColumns({QVReportColumn::columnWithKey("chan", 40), QVReportColumn::columnWithKey("purpose", 120.5)});
    QList<QVReportRowRef> rows;
    for (const auto &[chan, purpose] : cells) {
        QVReportRow::Info info{{"chan", chan}};
        // isNull, not isEmpty, decides. QString() leaves the key out of the row, while "" stores
        // an empty value under it.
        if (!purpose.isNull())
            info.insert("purpose", purpose);
        rows << row(info);
    }
    report->setRows(rows);
    return report;
}

// Gives an empty array both for an empty file and for one that cannot be opened. A test expecting
// an empty file must therefore check separately that it exists.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The body of an HTTP answer as curl --include gives it (header lines end in a line feed).
QByteArray answerBody(const QByteArray &answer)
{
    // The first blank line ends the header, so blank lines inside the body survive. For
    // "H\n\nbody" the index is 1 and the body starts at 3, past both line feeds. An answer without
    // a blank line gives an empty body.
    const qsizetype end = answer.indexOf("\n\n");
    return end < 0 ? QByteArray() : answer.mid(end + 2);
}

// Base of the other fixtures here. GoogleTest builds a new object for each test, so each one
// writes into its own temporary folder, which is removed along with the object.
class QVReportExportTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // These preferences belong to the process, not to the fixture, and several tests change
        // them. Setting both here, headings on and tabs as the delimiter, keeps one test's choice
        // from reaching the next.
        UserDefaults::standard().setBool(true, QVReport::ExportReportHeadersDefault);
        UserDefaults::standard().setBool(false, QVReport::UseCommaDelimiterDefault);
    }
};

// ---- Delimited text ----

TEST_F(QVReportExportTest, CellsAreCleanedForTabsAndQuotedForCommas)
{
    struct Case {
        QString cell;
        QString delimiter;
        QString field;
    };
    // With tabs, a line feed becomes ";" and a tab becomes a space, so "a\n\tb" gives "a; b" and a
    // comma stays bare. With commas nothing is replaced: a field holding a comma, quote, line feed
    // or carriage return is wrapped in quotes and its inner quotes are doubled, so x"y,z becomes
    // "x""y,z". An empty cell stays empty and unquoted.
    const Case cases[] = {
        {"a\nb", "\t", "a;b"},
        {"a\tb", "\t", "a b"},
        {"a\n\tb", "\t", "a; b"},
        {"a,b", "\t", "a,b"},
        {"a,b", ",", "\"a,b\""},
        {"x\"y,z", ",", "\"x\"\"y,z\""},
        {"plain \"quote\"", ",", "\"plain \"\"quote\"\"\""},
        {"two\nlines", ",", "\"two\nlines\""},
        {"cr\rhere", ",", "\"cr\rhere\""},
        {"a\n\"b\",c", ",", "\"a\n\"\"b\"\",c\""},
        {"", ",", ""},
    };
    // Without the heading line the result is the one data row, so the comparison below can be
    // exact.
    UserDefaults::standard().setBool(false, QVReport::ExportReportHeadersDefault);
    for (const Case &c : cases) {
        // The cell under test is the last column, so its field sits between the delimiter and the
        // closing line feed, where a stray character would show.
        const QVReportRef report = twoColumnReport({{"1", c.cell}});
        EXPECT_EQ(report->delimitedStringForRow(0, 0, c.delimiter), "1" + c.delimiter + c.field + "\n")
            << c.cell.toStdString();
    }
}

TEST_F(QVReportExportTest, EveryLineEndsInALineFeedAndTheHeadingFollowsThePreference)
{
    // The second row has no purpose, yet its delimiter must still be written ("2\t\n"), or the
    // columns of that line would no longer match the heading.
    const QVReportRef report = twoColumnReport({{"1", "Wash"}, {"2", QString()}});
    EXPECT_EQ(report->delimitedStringForRow(0, 1, "\t"), "chan\tpurpose\n1\tWash\n2\t\n");
    // First and last index are both inclusive, so 1 to 1 is the second row alone. The heading
    // comes first even when the range does not start at row 0.
    EXPECT_EQ(report->delimitedStringForRow(1, 1, ","), "chan,purpose\n2,\n");
    // Indexes past the rows add nothing.
    EXPECT_EQ(report->delimitedStringForRow(-3, 99, "\t"), "chan\tpurpose\n1\tWash\n2\t\n");

    // A report without rows still writes its heading. With headings off too, the export must
    // succeed and leave a file of zero bytes.
    const QVReportRef empty = twoColumnReport({});
    ASSERT_TRUE(empty->exportTextFile(path("headed.txt")));
    EXPECT_EQ(fileBytes(path("headed.txt")), "chan\tpurpose\n");
    UserDefaults::standard().setBool(false, QVReport::ExportReportHeadersDefault);
    ASSERT_TRUE(empty->exportTextFile(path("empty.txt")));
    // Needed beside the comparison below, because fileBytes returns the same empty array for a
    // missing file.
    EXPECT_TRUE(QFile::exists(path("empty.txt")));
    EXPECT_EQ(fileBytes(path("empty.txt")), QByteArray());
}

// The extension is compared with its case: "R.CSV" and "r.HTML" fall back to tab-delimited text,
// as do "txt" and "asc". The cell "a,b" tells the two text forms apart, since it is quoted in the
// comma form alone.
TEST_F(QVReportExportTest, SaveToFilePicksTheFormByTheExactExtension)
{
    const QVReportRef report = twoColumnReport({{"1", "a,b"}});
    struct Case {
        QString name;
        QByteArray start;
    };
    const Case cases[] = {
        {"r.txt", "chan\tpurpose\n1\ta,b\n"}, {"R.CSV", "chan\tpurpose\n1\ta,b\n"},
        {"r.asc", "chan\tpurpose\n1\ta,b\n"}, {"r.csv", "chan,purpose\n1,\"a,b\"\n"},
        {"r.html", "<html>\n<head>\n"},        {"r.qvxreport", "<?xml"},
        {"r.HTML", "chan\tpurpose\n"},
    };
    for (const Case &c : cases) {
        // Saving and checking happen in the same pass, so names that differ only in case, such as
        // r.csv and R.CSV, would still be judged correctly on a file system that treats them as
        // one file.
        ASSERT_TRUE(report->saveToFile(path(c.name))) << c.name.toStdString();
        EXPECT_TRUE(fileBytes(path(c.name)).startsWith(c.start)) << c.name.toStdString();
    }
    // The archive is checked by decoding it rather than by its first bytes, as the other forms
    // are.
    ASSERT_TRUE(report->saveToFile(path("r.qvreport")));
    EXPECT_TRUE(KeyedUnarchiver::unarchivedObjectOfClass<QVReport>(fileBytes(path("r.qvreport")),
                                                                   QVReport::archiveClasses()));
}

TEST_F(QVReportExportTest, EveryCSVFileReadsBackCellForCellWithPython)
{
    // Chosen to upset a CSV reader: delimiters, quotes and line breaks inside fields, a carriage
    // return with line feed that must not be normalised, outer spaces that must not be trimmed,
    // non-ASCII text, and a last row whose first cell is a lone quote.
    const QList<std::pair<QString, QString>> cells = {
        {"1", "plain"},
        {"2", "comma, inside"},
        {"3", "say \"hi\""},
        {"4", "line one\nline two"},
        {"5", "quote \"and\nline\", comma"},
        {"6", "carriage\r\nreturn"},
        {"7", "  spaces  "},
        {"8", QString::fromUtf8("Gel R02 \xe2\x80\x93 B\xc3\xa4r")},
        {"9", QString()},
        {"\"", ",\"\n"},
    };
    const QVReportRef report = twoColumnReport(cells);
    // Both settings are needed: with headings on, the file must read back with one extra record,
    // and with them off the first record must be the first row.
    for (const bool headings : {true, false}) {
        UserDefaults::standard().setBool(headings, QVReport::ExportReportHeadersDefault);
        const QString file = path(headings ? "headed.csv" : "rows.csv");
        ASSERT_TRUE(report->saveToFile(file));
        // Reading with another CSV implementation keeps a quoting mistake from cancelling itself
        // out, as it could if the same code wrote and read the file.
        const std::optional<QList<QStringList>> records = ExternalTools::pythonCSVRecords(file);
        ASSERT_TRUE(records);
        QList<QStringList> expected;
        if (headings)
            expected << QStringList{"chan", "purpose"};
        // A missing purpose is expected as an empty field, because CSV has no way to tell no value
        // from an empty one.
        for (const auto &[chan, purpose] : cells)
            expected << QStringList{chan, purpose.isNull() ? QString("") : purpose};
        EXPECT_EQ(*records, expected);
    }
}

// Covers three selections: none, one that is unsorted with a gap, and a single row under the other
// preferences.
TEST_F(QVReportExportTest, CopyTakesTheRowsFromTheFirstToTheLastSelectedOne)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    ASSERT_TRUE(clipboard);
    QList<std::pair<QString, QString>> cells;
    for (int i = 0; i < 7; ++i)
        cells << std::pair{QString::number(i), QStringLiteral("p%1").arg(i)};
    const QVReportRef report = twoColumnReport(cells);
    SelectionTable table;
    report->setTable(&table);

    // With nothing selected, copy must leave the clipboard alone rather than clear it, so a known
    // text is put there first.
    clipboard->setText("kept");
    report->copy(nullptr);
    EXPECT_EQ(clipboard->text(), "kept");

    // Rows 3 and 4 are not selected and the indexes come in descending order. Copy must take the
    // smallest and largest and write what lies between in report order, here rows 2 to 5.
    table.selected = {5, 2};
    report->copy(nullptr);
    // Compares the raw bytes of the plain text, so tabs and line feeds are checked as another
    // program would receive them.
    EXPECT_EQ(clipboard->mimeData()->data("text/plain"), "chan\tpurpose\n2\tp2\n3\tp3\n4\tp4\n5\tp5\n");

    // Copy follows the same two preferences as the text export: row 6 now comes out as "6,p6\n",
    // without a heading.
    UserDefaults::standard().setBool(true, QVReport::UseCommaDelimiterDefault);
    UserDefaults::standard().setBool(false, QVReport::ExportReportHeadersDefault);
    table.selected = {6};
    report->copy(nullptr);
    EXPECT_EQ(clipboard->text(), "6,p6\n");
    // The table is declared after the report and so is destroyed first. The report has to let go
    // of the pointer before that.
    report->setTable(nullptr);
}

// ---- HTML ----

TEST_F(QVReportExportTest, TheHTMLPageHasTheHeadTheBorderBlockAndTheTable)
{
    // Declared before the report, so it is destroyed after it; the report is given its address.
    QVDocument document;
    document.documentInfo()->setShow("Hamlet");
    document.documentInfo()->setVenue("Main <Stage>");
    const QVReportRef report = twoColumnReport({{"1", QString()}, {"2", "a<b"}, {"3", "x\ny & z"}});
    report->setDocument(&document);
    // Set on the purpose column alone, so its CSS rule can be compared whole. The size of 9.5
    // points appears in the page as 9.5px. The rule for chan is compared only up to its font,
    // which this test does not choose.
    QFont font("DejaVu Sans");
    font.setPointSizeF(9.5);
    report->columns().at(1)->setFont(font);

    const QString html = report->HTMLString();
    EXPECT_TRUE(html.startsWith("<html>\n<head>\n<meta http-equiv=\"content-type\" content=\"text/html; "
                                "charset=utf-8\" /><title>Channel List</title>\n<style type=\"text/css\">\n"));
    EXPECT_TRUE(html.contains("td.chan{ width:40px; font-family:"));
    EXPECT_TRUE(html.contains("td.purpose{ width:120.5px; font-family:DejaVu Sans; font-size:9.5px }\n"));
    EXPECT_FALSE(html.contains("_h{")) << "no alternating background, no _h rules";
    EXPECT_FALSE(html.contains("_tb{"));
    EXPECT_TRUE(html.contains("td.borderCenter {width:33%; text-align:center; font-family:"));
    // The block is compared in full: title, show and venue in the left cells of three rows, then
    // an empty fourth row, with the centre and right cells empty throughout. The venue shows that
    // the text is escaped. The line break inside the closing table tag is part of the expected
    // output.
    EXPECT_TRUE(html.contains("<table width=100%>\n"
                              "<tr><td class='borderLeft'>\nChannel List</td><td class='borderCenter'>\n</td>"
                              "<td class='borderRight'>\n</td></tr>\n"
                              "<tr><td class='borderLeft'>\nHamlet</td><td class='borderCenter'>\n</td>"
                              "<td class='borderRight'>\n</td></tr>\n"
                              "<tr><td class='borderLeft'>\nMain &lt;Stage&gt;</td><td class='borderCenter'>\n</td>"
                              "<td class='borderRight'>\n</td></tr>\n"
                              "<tr><td class='borderLeft'>\n</td><td class='borderCenter'>\n</td>"
                              "<td class='borderRight'>\n</td></tr>\n"
                              "</table\n>"));
    // Three cell rules in one table: a missing value becomes &nbsp;, markup characters are
    // escaped, and a line feed becomes <BR>. The <BR> must be added after escaping, or it would
    // appear as text.
    EXPECT_TRUE(html.endsWith("<table id=qvtable>\n"
                              "<tr><td class=chan>1</td><td class=purpose>&nbsp;</td></tr>\n"
                              "<tr><td class=chan>2</td><td class=purpose>a&lt;b</td></tr>\n"
                              "<tr><td class=chan>3</td><td class=purpose>x<BR>y &amp; z</td></tr>\n"
                              "</table>\n</body>\n</html>"));

    // Alternation adds a second set of column rules ending in _h and gives those classes to the
    // second row. The third row is back on the plain classes, so the count starts with a plain
    // row.
    report->setAlternatingBackground(true);
    const QString alternating = report->HTMLString();
    EXPECT_TRUE(alternating.contains("td.chan_h{ width:40px; font-family:"));
    EXPECT_TRUE(alternating.contains("<tr><td class=chan_h>2</td><td class=purpose_h>a&lt;b</td></tr>\n"));
    EXPECT_TRUE(alternating.contains("<tr><td class=chan>3</td>"));
}

// Column identifiers end up as CSS selectors and as unquoted class attributes, so a character with
// a meaning in either place has to be encoded.
TEST_F(QVReportExportTest, ColumnIdentifiersBecomeSafeClassTokens)
{
    struct Case {
        QString identifier;
        QString token;
    };
    // A character outside letters, digits, "_" and "-" becomes its four-digit hex code between
    // underscores: "}" is 007d, "<" is 003c and ">" is 003e, so "x}<i>" gives
    // x_007d__003c_i_003e_. A start that CSS does not allow (a digit, a hyphen before a digit, or
    // nothing) gets a leading underscore, while "-x" is already valid.
    const Case cases[] = {
        {"chan", "chan"},       {"unit_num", "unit_num"},   {"x}<i>", "x_007d__003c_i_003e_"},
        {"1st", "_1st"},        {"-2", "_-2"},              {"", "_"},
        {"a b", "a_0020_b"},    {"-x", "-x"},
    };
    // After an optional hyphen the pattern demands a letter or underscore, which is why "1st" and
    // "-2" cannot pass unchanged.
    const QRegularExpression cssIdentifier("^-?[A-Za-z_][A-Za-z0-9_-]*$");
    for (const Case &c : cases) {
        const QString token = QVReport::htmlClassForIdentifier(c.identifier);
        EXPECT_EQ(token, c.token) << c.identifier.toStdString();
        EXPECT_TRUE(cssIdentifier.match(token).hasMatch()) << token.toStdString();
    }
}

// ---- Report files ----

TEST_F(QVReportExportTest, BothFileFormsReadBackEqualRewriteIdenticallyAndRegister)
{
    // Must come before the saves: saving either report form registers the file with the shared
    // manager, which is queried at the end.
    QVReportsManager::initSharedReportsManager();
    const QVReportRef report = twoColumnReport({{"1", "Wash"}}, "Hookup");
    report->setAlternatingBackground(true);

    ASSERT_TRUE(report->saveToFile(path("Hookup.qvxreport")));
    const QByteArray xml = fileBytes(path("Hookup.qvxreport"));
    // The saved bytes go through the real parser rather than straight from xmlData, so the file on
    // disk is what gets tested.
    const ZQXMLObjectPtr root = ZQXMLParser::readDocument(xml, nullptr);
    ASSERT_TRUE(root);
    const QVReportRef fromXML = QVReport::reportWithXMLObject(*root);
    ASSERT_TRUE(fromXML);
    EXPECT_EQ(fromXML->title(), "Hookup");
    // Reports are compared through their XML, here and for the archive below, so both forms are
    // held to the same content.
    EXPECT_EQ(fromXML->xmlData(), report->xmlData());
    // Saving the report that was read back must give the same bytes. This catches a value lost in
    // reading as well as any order or detail of the output that varies between runs.
    ASSERT_TRUE(fromXML->saveToFile(path("Again.qvxreport")));
    EXPECT_EQ(fileBytes(path("Again.qvxreport")), xml);

    // The additional dot in the name tests how the registered name is cut: only the last extension
    // goes, leaving "Hook.up".
    ASSERT_TRUE(report->saveToFile(path("Hook.up.qvreport")));
    const QByteArray archive = fileBytes(path("Hook.up.qvreport"));
    const QVReportRef fromArchive =
        KeyedUnarchiver::unarchivedObjectOfClass<QVReport>(archive, QVReport::archiveClasses());
    ASSERT_TRUE(fromArchive);
    EXPECT_EQ(fromArchive->xmlData(), report->xmlData());
    ASSERT_TRUE(fromArchive->saveToFile(path("Again.qvreport")));
    EXPECT_EQ(fileBytes(path("Again.qvreport")), archive);

    // The keys come from the file names, not the title: both reports are titled "Hookup", yet the
    // archive is found under "Hook.up".
    const QMap<QString, QVReportsManager::Entry> &templates = QVReportsManager::sharedReportsManager()->reports();
    EXPECT_EQ(templates.value("Hookup").path, path("Hookup.qvxreport"));
    EXPECT_EQ(templates.value("Hook.up").path, path("Hook.up.qvreport"));
    // Text and pages are no templates.
    ASSERT_TRUE(report->saveToFile(path("Text.txt")));
    EXPECT_FALSE(QVReportsManager::sharedReportsManager()->reports().contains("Text"));
}

// Each of the five forms is saved over an existing file while a size limit makes the write fail.
// The save must return false, keep the old bytes, report a reason and leave no trace in the folder
// or the registry.
TEST_F(QVReportExportTest, AFailedWriteKeepsTheOldFileShowsTheErrorAndRegistersNothing)
{
    QVReportsManager::initSharedReportsManager();
    QStringList alerts;
    // The handler refers to the local alerts list, so it is removed again at the end of the test.
    // An alert without an error is recorded as an empty string, which the later check for a reason
    // rejects.
    QVDocumentController::setBasicErrorAlertHandler(
        [&](const std::optional<QVDocumentError> &error, const std::optional<QString> &) {
            alerts << (error ? error->failureReason : QString());
        });
    // Large enough to pass the limit by a wide margin: the purposes alone are 400 times 36 bytes,
    // or 14,400 bytes of text, against 1024 allowed.
    QList<std::pair<QString, QString>> cells;
    for (int i = 0; i < 400; ++i)
        cells << std::pair{QString::number(i), QStringLiteral("a purpose long enough to fill a file")};
    const QVReportRef report = twoColumnReport(cells);
    const QByteArray old = "old contents\n";
    for (const QString name : {"Big.qvreport", "Big.qvxreport", "Big.txt", "Big.csv", "Big.html"}) {
        ASSERT_TRUE(AtomicFile::write(path(name), old));
        {
            // The inner block bounds the lifetime of the limit, so the comparison and the next
            // round's AtomicFile::write run after its destructor.
            FileSizeLimit limit(1024);
            // Without this check, a limit that could not be set would look like a fault in the
            // report, because the save would then succeed.
            ASSERT_TRUE(limit.active());
            EXPECT_FALSE(report->saveToFile(path(name))) << name.toStdString();
        }
        EXPECT_EQ(fileBytes(path(name)), old) << name.toStdString();
    }
    // One alert for each of the five names: a failure is neither swallowed nor announced twice.
    EXPECT_EQ(alerts.size(), 5);
    for (const QString &reason : alerts)
        EXPECT_FALSE(reason.isEmpty());
    // Two of the names have template extensions and would have been registered under "Big" had
    // their saves succeeded.
    EXPECT_FALSE(QVReportsManager::sharedReportsManager()->reports().contains("Big"));
    // The five old files must be the whole content. Hidden files are counted too, so a temporary
    // file whose name starts with a dot would be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 5) << "no temporary file left";
    QVDocumentController::setBasicErrorAlertHandler(nullptr);
}

// ---- The export panel ----

class QVReportExportPanelTest : public QVReportExportTest
{
protected:
    QVDocument document;
    // Answers are queued here before the code under test asks for them, and the requests it makes
    // are kept for inspection.
    ScriptedDialogs dialogs;
    // Released in TearDown, while the document it was made from and the scripted dialogs still
    // exist.
    std::shared_ptr<QVReportWindowController> controller;
    QByteArray savedHome;
    // Null when the variable was not set at all, which TearDown needs to tell from an empty value.
    QByteArray savedConfig;

    void SetUp() override
    {
        QVReportExportTest::SetUp();
        // A home with a Desktop folder, where the panel opens.
        savedHome = qgetenv("HOME");
        savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", dir.path().toUtf8());
        // No user-dirs.dirs of the machine names another Desktop.
        qputenv("XDG_CONFIG_HOME", dir.filePath(".config").toUtf8());
        QDir(dir.path()).mkpath("Desktop");
        Dialogs::setShared(&dialogs);
        // Pushed before the controller is made, because initWithDocument builds the controller
        // around the report pushed to the document.
        document.reports()->pushReport(twoColumnReport({{"1", "a,b"}}));
        controller = QVReportWindowController::initWithDocument(document);
        ASSERT_TRUE(controller);
    }
    void TearDown() override
    {
        // The controller goes first, before its dialogs are withdrawn. The shared pointer must
        // then be cleared, since it points to a member of this fixture.
        controller.reset();
        Dialogs::setShared(nullptr);
        qputenv("HOME", savedHome);
        // An unset variable has to be unset again; putting back an empty string would leave it
        // defined.
        if (savedConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedConfig);
    }
};

TEST_F(QVReportExportPanelTest, OpensOnPlainTextNamedByTheTitleInTheDesktopFolder)
{
    // No result stands for a cancelled panel. The answer must be queued before saveDocumentTo
    // runs, and the request is recorded all the same.
    dialogs.answerSavePanel(std::nullopt);
    controller->saveDocumentTo();
    ASSERT_EQ(dialogs.savePanels().size(), 1);
    const SavePanelRequest &panel = dialogs.savePanels().first();
    EXPECT_EQ(panel.nameFieldValue, "Channel List");
    EXPECT_EQ(panel.allowedFileTypes, QStringList{"txt"});
    // Index 2 is the third format, "txt", in the order listed below. The preselected index and
    // allowedFileTypes must agree.
    EXPECT_EQ(panel.formatIndex, 2);
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir(panel.directory).canonicalPath(), QDir(dir.filePath("Desktop")).canonicalPath());
    ASSERT_EQ(panel.formats.size(), 6);

    // The first six are the panel's formats in order. The last two stand for indexes out of range,
    // which fall back to "qvreport".
    const QStringList types = {"qvreport", "qvxreport", "txt", "csv", "html", "asc", "qvreport", "qvreport"};
    for (qsizetype i = 0; i < types.size(); ++i) {
        // Turns the position in the list into the index to try: 0 to 5 as they are, position 6
        // into 6 (one past the end) and position 7 into -1.
        const qint64 index = i < 6 ? i : (i == 6 ? 6 : -1);
        SavePanelRequest request;
        QVReportWindowController::setFileTypeUsingIndex(request, index);
        EXPECT_EQ(request.allowedFileTypes, QStringList{types.at(i)}) << index;
        // Only the first six positions have a panel format; reading further would run past the end
        // of the list.
        if (i < 6) {
            EXPECT_EQ(panel.formats.at(i).fileTypes, QStringList{types.at(i)});
        }
    }
}

TEST_F(QVReportExportPanelTest, OKWritesTheChosenFormAndNoFileWritesNothing)
{
    const QString desktop = dir.filePath("Desktop");
    // Four answers, used up in order by the four calls below: a full name as CSV, a name without
    // an extension as HTML, an OK without a file, and a cancel.
    dialogs.answerSavePanel(SavePanelResult{desktop + "/Channel List.csv", 3});
    dialogs.answerSavePanel(SavePanelResult{desktop + "/Typed", 4});
    dialogs.answerSavePanel(SavePanelResult{QString(), 2});
    dialogs.answerSavePanel(std::nullopt);
    for (int i = 0; i < 4; ++i)
        controller->saveDocumentTo();
    EXPECT_EQ(fileBytes(desktop + "/Channel List.csv"), "chan,purpose\n1,\"a,b\"\n");
    // The name was typed without an extension, so the one of the chosen format, index 4, is added.
    EXPECT_TRUE(fileBytes(desktop + "/Typed.html").startsWith("<html>"));
    // Exactly two files: neither the empty name nor the cancel may leave anything behind.
    EXPECT_EQ(QDir(desktop).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(dialogs.problems().isEmpty());
    // A new panel each time, starting on plain text.
    for (const SavePanelRequest &panel : dialogs.savePanels())
        EXPECT_EQ(panel.formatIndex, 2);
}

// ---- The sharing pages ----

class QVReportSharingTest : public QVReportExportTest
{
protected:
    QVDocument document;
    QVReportRef report;
    // Declared last and so destroyed first, which matters because its handler uses the fixture and
    // the report.
    std::unique_ptr<ExternalTools::LoopbackServer> server;

    // Makes a report the one being shared, with the fixture's document and a new server. The
    // handler looks up the report member at each request, so a test may change rows or preferences
    // between requests and see the effect without serving again.
    void serve(const QVReportRef &served)
    {
        report = served;
        report->setDocument(&document);
        server = std::make_unique<ExternalTools::LoopbackServer>(
            [this](QVSharingConnection &connection, const QString &path) {
                report->writeSharingDataToFileHandle(connection, path);
            });
        // The query is one setting for the whole class, so it is set again for each server. It
        // asks for the address when called, not now.
        QVReport::setSharingAddressQuery([this] { return server->address(); });
    }

    // A hostile plot: texts, a column identifier and cells that are markup.
    void serveHostile()
    {
        document.documentInfo()->setShow("Show & <Tell>");
        document.documentInfo()->setVenue("<b>\"&'");
        document.documentInfo()->setDesigner("</h4><script>x()</script>");
        // Only the title of this report is kept. Its columns and rows are replaced below, because
        // the helper always uses the keys "chan" and "purpose".
        auto hostile = twoColumnReport({{"<script>x()</script>", "<img src=x onerror=x()>"},
                                        {"1", "</td></tr></table><i>escaped</i>"}},
                                       "</title><script>x()</script>");
        // This identifier would close a CSS rule and open an element if written raw. The rows must
        // use the same key, or their cells would count as missing values.
        hostile->setColumns({QVReportColumn::columnWithKey("x}<i>", 50),
                             QVReportColumn::columnWithKey("purpose", 80)});
        QList<QVReportRowRef> rows;
        rows << row({{"x}<i>", "<script>x()</script>"}, {"purpose", "<img src=x onerror=x()>"}});
        rows << row({{"x}<i>", "1"}, {"purpose", "</td></tr></table><i>escaped</i>"}});
        hostile->setRows(rows);
        serve(hostile);
    }
};

TEST_F(QVReportSharingTest, DataAnswersTheDelimitedRows)
{
    serve(twoColumnReport({{"1", "Wash"}, {"2", "a,b"}}));
    // The path is the percent-encoded title followed by "report" and an extension, and the
    // extension picks the kind of answer.
    const ExternalTools::Run tabs = ExternalTools::curl(server->url("/tabs/Channel%20Listreport.data"));
    ASSERT_TRUE(tabs.finished) << tabs.err.toStdString();
    EXPECT_EQ(tabs.out, "HTTP/1.1 200 OK\nContent-Type: text/plain; charset=UTF-8\n\nchan\tpurpose\n1\tWash\n2\ta,b\n");

    // The same address now answers with commas, so the preference is read for each request and not
    // when the server starts.
    UserDefaults::standard().setBool(true, QVReport::UseCommaDelimiterDefault);
    EXPECT_EQ(answerBody(ExternalTools::curl(server->url("/tabs/Channel%20Listreport.data")).out),
              "chan,purpose\n1,Wash\n2,\"a,b\"\n");

    // Changes the report already being served. The title in the path is replaced by "x" as well,
    // and the answer still comes.
    report->setRows({});
    EXPECT_EQ(answerBody(ExternalTools::curl(server->url("/tabs/xreport.data")).out), "chan,purpose\n");
    UserDefaults::standard().setBool(false, QVReport::ExportReportHeadersDefault);
    const ExternalTools::Run none = ExternalTools::curl(server->url("/tabs/xreport.data"));
    // An empty report without headings is still a success. The status needs its own check because
    // answerBody is also empty when no answer came.
    EXPECT_TRUE(none.out.startsWith("HTTP/1.1 200 OK\n"));
    EXPECT_EQ(answerBody(none.out), "");
}

TEST_F(QVReportSharingTest, HTMLAndInteractivePagesAnswerWithEveryPlaceholderFilledOnce)
{
    document.documentInfo()->setShow("Hamlet");
    serve(twoColumnReport({{"1", "Wash"}}));
    const ExternalTools::Run page = ExternalTools::curl(server->url("/tabs/Channel%20Listreport.html"));
    ASSERT_TRUE(page.finished);
    EXPECT_TRUE(page.out.startsWith("HTTP/1.1 200 OK\nContent-Type: text/html; charset=UTF-8\n\n"));
    // The served page is the very page the HTML export builds, with nothing added for sharing.
    EXPECT_EQ(answerBody(page.out), report->HTMLString().toUtf8());

    // A path that itself names placeholders fills nothing from them.
    const ExternalTools::Run interactive =
        ExternalTools::curl(server->url("/tabs/__title____num__Channel%20Listreport.jshtml"));
    ASSERT_TRUE(interactive.finished);
    const QString body = QString::fromUtf8(answerBody(interactive.out));
    EXPECT_TRUE(interactive.out.startsWith("HTTP/1.1 200 OK\nContent-Type: text/html; charset=UTF-8\n\n"));
    EXPECT_TRUE(body.contains("Shared from " + server->address()));
    // The request string is the path without its leading slash and its .jshtml ending.
    // Percent-encoding and the placeholder names in it stay untouched.
    EXPECT_TRUE(body.contains("var requestString = \"tabs/__title____num__Channel%20Listreport\";"));
    // Show, venue and designer, each followed by <BR>. Two of them are empty here, so three breaks
    // follow "Hamlet".
    EXPECT_TRUE(body.contains("<h4>Hamlet<BR><BR><BR></h4>"));
    EXPECT_TRUE(body.contains("<option>num</option>\n<option>hang</option>"));
    // The path legitimately leaves the bare names __num__ and __title__ in the page. The quote and
    // line feed added to these two make the search match the template's own places and not the
    // request string.
    for (const char *placeholder : {"__sharing_addr__", "__num__\"", "__hang__", "__title__\n"})
        EXPECT_FALSE(body.contains(placeholder)) << placeholder;
}

TEST_F(QVReportSharingTest, AMissingInteractiveTemplateAnswersAnErrorStatus)
{
    QTemporaryDir emptyResources;
    // An empty folder takes the place of the resources, so the page's template cannot be found.
    Paths::setResourcesFolderForTesting(emptyResources.path());
    serve(twoColumnReport({{"1", "Wash"}}));
    const ExternalTools::Run answer = ExternalTools::curl(server->url("/tabs/xreport.jshtml"));
    // Reset before the first fatal check, so that a failing one cannot leave the empty folder in
    // force for later tests.
    Paths::setResourcesFolderForTesting(QString());
    ASSERT_TRUE(answer.finished);
    EXPECT_TRUE(answer.out.startsWith("HTTP/1.0 403 Forbidden\n"));
    EXPECT_FALSE(answer.out.contains("<html"));
}

TEST_F(QVReportSharingTest, ScriptValuesInTheInteractivePageStayInsideTheirString)
{
    serveHostile();
    // Collects what the report writes. The page is written directly to it because the path below
    // holds raw quotes, angle brackets and a line separator, which a URL would have to encode.
    struct Connection : QVSharingConnection {
        QByteArray bytes;
        void writeData(const QByteArray &data) override { bytes += data; }
        void closeFile() override {}
    } connection;
    report->writeJavascriptHTMLToFileHandle(connection, "/tabs/\"</script><script>x()</script>\u2028'report.jshtml");
    const QString page = QString::fromUtf8(connection.bytes);
    // The page's own script element and no other. An HTML parser ends a script at "</script" even
    // inside a string literal, so quoting alone would not be enough.
    EXPECT_EQ(page.count("<script"), 1);
    EXPECT_TRUE(page.contains("var requestString = \"tabs/\\u0022\\u003c/script\\u003e\\u003cscript\\u003ex()"
                              "\\u003c/script\\u003e\\u2028\\u0027report\";"));
    EXPECT_TRUE(page.contains("<h4>Show &amp; &lt;Tell&gt;<BR>&lt;b&gt;&quot;&amp;&apos;<BR>"
                              "&lt;/h4&gt;&lt;script&gt;x()&lt;/script&gt;<BR></h4>"));
    // A path too short for its ending is taken as it is; an oversized one stays inside its string.
    Connection shortPath;
    // A single character is shorter than the .jshtml ending that is normally cut off, so cutting
    // without a length check would go wrong here.
    report->writeJavascriptHTMLToFileHandle(shortPath, "x");
    EXPECT_TRUE(QString::fromUtf8(shortPath.bytes).contains("var requestString = \"x\";"));
    Connection longPath;
    // Each "<" must come out as a six-character escape, none dropped or cut short. The number of
    // raw "<" must equal that of the earlier page of the same report, which shows that the path
    // added no markup.
    report->writeJavascriptHTMLToFileHandle(longPath, "/" + QString(70000, '<') + ".jshtml");
    const QString longPage = QString::fromUtf8(longPath.bytes);
    EXPECT_EQ(longPage.count("\\u003c"), 70000);
    EXPECT_EQ(longPage.count('<'), page.count('<'));
    // The address, from a preference anyone may type into, is text too.
    QVReport::setSharingAddressQuery([] { return QStringLiteral("<b>host</b>:80"); });
    Connection address;
    report->writeJavascriptHTMLToFileHandle(address, "/tabs/xreport.jshtml");
    EXPECT_TRUE(QString::fromUtf8(address.bytes).contains("Shared from &lt;b&gt;host&lt;/b&gt;:80"));
}

// The cells of the qvtable in Chromium's serialised DOM: class and text of each, row by row.
QList<QStringList> domTableCells(const QString &dom)
{
    // Chromium writes attributes with quotes, so the id=qvtable of the page source is searched for
    // as id="qvtable".
    const qsizetype start = dom.indexOf("<table id=\"qvtable\">");
    const qsizetype end = dom.indexOf("</table>", start);
    // If either end of the table is missing, no rows are returned and the caller's comparison
    // fails.
    const QString table = start < 0 || end < 0 ? QString() : dom.mid(start, end - start);
    QList<QStringList> rows;
    static const QRegularExpression rowPattern("<tr>(.*?)</tr>", QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cellPattern("<td class=\"([^\"]*)\">(.*?)</td>",
                                                QRegularExpression::DotMatchesEverythingOption);
    for (const QRegularExpressionMatch &rowMatch : rowPattern.globalMatch(table)) {
        QStringList cells;
        // The lazy patterns stop at the first closing tag. This is sound because a "</td>" inside
        // a value is serialised as &lt;/td&gt; and cannot end a match.
        for (const QRegularExpressionMatch &cell : cellPattern.globalMatch(rowMatch.captured(1))) {
            QString text = cell.captured(2);
            text.replace("<br>", "\n").replace("&nbsp;", QChar(0xa0));
            // &amp; has to come last. Replaced first, it would turn "&amp;lt;", the text "&lt;",
            // into "&lt;" and then wrongly into "<".
            text.replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&");
            cells << cell.captured(1) + "|" + text;
        }
        rows << cells;
    }
    return rows;
}

TEST_F(QVReportSharingTest, ChromiumShowsEveryValueAsTextAndTheTableAsWritten)
{
    serveHostile();
    // Dumps the DOM after parsing, so a value that had become an element would show up as one.
    const ExternalTools::Run dump =
        ExternalTools::chromium(server->url("/tabs/hostilereport.html"), {"--dump-dom"});
    ASSERT_TRUE(dump.finished) << dump.err.toStdString();
    const QString dom = QString::fromUtf8(dump.out);
    EXPECT_EQ(domTableCells(dom),
              (QList<QStringList>{{"x_007d__003c_i_003e_|<script>x()</script>", "purpose|<img src=x onerror=x()>"},
                                  {"x_007d__003c_i_003e_|1", "purpose|</td></tr></table><i>escaped</i>"}}));
    // No element comes from a value: the page's own elements only.
    for (const char *element : {"<script", "<img", "<i>", "<b>"})
        EXPECT_FALSE(dom.contains(element)) << element;
    EXPECT_TRUE(dom.contains("<title>&lt;/title&gt;&lt;script&gt;x()&lt;/script&gt;</title>"));
    // Chromium escapes only "&" and the angle brackets here in text, so the quote and apostrophe
    // that the page writes as entities come back bare.
    EXPECT_TRUE(dom.contains("&lt;b&gt;\"&amp;'</td>"));
    EXPECT_TRUE(dom.contains("td.x_007d__003c_i_003e_{ width:50px;"));

    // The page fills its table by script. The virtual time budget of 10000 milliseconds lets that
    // finish before the DOM is dumped.
    const ExternalTools::Run interactive = ExternalTools::chromium(
        server->url("/tabs/hostilereport.jshtml"), {"--dump-dom", "--virtual-time-budget=10000"});
    ASSERT_TRUE(interactive.finished) << interactive.err.toStdString();
    const QString page = QString::fromUtf8(interactive.out);
    EXPECT_EQ(page.count("<script"), 1) << page.toStdString();
    EXPECT_TRUE(page.contains("<th>x}&lt;i&gt;</th><th>purpose</th>")) << page.toStdString();
    EXPECT_TRUE(page.contains("<td>&lt;script&gt;x()&lt;/script&gt;</td><td>&lt;img src=x onerror=x()&gt;</td>"));
    EXPECT_TRUE(page.contains("2 of 2 rows"));
    EXPECT_FALSE(page.contains("<img"));
    EXPECT_FALSE(page.contains("<i>"));

    // Pictures to look at: a plain report and the hostile one, as Chromium draws them.
    for (const auto &[name, served] : {std::pair{QString("report-page-hostile"), report},
                                       std::pair{QString("report-page-plain"),
                                                 twoColumnReport({{"1", "Wash"}, {"2", "Two\nlines"}, {"3", QString()}})}}) {
        // The first pair is the hostile report still held in the report member, so the document
        // keeps its hostile texts. The second is a different object, and the document gets
        // ordinary texts before it is drawn.
        if (served != report)
            for (QVDocumentInfo *info : {document.documentInfo()}) {
                info->setShow("Hamlet");
                info->setVenue("Main Stage");
                info->setDesigner("A. Designer");
            }
        serve(served);
        const QString picture = ExternalTools::screenshotPath(name);
        // An old picture is removed first, so that finding the file afterwards proves this run
        // drew it.
        QFile::remove(picture);
        const ExternalTools::Run shot = ExternalTools::chromium(
            server->url("/tabs/xreport.html"), {"--screenshot=" + picture, "--window-size=900,500"});
        EXPECT_TRUE(shot.finished);
        EXPECT_TRUE(QFile::exists(picture)) << shot.err.toStdString();
    }
}

// The report window's answers, of a tab and of a torn-off window, are the report's own pages:
// fetched with curl, drawn by Chromium and passed by the HTML checker.
TEST_F(QVReportSharingTest, TabAndWindowControllersServeTheirReportsPages)
{
    QStringList pages;
    for (const bool tornOff : {false, true}) {
        const QVReportRef served = twoColumnReport({{"1", "Wash"}, {"2", "Two\nlines"}});
        // Pushed before the controller is made, which takes over the report and its torn-off
        // state.
        document.reports()->pushReport(served, tornOff);
        const std::shared_ptr<QVReportWindowController> controller = QVReportWindowController::initWithDocument(document);
        ASSERT_TRUE(controller);
        ASSERT_EQ(controller->tornOff(), tornOff);
        // Set up by hand instead of through serve, so that requests pass through the controller.
        // The handler refers to the local controller, which the server must not outlive.
        server = std::make_unique<ExternalTools::LoopbackServer>(
            [&controller](QVSharingConnection &connection, const QString &path) {
                controller->writeSharingDataToFileHandleForGETRequest(connection, path);
            });
        QVReport::setSharingAddressQuery([this] { return server->address(); });
        for (const QString ending : {"report.data", "report.html", "report.jshtml"}) {
            const QString request = "/tabs/Channel%20List" + ending;
            struct Connection : QVSharingConnection {
                QByteArray bytes;
                void writeData(const QByteArray &data) override { bytes += data; }
                void closeFile() override {}
            } direct;
            // Written after the address query is set, because the interactive page contains the
            // address. Both answers can then be compared byte for byte, header included.
            served->writeSharingDataToFileHandle(direct, request);
            const ExternalTools::Run fetched = ExternalTools::curl(server->url(request));
            ASSERT_TRUE(fetched.finished) << fetched.err.toStdString();
            EXPECT_EQ(fetched.out, direct.bytes) << ending.toStdString() << " torn off " << tornOff;
            // The data answer is plain text and not for the HTML checker. The other two endings,
            // for a tab and a torn-off window, give four pages with distinct names.
            if (ending != "report.data") {
                pages << path(QStringLiteral("controller-%1-%2").arg(tornOff).arg(ending));
                QFile file(pages.last());
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(answerBody(fetched.out));
            }
        }
        const ExternalTools::Run dump =
            ExternalTools::chromium(server->url("/tabs/Channel%20Listreport.html"), {"--dump-dom"});
        ASSERT_TRUE(dump.finished) << dump.err.toStdString();
        EXPECT_EQ(domTableCells(QString::fromUtf8(dump.out)),
                  (QList<QStringList>{{"chan|1", "purpose|Wash"}, {"chan|2", "purpose|Two\nlines"}}));
        controller->tabClosed();
        // Stops the server before the controller its handler refers to goes out of scope at the
        // end of this round.
        server.reset();
    }
    // Comparing the joined messages with an empty string makes a failure print what the checker
    // complained about.
    EXPECT_EQ(ExternalTools::htmlCheckerErrors(pages).join("\n").toStdString(), "");
}

// The single unit page while sharing: a form per value, every value escaped, valid HTML, and
// Chromium shows the forms' fields with the values as text.
TEST_F(QVReportSharingTest, TheSingleUnitPageIsFormsThatPassTheHTMLChecker)
{
    auto unit = QVSingleUnitReport::defaultReport();
    unit->setTitle("Unit & <One>");
    serve(unit);
    // The value begins with a quote and ">", which would end the attribute and the input element
    // if written raw.
    unit->tableViewSetObjectValue("\"><script>x()</script>", "value", 0);
    unit->tableViewSetObjectValue("3", "value", 1);
    const ExternalTools::Run page = ExternalTools::curl(server->url("/Plot-Unit/report.html"));
    ASSERT_TRUE(page.finished) << page.err.toStdString();
    const QByteArray body = answerBody(page.out);
    // Three forms although only rows 0 and 1 were given values: a row gets its form whether or not
    // it was filled in.
    EXPECT_EQ(body.count("<form"), 3) << body.toStdString();
    EXPECT_FALSE(body.contains("<script>"));
    const QString saved = path("single-unit.html");
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(body);
    // Closed explicitly, because the checker reads the file while this object still exists and
    // might hold unwritten bytes.
    file.close();
    EXPECT_EQ(ExternalTools::htmlCheckerErrors({saved}).join("\n").toStdString(), "");

    const ExternalTools::Run dump = ExternalTools::chromium(server->url("/Plot-Unit/report.html"), {"--dump-dom"});
    ASSERT_TRUE(dump.finished) << dump.err.toStdString();
    const QString dom = QString::fromUtf8(dump.out);
    // The whole value must sit inside the one attribute, escaped.
    EXPECT_TRUE(dom.contains("name=\"row0\" value=\"&quot;&gt;&lt;script&gt;x()&lt;/script&gt;\""))
        << dom.toStdString();
    EXPECT_TRUE(dom.contains("name=\"row1\" value=\"3\""));
    EXPECT_EQ(dom.count("<script"), 0);
}

TEST_F(QVReportSharingTest, EveryPageWrittenOrServedPassesTheHTMLChecker)
{
    QStringList pages;
    // Saves a served body for the checker. A fatal check leaves only this lambda, so a file that
    // cannot be opened is reported and its page not listed. The file is closed when the lambda
    // returns.
    const auto keep = [&](const QString &name, const QByteArray &bytes) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        pages << path(name);
    };
    // The plain round runs first, because serveHostile changes the document's texts and nothing
    // sets them back.
    for (const bool hostile : {false, true}) {
        if (hostile)
            serveHostile();
        else
            serve(twoColumnReport({{"1", "Wash"}, {"2", QString()}, {"3", "x\ny"}}));
        // Alternating background is on in the hostile round, so the additional _h rules and
        // classes are checked with the encoded identifier.
        report->setAlternatingBackground(hostile);
        const QString prefix = hostile ? "hostile" : "plain";
        ASSERT_TRUE(report->saveToFile(path(prefix + "-export.html")));
        pages << path(prefix + "-export.html");
        keep(prefix + "-served.html", answerBody(ExternalTools::curl(server->url("/tabs/xreport.html")).out));
        keep(prefix + "-served-js.html", answerBody(ExternalTools::curl(server->url("/tabs/xreport.jshtml")).out));
    }
    // A failed fetch leaves an empty body. Checking for that here names the page concerned before
    // the checker sees it.
    for (const QString &page : pages)
        EXPECT_FALSE(fileBytes(page).isEmpty()) << page.toStdString();
    EXPECT_EQ(ExternalTools::htmlCheckerErrors(pages).join("\n").toStdString(), "");
}

} // namespace
