// Styled text handed to Qt's text system for layout, drawing and editing must come back
// unchanged: text, paragraph marks, fonts, sizes, bold, italic, colours and alignment.
#include "platform/StyledTextDocument.h"
#include "StyledTextTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

// Fills a QTextDocument from a StyledText and judges the result in three ways: by reading it back
// with fromDocument, by painting it into an image, and by reading it back after an edit made
// through a QTextCursor. The round trip compares whole StyledText values, so a lost attribute
// fails it just as lost text does.
TEST(StyledTextDocumentTest, RoundTripKeepsEveryRun)
{
    const QString sans = QStringLiteral("DejaVu Sans");
    std::vector<StyledText> samples;
    samples.emplace_back();
    samples.emplace_back(QStringLiteral("plain"));
    // Line breaks at both ends give empty paragraphs, which have no characters to carry them
    // through the document.
    samples.emplace_back(QStringLiteral("\n\ntwo blank paragraphs first\n"));
    {
        StyledText t;
        t.append(QStringLiteral("Title\n"),
                 attrs(sans, 24, true, false, std::nullopt, TextAlignment::Center));
        t.append(QStringLiteral("left "), attrs(sans, 12, false, false, std::nullopt, TextAlignment::Left));
        // The emoji takes two UTF-16 units, and size 10.5 would change if it passed through a
        // whole number.
        t.append(QString::fromUtf8("red italic 😀\tcafé"), attrs(QStringLiteral("DejaVu Serif"), 10.5, false,
                                                                true, Color(1, 0, 0), TextAlignment::Left));
        // This run is only a paragraph mark, so its size and colour must survive without a visible
        // character.
        t.append(QStringLiteral("\n"), attrs(sans, 9, false, false, Color(0, 0.5, 0), TextAlignment::Left));
        t.append(QStringLiteral("right\n\n"),
                 attrs(sans, 12, false, false, std::nullopt, TextAlignment::Right));
        t.append(QStringLiteral("justified"),
                 attrs(sans, 12, true, true, Color(0, 0, 1), TextAlignment::Justified));
        samples.push_back(t);
    }
    for (size_t i = 0; i < samples.size(); ++i) {
        QTextDocument document;
        StyledTextDocument::fill(document, samples[i]);
        EXPECT_EQ(document.toPlainText(), samples[i].string()) << "sample " << i;
        EXPECT_EQ(StyledTextDocument::fromDocument(document), samples[i]) << "sample " << i;
    }
}

TEST(StyledTextDocumentTest, DrawsRunsInTheirColours)
{
    StyledText text;
    // Full blocks give large areas of solid colour. Edge pixels blended with the white ground are
    // not pure red and are not counted below.
    text.append(QStringLiteral("██████"), attrs(QStringLiteral("DejaVu Sans"), 24, false, false,
                                                Color(1, 0, 0), TextAlignment::Natural));
    QTextDocument document;
    StyledTextDocument::fill(document, text);
    QImage image(200, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    document.drawContents(&painter);
    painter.end();
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(Qt::red))
                ++red;
    EXPECT_GT(red, 100);
}

TEST(StyledTextDocumentTest, ColourChangedInTheEditorWins)
{
    StyledText text;
    text.append(QStringLiteral("note"), attrs(QStringLiteral("DejaVu Sans"), 12, false, false,
                                              Color(0.5, 0.5, 0.5), TextAlignment::Natural));
    QTextDocument document;
    StyledTextDocument::fill(document, text);
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    QTextCharFormat blue;
    blue.setForeground(QColor(Qt::blue));
    // Merging replaces the foreground and leaves the other properties of the format alone, so
    // whatever else fill() set is still there when the text is read back.
    cursor.mergeCharFormat(blue);
    EXPECT_EQ(StyledTextDocument::fromDocument(document).attributesAt(0).color, Color(0, 0, 1));
}
