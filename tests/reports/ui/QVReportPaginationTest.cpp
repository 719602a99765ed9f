// A report taken from the library and shown in its table is laid out by the table's pages from
// its first build, on every way it opens (a tab, a window of its own, a document without a
// window, a tab torn off into a window): its rows are those a later reload gives (the same blank
// rows, continuation headings and heights), and its printed pages begin every division that goes
// on from the page before with its "..." heading and end none on a bare heading. After Page Setup
// changes the paper, the next print follows the new page height.
#include "../../canvas/CanvasWindowFake.h"
#include "../../common/LibraryFolders.h"
#include "../../instruments/InstrumentFixture.h"

#include "document/QVDocumentReportsManager.h"
#include "platform/PrinterInfo.h"
#include "platform/ScriptedDialogs.h"
#include "reports/QVMultiChannelListReport.h"
#include "reports/QVReportClasses.h"
#include "reports/QVReportWindowController.h"
#include "reports/QVReportsManager.h"
#include "reports/ui/QVReportTableView.h"
#include "reports/ui/QVReportView.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <poppler-qt6.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{

// The document window as far as report tabs go: a tab added is the selected one.
class TabbingWindowSide : public CanvasWindowFake
{
public:
    void addTabViewItem(QVTabController *controller, const QString &) override { controller->tabSelected(); }
};

// Each row as the table shows it, a line for each: its height, then its cells' texts.
std::string laidOutRows(const QVReport &report)
{
    QStringList rows;
    for (qint64 i = 0; i < report.numberOfRowsInTableView(); ++i) {
        QStringList cells{QString::number(report.heightForRow(i))};
        for (const QVReportColumnRef &column : report.columns())
            cells << report.stringValueForColumnIdentifier(column->identifier(), i);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n')).toStdString();
}

// The table's lines of every printed page, top to bottom: the words between the page's top and
// bottom margins, a line for each row that shows any.
QList<QStringList> printedLines(const QString &pdfPath, const QVReport &report)
{
    QList<QStringList> pages;
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdfPath);
    if (!document) {
        ADD_FAILURE() << "no PDF printed";
        return pages;
    }
    const QMarginsF margins = report.printInfo().margins(QPageLayout::Point);
    for (int i = 0; i < document->numPages(); ++i) {
        std::unique_ptr<Poppler::Page> page = document->page(i);
        const double bottom = page->pageSizeF().height() - margins.bottom();
        QList<QRectF> boxes;
        QStringList texts;
        for (const std::unique_ptr<Poppler::TextBox> &box : page->textList())
            if (box->boundingBox().top() >= margins.top() - 0.5 &&
                box->boundingBox().bottom() <= bottom + 0.5) {
                boxes << box->boundingBox();
                texts << box->text();
            }
        QList<qsizetype> order(boxes.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            return std::abs(boxes.at(a).top() - boxes.at(b).top()) < 2
                       ? boxes.at(a).left() < boxes.at(b).left()
                       : boxes.at(a).top() < boxes.at(b).top();
        });
        QStringList lines;
        double lineTop = -100;
        for (const qsizetype word : order) {
            if (std::abs(boxes.at(word).top() - lineTop) < 2) {
                lines.last() += QLatin1Char(' ') + texts.at(word);
            } else {
                lines << texts.at(word);
                lineTop = boxes.at(word).top();
            }
        }
        pages << lines;
    }
    return pages;
}

// Every page begins with a division's heading: "..." and the division's label where it goes on
// from the page before. No page ends on a heading or on the row of column headings under one.
void expectDivisionsKeptWithTheirHeadings(const QList<QStringList> &pages, const QRegularExpression &heading)
{
    ASSERT_GE(pages.size(), 3) << "several pages";
    ASSERT_GE(pages.first().size(), 2);
    const QString headings = pages.first().at(1);
    ASSERT_FALSE(heading.match(headings).hasMatch()) << "the column headings follow the first heading";
    QString division;
    int continued = 0;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(QStringLiteral("page %1").arg(p + 1).toStdString());
        const QStringList &lines = pages.at(p);
        ASSERT_FALSE(lines.isEmpty());
        const QRegularExpressionMatch first = heading.match(lines.first());
        EXPECT_TRUE(first.hasMatch()) << "begins with " << lines.first().toStdString();
        if (first.captured(1).isEmpty()) {
            EXPECT_NE(first.captured(2), division) << "a division goes on under no \"...\" heading";
        } else {
            EXPECT_EQ(first.captured(2), division);
            ++continued;
        }
        EXPECT_FALSE(heading.match(lines.last()).hasMatch()) << "ends on " << lines.last().toStdString();
        EXPECT_NE(lines.last().toStdString(), headings.toStdString()) << "ends on the column headings";
        for (const QString &line : lines)
            if (const QRegularExpressionMatch match = heading.match(line); match.hasMatch())
                division = match.captured(2);
    }
    EXPECT_GT(continued, 0) << "no division went on over a page end";
}

class QVReportPaginationTest : public InstrumentFixture
{
protected:
    void SetUp() override
    {
        InstrumentFixture::SetUp();
        registerReportClasses();
        QVReportView::registerSurfaceMaker();
        Dialogs::setShared(&dialogs);
        // No printer: the plain page set-up.
        PrinterInfo::setShared(nullptr);
        document->setWindowSide(&side);
        QVReportsManager::initSharedReportsManager();
        // Eight pipes of fifteen; channels 1 to 90 one instrument each, and 10, 20 and 30 ten
        // more each (a wash), so that divisions of both lists run over page ends.
        for (int p = 0; p < 8; ++p) {
            auto pipe = newPosition(QStringLiteral("Pipe %1").arg(p + 1), QPointF(0, 100 * p),
                                    QPointF(1600, 100 * p));
            for (int u = 0; u < 15; ++u) {
                const int i = 15 * p + u;
                auto light = lightOn(pipe.get(), QPointF(100 * u, 100 * p));
                light->setInfo(QString::number(u + 1), QStringLiteral("num"));
                light->setInfo(QString::number(i < 90 ? i + 1 : 10 * ((i - 90) / 10 + 1)),
                               QStringLiteral("chan"));
                light->setInfo(QStringLiteral("R%1").arg(i % 20), QStringLiteral("color"));
            }
        }
        settle();
    }
    void TearDown() override
    {
        for (const auto &controller : std::as_const(controllers))
            if (!controller->isClosed())
                controller->tabClosed();
        controllers.clear();
        document->setWindowSide(nullptr);
        QVReportsManager::releaseSharedReportsManager();
        Dialogs::setShared(nullptr);
        InstrumentFixture::TearDown();
    }

    // Opens the report as the document opens a pushed report: as a tab or in a window of its own.
    QVReportWindowController &open(const QVReportRef &report, bool tornOff = false)
    {
        document->reports()->pushReport(report, tornOff);
        controllers << QVReportWindowController::initWithDocument(*document);
        EXPECT_TRUE(controllers.last());
        return *controllers.last();
    }
    static QVReportTableView *tableOf(const QVReportWindowController &controller)
    {
        const auto *view = dynamic_cast<QVReportView *>(controller.surface());
        return view ? view->table() : nullptr;
    }
    // File > Print... to a PDF file, read back a line for each row.
    QList<QStringList> print(QVReportWindowController &controller)
    {
        const QString path = pdfFolder.filePath(QStringLiteral("printed%1.pdf").arg(++prints));
        dialogs.answerPrintPanel(path);
        controller.printDocument();
        return printedLines(path, *controller.report());
    }
    QRegularExpression channelHeading(const QVReport &report) const
    {
        return QRegularExpression(
            QStringLiteral("^(\\.\\.\\.)?(%1: \\d+)$")
                .arg(QRegularExpression::escape(report.headerStringForColumnKey("chan"))));
    }

    LibraryFolders folders{false};
    ScriptedDialogs dialogs;
    TabbingWindowSide side;
    QList<std::shared_ptr<QVReportWindowController>> controllers;
    QTemporaryDir pdfFolder;
    int prints = 0;
};

} // namespace

TEST_F(QVReportPaginationTest, AReportFromTheLibraryIsLaidOutByItsPagesFromItsFirstBuild)
{
    const QRegularExpression byPipe(QStringLiteral("^(\\.\\.\\.)?(Pipe \\d+)$"));
    auto hookup = QVMultiChannelListReport::defaultReport();
    hookup->setTitle(QStringLiteral("Channel Hookup"));
    setupReportMadeByType(*hookup);
    const struct {
        const char *what;
        QVReportRef report;
        bool divided; // by channel, else by pipe; counts have no divisions
        bool counts;
    } cases[] = {
        {"Channel List", QVReportsManager::sharedReportForName(QStringLiteral("Channel List")), true, false},
        {"Equipment Count", QVReportsManager::sharedReportForName(QStringLiteral("Equipment Count")), false,
         true},
        {"Color Count", QVReportsManager::sharedReportForName(QStringLiteral("Color Count")), false, true},
        {"Instrument Schedule", QVReportsManager::createInstrumentSchedule(), false, false},
        {"Channel Hookup", hookup, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.report);
        QVReportWindowController &controller = open(c.report);
        ASSERT_EQ(c.report->table(), tableOf(controller));
        ASSERT_GT(c.report->numberOfRowsInTableView(), 0);
        // On screen, row for row.
        EXPECT_EQ(tableOf(controller)->model()->rowCount(), c.report->numberOfRowsInTableView());
        const std::string first = laidOutRows(*c.report);
        // Printed at once, as first built.
        if (!c.counts)
            expectDivisionsKeptWithTheirHeadings(print(controller),
                                                 c.divided ? channelHeading(*c.report) : byPipe);
        controller.reload();
        EXPECT_EQ(first, laidOutRows(*c.report)) << "a reload lays the rows out again the same";
        controller.tabClosed();
    }
}

TEST_F(QVReportPaginationTest, EveryWayAReportOpensShowsItInItsTableBeforeItsRowsAreBuilt)
{
    enum Way { Tab, Window, NoWindow, TornOffTab };
    for (const Way way : {Tab, Window, NoWindow, TornOffTab}) {
        SCOPED_TRACE(int(way));
        const QVReportRef report = QVReportsManager::sharedReportForName(QStringLiteral("Channel List"));
        ASSERT_TRUE(report);
        document->setWindowSide(way == NoWindow ? nullptr : &side);
        QVReportWindowController *controller = &open(report, way == Window);
        if (way == TornOffTab) {
            // Dragged out of the tab bar: the window takes the report, then the tab closes.
            QVReportWindowController &tab = *controller;
            controller = &open(report, true);
            tab.tabClosed();
            controller->windowDidBecomeKey();
        }
        EXPECT_EQ(report->table(), tableOf(*controller));
        EXPECT_TRUE(report->showFlag());
        const std::string first = laidOutRows(*report);
        controller->reload();
        EXPECT_EQ(first, laidOutRows(*report));
        const std::string continued = "|..." + report->headerStringForColumnKey("chan").toStdString();
        EXPECT_NE(first.find(continued), std::string::npos) << "a division went on under its \"...\" heading";
        controller->tabClosed();
    }
}

TEST_F(QVReportPaginationTest, AfterPageSetupTheNextPrintFollowsTheNewPaper)
{
    const QVReportRef report = QVReportsManager::sharedReportForName(QStringLiteral("Channel List"));
    ASSERT_TRUE(report);
    QVReportWindowController &controller = open(report);
    const QList<QStringList> before = print(controller);
    expectDivisionsKeptWithTheirHeadings(before, channelHeading(*report));

    QPageLayout smaller = report->printInfo();
    smaller.setPageSize(QPageSize(QPageSize::A5));
    dialogs.answerPageLayout(smaller);
    controller.runPageLayout();
    const QList<QStringList> after = print(controller);
    EXPECT_GT(after.size(), before.size()) << "smaller pages, more of them";
    expectDivisionsKeptWithTheirHeadings(after, channelHeading(*report));
    EXPECT_TRUE(dialogs.problems().isEmpty());
}
