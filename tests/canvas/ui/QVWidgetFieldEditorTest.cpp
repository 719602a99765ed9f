// Guards the text field's editor on screen: a one-line rich-text view over the field that grows
// with the field as the user types, shows the text as large as the canvas draws it at its zoom
// while speaking in points, keeps pasted text on one line, and on Return hands a word styled in
// it to a text area and the keyboard back to the canvas. A text with line breaks (a field's or
// an information label's) shows every line whole in it and keeps each break the user leaves.
#include "../SelectionManagerFixture.h"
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
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"
#include "text/QVTextShapeClasses.h"
#include "text/QVTextarea.h"
#include "text/QVTextfield.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>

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
    QRect onScreen(const QRectF &frame) { return area->documentTransform().mapRect(frame).toAlignedRect(); }
};

// A plot with instruments on a canvas scroll area, whose fields and labels are edited in place.
class QVWidgetFieldEditorLinesTest : public SelectionManagerFixture<>
{
protected:
    void SetUp() override
    {
        SelectionManagerFixture::SetUp();
        registerTextShapeClasses();
        document->world()->setDocumentSize(QSizeF(1000, 800));
        area = std::make_unique<QVViewScrollArea>(std::make_unique<QVView>(document.get()));
        area->resize(600, 450);
        window.view = area->view();
        document->setWindowSide(&window);
        area->show();
        area->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(area.get()));
    }
    void TearDown() override
    {
        document->setWindowSide(nullptr);
        area.reset();
        SelectionManagerFixture::TearDown();
    }

    // What the user edits in place, with the text it stores.
    struct Edited {
        std::shared_ptr<QVShape> object;
        std::function<QString()> stored;
    };
    Edited fieldWith(const QString &text)
    {
        auto field = std::make_shared<QVTextfield>();
        field->initForAlgorithm();
        layer()->addObject(field);
        field->setLocation(Middle);
        field->setText(text);
        field->sizeToFit();
        return {field, [field] { return field->text().value_or(QString()); }};
    }
    Edited labelWith(const QString &text)
    {
        auto light = newLight("S26");
        light->setLocation(Middle);
        light->setInfo(text, Purpose);
        light->addInfoTextFieldForKey(Purpose);
        std::shared_ptr<QVShape> label = light->infoTextFields()->labelForKey(Purpose);
        return {label, [light] { return light->infoForKey(Purpose); }};
    }
    QVWidgetFieldEditor *editor() { return dynamic_cast<QVWidgetFieldEditor *>(view().fieldEditor()); }
    QVView &view() { return *area->view(); }
    void open(const Edited &edited)
    {
        view().startEditingField(edited.object.get(), edited.object->bounds().center());
    }
    // The canvas draws its focus ring around the editor as it stands.
    void expectRingAroundEditor()
    {
        const std::optional<QRectF> ring = view().fieldEditorFrame();
        ASSERT_TRUE(ring);
        const QRectF shown = area->documentTransform().mapRect(*ring);
        const QRectF widget(editor()->widget()->geometry());
        EXPECT_NEAR(shown.left(), widget.left(), 1);
        EXPECT_NEAR(shown.right(), widget.right(), 1);
        EXPECT_NEAR(shown.top(), widget.top(), 1);
        EXPECT_NEAR(shown.bottom(), widget.bottom(), 1);
    }

    static inline const QString Purpose = QStringLiteral("use");
    // About the middle of the canvas.
    static constexpr QPointF Middle{300, 550};
    std::unique_ptr<QVViewScrollArea> area;
    CanvasWindowFake window;
};

} // namespace

// Each line of the text lies whole in the editor's visible frame, which stays about the box the
// plan draws the text in; ending unchanged stores the very same text with no step to undo, and
// typing at the end keeps every break.
TEST_F(QVWidgetFieldEditorLinesTest, EveryLineOfATextWithBreaksShowsWholeAndEveryBreakStays)
{
    const QString texts[] = {
        QStringLiteral("Line one\nLine two"),    QStringLiteral("Line one\r\nLine two"),
        QStringLiteral("\nFirst\u00a0\nSecond"), QStringLiteral("Truss 1\rTruss 2\u2029Truss 3\n"),
        QStringLiteral("Pipe 1\u2028Pipe 2"),    QStringLiteral("Front Boom"),
    };
    const std::pair<const char *, std::function<Edited(const QString &)>> kinds[] = {
        {"field", [this](const QString &text) { return fieldWith(text); }},
        {"label", [this](const QString &text) { return labelWith(text); }},
    };
    for (const auto &[kind, make] : kinds) {
        for (const QString &text : texts) {
            SCOPED_TRACE(testing::Message()
                         << kind << " " << text.toUtf8().toPercentEncoding().toStdString());
            const Edited edited = make(text);
            settle();
            open(edited);
            ASSERT_TRUE(editor());
            QTextEdit *typing = editor()->textEdit();
            const QRect visible = typing->viewport()->rect();
            // Each line from its first character to past its last, a caret's width, as high as the line.
            for (QTextBlock block = typing->document()->begin(); block.isValid(); block = block.next()) {
                SCOPED_TRACE(testing::Message() << "line " << block.blockNumber());
                QTextCursor at(block);
                const QRect start = typing->cursorRect(at);
                at.movePosition(QTextCursor::EndOfBlock);
                const QRect end = typing->cursorRect(at);
                EXPECT_GE(start.left(), visible.left());
                EXPECT_LE(end.left(), visible.right() + 1);
                EXPECT_GE(start.top(), visible.top());
                EXPECT_LE(start.bottom(), visible.bottom());
            }
            EXPECT_TRUE(area->viewport()->rect().contains(typing->geometry()));
            const QPointF middle = area->documentTransform().map(edited.object->bounds().center());
            EXPECT_NEAR(QRectF(typing->geometry()).center().y(), middle.y(), 1.5) << "about the plan's line";
            expectRingAroundEditor();
            view().endEditing();
            EXPECT_EQ(edited.stored(), text);
            undo()->removeAllActionsWithTarget(&view());
            EXPECT_FALSE(undo()->canUndo()) << "no step to undo";

            open(edited);
            ASSERT_TRUE(editor());
            QTest::keyClick(editor()->textEdit(), Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(editor()->textEdit(), QStringLiteral("!"));
            expectRingAroundEditor();
            QTest::keyClick(editor()->textEdit(), Qt::Key_Return);
            EXPECT_FALSE(view().editingField());
            EXPECT_EQ(edited.stored(), text + u'!');
        }
    }
}

// A break deleted in the editor goes alone: the others keep their kinds.
TEST_F(QVWidgetFieldEditorLinesTest, DeletingABreakKeepsTheOthersAsTheyWere)
{
    const Edited edited = fieldWith(QStringLiteral("Line one\r\nLine two\rLine three"));
    open(edited);
    ASSERT_TRUE(editor());
    QTextEdit *typing = editor()->textEdit();
    typing->setTextCursor(QTextCursor(typing->document()->findBlockByNumber(2)));
    QTest::keyClick(typing, Qt::Key_Backspace);
    QTest::keyClick(typing, Qt::Key_Return);
    EXPECT_EQ(edited.stored(), QStringLiteral("Line one\r\nLine twoLine three"));
}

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
