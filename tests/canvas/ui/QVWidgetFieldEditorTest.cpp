// Guards the text field's editor on screen: a one-line rich-text view over the field that grows
// with the field as the user types, shows the text as large as the canvas draws it at its zoom
// while speaking in points, keeps pasted text on one line, and on Return hands a word styled in
// it to a text area and the keyboard back to the canvas.
#include "ShownCanvasArea.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "canvas/ui/QVWidgetFieldEditor.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVViewSettingsModel.h"
#include "platform/PointText.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "text/QVTextShapeClasses.h"
#include "text/QVTextarea.h"
#include "text/QVTextfield.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace
{

class QVWidgetFieldEditorTest : public ShownCanvasArea
{
protected:
    void SetUp() override
    {
        registerTextShapeClasses();
        ShownCanvasArea::SetUp();
        area->show();
        area->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(area.get()));
    }

    // A click of the text tool at the point, opening the new field's editor.
    QVTextfield *clickNewField(const QPointF &point)
    {
        auto field = std::make_shared<QVTextfield>();
        field->initWithDefaults();
        field->setAlignment(QVTextfield::AlignCenter);
        doc->currentLayer()->addObject(field);
        field->setLocation(point);
        view().startEditingField(field.get(), point);
        return field.get();
    }
    QVWidgetFieldEditor *editor() { return dynamic_cast<QVWidgetFieldEditor *>(view().fieldEditor()); }
    QRect onScreen(const QRectF &frame)
    {
        return area->documentTransform().mapRect(frame).toAlignedRect();
    }
};

} // namespace

TEST_F(QVWidgetFieldEditorTest, OneLineEditorGrowsWithTheFieldWhileTyping)
{
    QVTextfield *field = clickNewField(QPointF(300, 300));
    ASSERT_TRUE(editor());
    QTextEdit *typing = editor()->textEdit();
    ASSERT_TRUE(typing);
    EXPECT_EQ(typing->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_TRUE(typing->hasFocus());
    const int startWidth = typing->width();
    QTest::keyClicks(typing, QStringLiteral("A label far wider than the new box"));
    EXPECT_EQ(field->text(), QStringLiteral("A label far wider than the new box"));
    EXPECT_EQ(editor()->frame(), field->rectForEditing());
    EXPECT_EQ(typing->geometry(), onScreen(field->rectForEditing()));
    EXPECT_GT(typing->width(), startWidth);

    // Pasted lines join into the one line.
    QApplication::clipboard()->setText(QStringLiteral(" and\nmore"));
    typing->paste();
    EXPECT_EQ(field->text(), QStringLiteral("A label far wider than the new box and more"));
    EXPECT_EQ(typing->document()->blockCount(), 1);
    QTest::keyClick(typing, Qt::Key_Return);
    EXPECT_FALSE(view().editingField());
    EXPECT_TRUE(area->hasFocus()) << "the canvas has the keyboard again";
    EXPECT_TRUE(doc->currentLayer()->containsObject(field));
}

TEST_F(QVWidgetFieldEditorTest, ZoomedEditorSpeaksInPoints)
{
    doc->qvviewSettings()->setZoom(2);
    area->syncWithDocument();
    QVTextfield *field = clickNewField(QPointF(100, 100));
    const double points = field->font()->pointSizeF();
    QTest::keyClicks(editor()->textEdit(), QStringLiteral("Pipe"));
    // A point of the plan is two pixels: the widget's font is as many of its own points.
    EXPECT_DOUBLE_EQ(editor()->textEdit()->font().pointSizeF(),
                     2 * points * PointText::fontScale(editor()->widget()));
    editor()->setSelectedRange(0, 4);
    EXPECT_DOUBLE_EQ(editor()->selectedFont().pointSizeF(), points);
    editor()->convertSelectedFont([](const QFont &font) {
        QFont larger = font;
        larger.setPointSizeF(20);
        return larger;
    });
    EXPECT_DOUBLE_EQ(editor()->selectedFont().pointSizeF(), 20);
    QTest::keyClick(editor()->textEdit(), Qt::Key_Return);
    EXPECT_EQ(field->font()->pointSizeF(), 20) << "one style: the field takes it, in points";
}

TEST_F(QVWidgetFieldEditorTest, ZoomedTextAreaEditorShowsThePlansSizeAndKeepsPoints)
{
    doc->qvviewSettings()->setZoom(2);
    area->syncWithDocument();
    auto made = std::make_shared<QVTextarea>();
    made->initWithDefaults();
    doc->currentLayer()->addObject(made);
    made->setLocation(QPointF(100, 100));
    view().startEditingField(made.get(), QPointF(100, 100));
    ASSERT_TRUE(editor());
    const double points = QVTextfield::defaultFont().pointSizeF();
    const double shown = 2 * points * PointText::fontScale(editor()->widget());
    EXPECT_DOUBLE_EQ(editor()->textEdit()->currentFont().pointSizeF(), shown) << "what typing takes";
    QTest::keyClicks(editor()->textEdit(), QStringLiteral("Booms"));
    view().endEditing();
    ASSERT_EQ(made->text().runs().size(), 1);
    EXPECT_DOUBLE_EQ(made->text().runs()[0].attributes.fontSize, points) << "typed in points";

    // Edited again, the text shows at the plan's size and comes back in its points.
    view().startEditingField(made.get(), QPointF(100, 100));
    ASSERT_TRUE(editor());
    EXPECT_DOUBLE_EQ(editor()->textEdit()->currentFont().pointSizeF(), shown);
    EXPECT_DOUBLE_EQ(editor()->font().pointSizeF(), points);
    view().endEditing();
    ASSERT_EQ(made->text().runs().size(), 1);
    EXPECT_DOUBLE_EQ(made->text().runs()[0].attributes.fontSize, points);
}

TEST_F(QVWidgetFieldEditorTest, BoldWordOnReturnMakesAnAreaAndUndoBringsTheFieldBack)
{
    QVTextfield *field = clickNewField(QPointF(300, 300));
    QTest::keyClicks(editor()->textEdit(), QStringLiteral("Front Boom"));
    editor()->setSelectedRange(6, 4);
    editor()->convertSelectedFont([](const QFont &font) {
        QFont bold = font;
        bold.setBold(true);
        return bold;
    });
    RunLoop::runUntilIdle();
    QTest::keyClick(editor()->textEdit(), Qt::Key_Return);
    RunLoop::runUntilIdle();
    EXPECT_FALSE(doc->currentLayer()->containsObject(field));
    auto *made = dynamic_cast<QVTextarea *>(doc->currentLayer()->objects().last().get());
    ASSERT_TRUE(made);
    ASSERT_EQ(made->text().runs().size(), 2);
    EXPECT_TRUE(made->text().runs()[1].attributes.bold);
    EXPECT_TRUE(area->hasFocus());
    doc->undoManager()->undo();
    EXPECT_TRUE(doc->currentLayer()->containsObject(field));
    EXPECT_FALSE(doc->currentLayer()->containsObject(made));
}

// The text area's editor opens with its text where the canvas draws it: a document margin inside
// the area's box, at every zoom, though the editor's frame is the box grown 6 points across and
// 5 up and down (and at zoom 1 has a bezel); a new area is edited in its box itself.
TEST_F(QVWidgetFieldEditorTest, TextAreaEditorShowsItsTextWhereThePlanDrawsIt)
{
    const struct {
        double zoom;
        bool creating;
    } cases[] = {{1, false}, {2, false}, {1, true}, {2, true}};
    for (const auto &[zoom, creating] : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom << (creating ? ", new" : ""));
        doc->qvviewSettings()->setZoom(zoom);
        area->syncWithDocument();
        auto made = std::make_shared<QVTextarea>();
        made->initWithDefaults();
        doc->currentLayer()->addObject(made);
        made->setLocation(QPointF(100, 100));
        made->setSize(QSizeF(200, 80));
        made->setText(StyledText(QStringLiteral("Booms at the sides")));
        made->setIsCreating(creating);
        view().startEditingField(made.get(), QPointF(150, 140));
        ASSERT_TRUE(editor());
        QTextEdit *typing = editor()->textEdit();

        QTextCursor start(typing->document());
        const QPoint caret = typing->viewport()->mapTo(area->viewport(), typing->cursorRect(start).topLeft());
        const QRectF box = area->documentTransform().mapRect(QRectF(made->location(), made->size()));
        const double margin = QTextDocument().documentMargin() * zoom;
        EXPECT_NEAR(caret.x(), box.left() + margin, 1.5);
        EXPECT_NEAR(caret.y(), box.top() + margin, 1.5);
        view().endEditing();
    }
}

// The one-line editor shows its text where the plan draws it, at every zoom and alignment: the
// first character at the plan's and the line as high, in a box taller than its line, for a field
// edited again and for a new one, whose frame stays where it opened at the first keystroke.
TEST_F(QVWidgetFieldEditorTest, OneLineEditorShowsItsTextWhereThePlanDrawsIt)
{
    const struct {
        double zoom;
        bool creating;
    } cases[] = {{1, false}, {2, false}, {1, true}, {2, true}};
    const qint64 alignments[] = {QVTextfield::AlignLeft, QVTextfield::AlignCenter, QVTextfield::AlignRight};
    for (const auto &[zoom, creating] : cases) {
        for (const qint64 alignment : alignments) {
            SCOPED_TRACE(testing::Message()
                         << "zoom " << zoom << (creating ? ", new" : "") << ", alignment " << alignment);
            doc->qvviewSettings()->setZoom(zoom);
            area->syncWithDocument();
            auto made = std::make_shared<QVTextfield>();
            made->initWithDefaults();
            made->setAlignment(alignment);
            doc->currentLayer()->addObject(made);
            made->setLocation(QPointF(100, 100));
            if (!creating) {
                made->setSize(QSizeF(120, 30));
                made->setIsCreating(false);
                made->setText(QStringLiteral("Front Boom"));
            }
            view().startEditingField(made.get(), QPointF(100, 100));
            ASSERT_TRUE(editor());
            QTextEdit *typing = editor()->textEdit();
            const QRect opened = typing->geometry();
            const auto expectOverTheText = [&](const char *when) {
                SCOPED_TRACE(when);
                const QRect caret = typing->cursorRect(QTextCursor(typing->document()))
                                        .translated(typing->viewport()->mapTo(area->viewport(), QPoint()));
                const QRectF drawn =
                    area->documentTransform().mapRect(QRectF(made->drawPoint(), made->textBounds().size()));
                EXPECT_NEAR(caret.left(), drawn.left(), 1.5);
                EXPECT_NEAR(QRectF(caret).center().y(), drawn.center().y(), 1.5);
            };
            if (creating) {
                QTest::keyClick(typing, Qt::Key_F);
                EXPECT_EQ(typing->geometry(), opened) << "the first keystroke leaves the frame";
                expectOverTheText("first keystroke");
                QTest::keyClicks(typing, QStringLiteral("ront Boom"));
                EXPECT_GT(made->size().width(), 25) << "the box grew with the text";
            }
            expectOverTheText(creating ? "typed" : "opened");
            view().endEditing();
        }
    }
}
