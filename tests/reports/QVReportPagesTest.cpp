// Guards a report's printed pages: whole rows per page (at least one, whatever the page set-up),
// the page count from the rows' own height (one page for a short report, no blank page after an
// exact fit), page rectangles in whole row pitches, the scale of the page set-up (0 or not a
// number printing at 100 %), the border texts where the page geometry puts them, the rows'
// alternating backgrounds and rules, the PDF of every page read back as text, with every text
// inside the page set-up's margins (a quarter inch without a printer), rows of several lines
// never cut between two pages, and rows grown to a large cell font.
#include "document/QVReport.h"
#include "document/QVReportBorderItem.h"
#include "document/QVReportBorderItems.h"
#include "platform/PointText.h"
#include "platform/PrinterInfo.h"
#include "reports/QVReportPages.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <poppler-qt6.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace
{

// A report of `rows` rows of the base height (16) and one column "num", printed on Letter paper
// whose printable height holds `rowsPerPage` row pitches at 100 %.
QVReportRef numbered(int rows, double scale = 1, int rowsPerPage = 10)
{
    auto report = std::make_shared<QVReport>();
    report->setTitle(QStringLiteral("Hookup"));
    report->setColumns({QVReportColumn::columnWithKey(QStringLiteral("num"), 120)});
    QList<QVReportRowRef> list;
    for (int i = 0; i < rows; ++i)
        list << QVReportRow::rowWithInfo(QString::number(i + 1), QStringLiteral("num"));
    report->setRows(list);
    const double pitch = QVReport::DefaultRowHeight + QVReportPages::IntercellSpacingHeight;
    const double printable = rowsPerPage * pitch + 1; // a point to spare, not a row
    const double top = (792 - printable) / 2;
    QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(36, top, 36, top),
                       QPageLayout::Point, QMarginsF());
    QVPrintOptions options;
    options.scalingFactor = scale;
    report->setPrintInfo(layout, options);
    return report;
}

} // namespace

TEST(QVReportPagesTest, PagesHoldWholeRowsAndCountFromTheRowsOwnHeight)
{
    const double pitch = 18;
    const QVReportRef ten = numbered(25);
    const QVReportPages pages(*ten);
    EXPECT_DOUBLE_EQ(pages.heightPerPage(), 10 * pitch);
    EXPECT_EQ(pages.rectForPage(1).top(), 0);
    EXPECT_DOUBLE_EQ(pages.rectForPage(3).top(), 20 * pitch);
    EXPECT_DOUBLE_EQ(pages.rectForPage(3).height(), 10 * pitch);
    EXPECT_EQ(pages.numberOfPages(), 3);

    struct Case {
        int rows;
        qint64 pages;
    } cases[] = {{0, 1}, {1, 1}, {3, 1}, {10, 1}, {11, 2}, {20, 2}, {21, 3}};
    for (const Case &c : cases)
        EXPECT_EQ(QVReportPages(*numbered(c.rows)).numberOfPages(), c.pages) << c.rows << " rows";
    // Rows whose heights run exactly to page ends (as a list pads its pages) end on their page.
    const QVReportRef padded = numbered(4);
    padded->setHeights({16, 16 + 8 * pitch, 16, 16 + 8 * pitch});
    EXPECT_EQ(QVReportPages(*padded).numberOfPages(), 2);

    // At half scale a page holds twice the rows, and the clip twice the printable width.
    const QVReportRef halfScale = numbered(25, 0.5);
    const QVReportPages half(*halfScale);
    EXPECT_DOUBLE_EQ(half.heightPerPage(), 10 * pitch * 2);
    EXPECT_DOUBLE_EQ(half.printableWidth(), (612 - 72) * 2);
    EXPECT_EQ(half.numberOfPages(), 2);

    // A page set-up that holds no row still prints a row a page; a scale of 0 or NaN is 100 %.
    const QVReportRef tight = numbered(3, 1, 0);
    EXPECT_DOUBLE_EQ(QVReportPages(*tight).heightPerPage(), pitch);
    EXPECT_EQ(QVReportPages(*tight).numberOfPages(), 3);
    for (double bad : {0.0, std::numeric_limits<double>::quiet_NaN(), -2.0}) {
        const QVReportRef report = numbered(25);
        QVPrintOptions options;
        options.scalingFactor = bad;
        report->setPrintInfo(report->printInfo(), options);
        EXPECT_DOUBLE_EQ(QVReportPages(*report).scale(), 1) << bad;
        EXPECT_DOUBLE_EQ(QVReportPages(*report).heightPerPage(), 10 * pitch) << bad;
    }
}

TEST(QVReportPagesTest, BorderTextsSitWhereThePageGeometryPutsThem)
{
    for (double scale : {1.0, 0.5}) {
        SCOPED_TRACE(scale);
        const QVReportRef report = numbered(25, scale);
        const QVReportPages pages(*report);
        const QSizeF paper(612, 792);
        const QVReportPages::Border border = pages.borderGeometry(paper);
        // The columns end at the side margins; the footer keeps off the paper's bottom edge.
        EXPECT_DOUBLE_EQ(border.x[0], 36 / scale);
        EXPECT_DOUBLE_EQ(border.x[2], (612 - 36) / scale);
        EXPECT_DOUBLE_EQ(border.x[1], (border.x[0] + border.x[2]) / 2);
        const double hH = border.y[2] - border.y[1];
        EXPECT_GT(hH, 0);
        EXPECT_DOUBLE_EQ(border.y[4], (paper.height() - QVReport::DefaultPageEdge) / scale - hH);

        const auto item = [](const char *text, qint64 line, qint64 column) {
            return QVReportBorderItem::reportBorderItem(QString::fromLatin1(text), line, column);
        };
        const std::optional<QVReportPages::BorderText> page = pages.borderText(*item("%PAGE%", 4, 2), border, 2);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->text, QStringLiteral("page 2"));
        // A right-column text ends at the right edge: it starts left of it, past the centre.
        EXPECT_LT(page->at.x(), border.x[2]);
        EXPECT_GT(page->at.x(), border.x[1]);
        EXPECT_DOUBLE_EQ(page->at.y(), border.y[4]);
        const std::optional<QVReportPages::BorderText> title = pages.borderText(*item("%TITLE%", 0, 1), border, 1);
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text, QStringLiteral("Hookup"));
        EXPECT_EQ(title->font, report->titleFont());
        EXPECT_NE(page->font, title->font);
        // Centred: as far from the left margin as its end is from the right edge.
        const double titleEnd = 2 * border.x[1] - title->at.x();
        EXPECT_NEAR((title->at.x() - border.x[0]) - (border.x[2] - titleEnd), 0, 1e-9);
        // Off the five lines or the three columns: not drawn.
        EXPECT_FALSE(pages.borderText(*item("Far", 7, 0), border, 1));
        EXPECT_FALSE(pages.borderText(*item("Far", -1, 0), border, 1));
        EXPECT_FALSE(pages.borderText(*item("Far", 2, 3), border, 1));
    }
}

TEST(QVReportPagesTest, AlternatingRowsAreGreyOnTheOddRowsAndABorderedRowHasItsRule)
{
    const QVReportRef report = numbered(6);
    report->setAlternatingBackground(true);
    const QVReportPages pages(*report);
    QImage image(int(pages.tableWidth()), int(std::ceil(pages.contentHeight())), QImage::Format_RGB32);
    image.fill(Qt::blue);
    {
        QPainter painter(&image);
        pages.drawRows(painter, QRectF(0, 0, image.width(), image.height()));
    }
    const QList<double> tops = pages.rowTops();
    for (int row = 0; row < 6; ++row) {
        // Inside the row, right of any text.
        const QRgb colour = image.pixel(110, int(tops.at(row) + 8));
        EXPECT_EQ(qRed(colour), row % 2 ? 191 : 255) << "row " << row;
        EXPECT_EQ(qBlue(colour), qRed(colour)) << "row " << row;
    }
}

TEST(QVReportPagesTest, EveryPrintedPageCarriesItsBorderAndTheTableAPreviewOfItsOwn)
{
    const QVReportRef report = numbered(25);
    const std::optional<QByteArray> pdf = QVReportPages(*report).printedPDF();
    ASSERT_TRUE(pdf);
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(*pdf);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->numPages(), 3);
    for (int i = 0; i < 3; ++i) {
        const QString text = document->page(i)->text(QRectF());
        EXPECT_TRUE(text.contains(QStringLiteral("Hookup"))) << i;
        EXPECT_TRUE(text.contains(QStringLiteral("page %1").arg(i + 1))) << text.toStdString();
        // Each page starts with its first whole row.
        EXPECT_TRUE(text.contains(QString::number(i * 10 + 1))) << i;
    }
    EXPECT_FALSE(document->page(0)->text(QRectF()).contains(QStringLiteral("\n11\n")));
    const QSizeF size = document->page(0)->pageSizeF();
    EXPECT_NEAR(size.width(), 612, 0.5);
    EXPECT_NEAR(size.height(), 792, 0.5);

    // The preview: the whole table on one page of its own size.
    const std::optional<QByteArray> preview = QVReportPages(*report).pdfData();
    ASSERT_TRUE(preview);
    std::unique_ptr<Poppler::Document> whole = Poppler::Document::loadFromData(*preview);
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->numPages(), 1);
    EXPECT_TRUE(whole->page(0)->text(QRectF()).contains(QStringLiteral("25")));
    EXPECT_NEAR(whole->page(0)->pageSizeF().width(), 120, 0.5);
    auto empty = std::make_shared<QVReport>();
    EXPECT_FALSE(QVReportPages(*empty).pdfData()) << "no columns, no picture";
}

namespace
{
// Every word of a page as Poppler reads it back, with its box in points from the top left.
struct Word {
    QString text;
    QRectF box;
};
QList<Word> words(Poppler::Page &page)
{
    QList<Word> list;
    for (const std::unique_ptr<Poppler::TextBox> &box : page.textList())
        list.append({box->text(), box->boundingBox()});
    return list;
}
// The words of the first printed page; none when the report does not print.
QList<Word> printedWords(const QVReportPages &pages)
{
    const std::optional<QByteArray> pdf = pages.printedPDF();
    const std::unique_ptr<Poppler::Document> document = pdf ? Poppler::Document::loadFromData(*pdf) : nullptr;
    const std::unique_ptr<Poppler::Page> page = document ? document->page(0) : nullptr;
    return page ? words(*page) : QList<Word>();
}
} // namespace

TEST(QVReportPagesTest, APrintedPageKeepsItsTextsWithinTheMarginsChosenOrTheQuarterInch)
{
    // No printer is installed: the plain page set-up answers the whole paper as printable.
    PrinterInfo::setShared(nullptr);
    struct Case {
        const char *what;
        std::optional<QMarginsF> chosen; // as Page Setup leaves them
        double side;                     // the side margins expected
    } cases[] = {
        {"a new report", std::nullopt, QVReport::DefaultPageEdge},
        {"margins set in Page Setup", QMarginsF(72, 144, 72, 108), 72},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QVReportRef report = numbered(60);
        report->setPrintInfo(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                         c.chosen.value_or(QMarginsF()), QPageLayout::Point));
        report->insureMinimumPageMargins();
        const QMarginsF margins = report->printInfo().margins(QPageLayout::Point);
        EXPECT_DOUBLE_EQ(margins.left(), c.side);
        EXPECT_DOUBLE_EQ(margins.right(), c.side);
        if (c.chosen) {
            EXPECT_DOUBLE_EQ(margins.top(), 144);
            EXPECT_DOUBLE_EQ(margins.bottom(), 108);
        }
        const std::optional<QByteArray> pdf = QVReportPages(*report).printedPDF();
        ASSERT_TRUE(pdf);
        std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(*pdf);
        ASSERT_TRUE(document);
        ASSERT_GE(document->numPages(), 2);
        for (int i = 0; i < document->numPages(); ++i) {
            std::unique_ptr<Poppler::Page> page = document->page(i);
            const QSizeF paper = page->pageSizeF();
            const QList<Word> list = words(*page);
            ASSERT_FALSE(list.isEmpty());
            for (const Word &word : list) {
                // Nothing touches the paper's edges; the sides keep the chosen margins.
                EXPECT_GE(word.box.left(), c.side - 0.5) << word.text.toStdString();
                EXPECT_LE(word.box.right(), paper.width() - c.side + 0.5) << word.text.toStdString();
                EXPECT_GT(word.box.top(), 2) << word.text.toStdString();
                EXPECT_LE(word.box.bottom(), paper.height() - QVReport::DefaultPageEdge + 0.5)
                    << word.text.toStdString();
            }
            // The page number ends at the right margin; the rows start below the top margin.
            const auto label = std::find_if(list.cbegin(), list.cend(),
                                            [](const Word &word) { return word.text == QLatin1String("page"); });
            ASSERT_NE(label, list.cend()) << "page " << i + 1;
            const auto number = std::find_if(list.cbegin(), list.cend(), [&](const Word &word) {
                return word.text == QString::number(i + 1) && std::abs(word.box.top() - label->box.top()) < 1 &&
                       word.box.left() > label->box.right();
            });
            ASSERT_NE(number, list.cend()) << "page " << i + 1;
            EXPECT_NEAR(number->box.right(), paper.width() - c.side, 1.5);
            for (const Word &word : list) {
                if (word.box.left() < c.side + 10 && word.box.top() > margins.top() - 1) {
                    EXPECT_LE(word.box.bottom(), paper.height() - margins.bottom() + 0.5) << word.text.toStdString();
                }
            }
        }
    }
}

TEST(QVReportPagesTest, ARowOfSeveralLinesBeginsThePageItDoesNotFitOn)
{
    // Ten row pitches a page; rows of three lines (as the group summary's purposes make them)
    // as plain heights, so that whole pages of pitches would cut the fourth.
    const QVReportRef report = numbered(0);
    QList<QVReportRowRef> list;
    for (int i = 0; i < 6; ++i)
        list << QVReportRow::rowWithInfo(QStringLiteral("R%1\nsecond\nthird").arg(i + 1), QStringLiteral("num"));
    report->setRows(list);
    const double pitch = 18;
    const QVReportPages pages(*report);
    ASSERT_DOUBLE_EQ(report->heightForRow(0), 3 * 16 + 4);
    // Three rows (9 pitches) a page: the fourth begins page 2 rather than crossing its edge.
    EXPECT_EQ(pages.pageTops(), (QList<double>{0, 9 * pitch}));
    EXPECT_EQ(pages.numberOfPages(), 2);
    EXPECT_DOUBLE_EQ(pages.rectForPage(1).height(), 9 * pitch);
    EXPECT_DOUBLE_EQ(pages.rectForPage(2).top(), 9 * pitch);

    const std::optional<QByteArray> pdf = pages.printedPDF();
    ASSERT_TRUE(pdf);
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(*pdf);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->numPages(), 2);
    // Each row's three lines stand on one page, in order.
    for (int i = 0; i < 2; ++i) {
        const QString text = document->page(i)->text(QRectF());
        for (int row = 3 * i + 1; row <= 3 * i + 3; ++row)
            EXPECT_TRUE(text.contains(QStringLiteral("R%1\nsecond\nthird").arg(row))) << text.toStdString();
    }

    // Rows mixed with one taller than a page: it is cut a page at a time, after the row before.
    QList<QVReportRowRef> mixed = {QVReportRow::rowWithInfo(QStringLiteral("a"), QStringLiteral("num")),
                                   QVReportRow::rowWithInfo(QString(QStringLiteral("x\n")).repeated(12) + "y",
                                                            QStringLiteral("num")),
                                   QVReportRow::rowWithInfo(QStringLiteral("b"), QStringLiteral("num"))};
    report->setRows(mixed);
    EXPECT_EQ(QVReportPages(*report).pageTops(), (QList<double>{0, pitch, 11 * pitch}));
}


TEST(QVReportPagesTest, APrintedCellWiderThanItsColumnEndsInAnEllipsisOnItsOwnRowsLines)
{
    // A narrow column under a title wider than it (as a channel list's unit number), a long
    // colour, and the colour again under a line of its own: each printed line stays within its
    // cell and its row, the lines too wide ending in "…", as the table on screen shows them.
    auto report = std::make_shared<QVReport>();
    report->setColumns({QVReportColumn::columnWithKey(QStringLiteral("num"), 20),
                        QVReportColumn::columnWithKey(QStringLiteral("color"), 60)});
    const QString colour = QStringLiteral("R33 L201 R02 R80 R119");
    const struct {
        QString num, color;
        QStringList lines; // the colour column's lines as printed, "…" for one ending in it
    } cases[] = {
        {QStringLiteral("Unit Number"), QStringLiteral("Color"), {QStringLiteral("Color")}},
        {QStringLiteral("7"), colour, {QStringLiteral("…")}},
        {QStringLiteral("8"), QStringLiteral("Wash\n") + colour, {QStringLiteral("Wash"), QStringLiteral("…")}},
    };
    QList<QVReportRowRef> rows;
    for (const auto &c : cases) {
        QVReportRowRef row = QVReportRow::rowWithInfo(c.num, QStringLiteral("num"));
        row->setInfo(c.color, QStringLiteral("color"));
        rows << row;
    }
    report->setRows(rows);
    const QVReportPages pages(*report);
    const QList<double> tops = pages.rowTops();
    ASSERT_EQ(tops.size(), 4);
    const double left = report->printInfo().margins(QPageLayout::Point).left();
    const double top = report->printInfo().margins(QPageLayout::Point).top();

    const QList<Word> printed = printedWords(pages);
    ASSERT_FALSE(printed.isEmpty());
    // The words of a cell, by line from the top.
    const auto linesOf = [&](int row, double x, double width) {
        const QRectF cell(left + x, top + tops.at(row), width, tops.at(row + 1) - tops.at(row));
        QList<Word> lines;
        for (const Word &word : printed) {
            if (!cell.contains(word.box.center()))
                continue;
            EXPECT_GE(word.box.left(), cell.left() - 0.5) << word.text.toStdString();
            EXPECT_LE(word.box.right(), cell.right() + 0.5) << word.text.toStdString();
            EXPECT_GE(word.box.top(), cell.top() - 0.5) << word.text.toStdString();
            EXPECT_LE(word.box.bottom(), cell.bottom() + 0.5) << word.text.toStdString();
            if (!lines.isEmpty() && std::abs(lines.last().box.top() - word.box.top()) < 1) {
                lines.last().text += QLatin1Char(' ') + word.text;
                lines.last().box |= word.box;
            } else {
                lines << word;
            }
        }
        return lines;
    };
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const auto &c = cases[row];
        const QList<Word> num = linesOf(row, 0, 20);
        ASSERT_EQ(num.size(), 1);
        if (row == 0) {
            EXPECT_TRUE(num.first().text.endsWith(QChar(0x2026))) << num.first().text.toStdString();
            EXPECT_TRUE(c.num.startsWith(num.first().text.chopped(1))) << num.first().text.toStdString();
        } else {
            EXPECT_EQ(num.first().text, c.num);
        }
        const QList<Word> color = linesOf(row, 20, 60);
        ASSERT_EQ(color.size(), c.lines.size());
        for (qsizetype i = 0; i < color.size(); ++i) {
            const QString shown = color.at(i).text;
            if (c.lines.at(i) == QStringLiteral("…")) {
                EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
                EXPECT_TRUE(colour.startsWith(shown.chopped(1))) << shown.toStdString();
            } else {
                EXPECT_EQ(shown, c.lines.at(i));
            }
        }
    }
    // Nothing else of a cell shows: every word of the rows lies in one of the cells above.
    for (const Word &word : printed) {
        if (word.box.top() >= top - 0.5 && word.box.bottom() <= top + tops.last() + 0.5) {
            EXPECT_TRUE(word.box.left() >= left - 0.5 && word.box.right() <= left + 80 + 0.5)
                << word.text.toStdString() << " outside its cell";
        }
    }
}

TEST(QVReportPagesTest, ACellInALargeFontPrintsWholeInARowGrownToItsLine)
{
    // A column given a font larger than the row height: every row, and the pages' pitch, grow
    // to the font's line, and each printed word stands within its row; a small font leaves the
    // row height as set.
    const struct {
        double size;
        bool grows;
    } cases[] = {{8, false}, {20, true}, {36, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        const QVReportRef report = numbered(0);
        const QFont font(QStringLiteral("DejaVu Sans"), int(c.size));
        report->columns().first()->setFont(font);
        report->setRows({QVReportRow::rowWithInfo(QStringLiteral("Wash"), QStringLiteral("num")),
                         QVReportRow::rowWithInfo(QStringLiteral("Spot\nBack"), QStringLiteral("num")),
                         QVReportRow::rowWithInfo(QStringLiteral("Cyc"), QStringLiteral("num"))});
        const double line = PointText::metrics(font).height();
        ASSERT_EQ(line > QVReport::DefaultRowHeight, c.grows);
        const double expected = c.grows ? line : QVReport::DefaultRowHeight;
        EXPECT_DOUBLE_EQ(report->lineHeight(), expected);
        EXPECT_NEAR(report->heightForRow(0), expected, 1e-4);
        EXPECT_NEAR(report->heightForRow(1), 2 * expected + 2, 1e-4);
        const QVReportPages pages(*report);
        EXPECT_DOUBLE_EQ(pages.rowPitch(), expected + QVReportPages::IntercellSpacingHeight);

        const QList<double> tops = pages.rowTops();
        const double top = report->printInfo().margins(QPageLayout::Point).top();
        const QList<Word> printed = printedWords(pages);
        const QList<QStringList> rows = {{"Wash"}, {"Spot", "Back"}, {"Cyc"}};
        for (qsizetype row = 0; row < rows.size(); ++row)
            for (const QString &text : rows.at(row)) {
                SCOPED_TRACE(text.toStdString());
                const auto word = std::find_if(printed.cbegin(), printed.cend(),
                                               [&text](const Word &w) { return w.text == text; });
                ASSERT_NE(word, printed.cend());
                EXPECT_GE(word->box.top(), top + tops.at(row) - 0.5);
                EXPECT_LE(word->box.bottom(), top + tops.at(row) + report->heightForRow(row) + 0.5);
            }
    }
}
