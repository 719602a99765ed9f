// Guards in-place editing of a text field through the headless editor: the new field's box, the
// box following the typing and coming back with its undo, what the end of editing leaves (a field
// with the typed style, an empty field, or a text area for mixed styling), an edit whose field
// has gone, the copy from a text area, the repaint after editing, and the range font sizes are
// read into.
#include "EditingView.h"
#include "shapes/ShapeFakes.h"

#include "database/FieldFormat.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVLayer.h"
#include "foundation/ZQXMLObject.h"
#include "platform/PointText.h"
#include "platform/StyledText.h"
#include "platform/StyledTextDocument.h"
#include "platform/UndoGuards.h"
#include "shapes/QVFieldEditor.h"
#include "text/QVChannelTextField.h"
#include "text/QVCircuitTextField.h"
#include "text/QVTextShapeClasses.h"
#include "text/QVTextarea.h"
#include "text/QVTextfield.h"

#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>

namespace
{

// The tests work on a layer that records objects, undo steps and marked rectangles, and on a
// canvas that holds the open editor. Typing goes through the canvas. The editor can also be
// changed directly, which the field then sees through the editor's notice or at the end of
// editing.
class QVTextfieldEditingTest : public ::testing::Test
{
protected:
    FakeLayer layer;
    EditingView canvas;

    void SetUp() override { registerTextShapeClasses(); }

    // A field of the text tool, still being created, with the box the drag gave it.
    std::shared_ptr<QVTextfield> newField(const QRectF &dragged)
    {
        auto made = std::make_shared<QVTextfield>();
        made->initWithDefaults();
        made->setAlignment(QVTextfield::AlignCenter);
        layer.addObject(made);
        made->setLocation(dragged.topLeft());
        made->setSize(dragged.size());
        return made;
    }
    // Leaves the editing open, so the caller can restyle the text through canvas.editor and has to
    // end the editing itself. The field starts from a click without a drag and is centred.
    std::shared_ptr<QVTextfield> editedField(const QString &typed)
    {
        auto made = newField(QRectF(100, 100, 0, 0));
        made->startEditingInQVView(&canvas, QPointF());
        canvas.type(typed);
        return made;
    }
    // A field holding "Short" in a box just its size, as the size-to-fit command leaves it.
    std::shared_ptr<QVTextfield> shortField(qint64 alignment)
    {
        auto made = std::make_shared<QVTextfield>();
        made->initForAlgorithm();
        made->setAlignment(alignment);
        layer.addObject(made);
        made->setLocation(QPointF(100, 100));
        made->setText(QStringLiteral("Short"));
        made->sizeToFit();
        // Building the field registers steps of its own. With them gone, undoing until nothing is
        // left stops at "Short" and its fitted box.
        layer.undo.removeAllActions();
        return made;
    }
    static QRectF boxOf(const QVTextfield &field) { return QRectF(field.location(), field.size()); }
    static QFont bold(const QFont &font)
    {
        QFont made = font;
        made.setBold(true);
        return made;
    }
};

} // namespace

TEST_F(QVTextfieldEditingTest, NewFieldGetsRoomToType)
{
    struct Case {
        QRectF dragged;
        QRectF box;
    };
    // A side that is too small grows to the minimum of 25 by 20. A mere click at (100, 100) gets
    // its box around the point, from (88, 90). A drag of 10 by 10 keeps its corner and only grows.
    // One of 30 by 30 is large enough and stays. One of 1 by 40 counts as a click in width alone,
    // so x moves to 88 while y and the height remain.
    for (const Case &c :
         {Case{{100, 100, 0, 0}, {88, 90, 25, 20}}, Case{{100, 100, 10, 10}, {100, 100, 25, 20}},
          Case{{100, 100, 30, 30}, {100, 100, 30, 30}}, Case{{100, 100, 1, 40}, {88, 100, 25, 40}}}) {
        auto field = newField(c.dragged);
        field->startEditingInQVView(&canvas, QPointF());
        EXPECT_EQ(QRectF(field->location(), field->size()), c.box) << c.dragged.width();
        ASSERT_TRUE(canvas.editor);
        EXPECT_EQ(canvas.editor->kind(), QVFieldEditor::LineField);
        // The editor lies around the new box as it will while typing: the first key moves nothing.
        EXPECT_EQ(canvas.editor->frame(), c.box.adjusted(-6, -5, 6, 5));
        EXPECT_FALSE(field->isCreating());
        EXPECT_TRUE(field->isEditing());
        // One narrow letter fits in the minimum width, so neither the box nor the editor around it
        // may move.
        canvas.type(QStringLiteral("i"));
        EXPECT_EQ(canvas.editor->frame(), c.box.adjusted(-6, -5, 6, 5));
        canvas.endEditing();
    }
}

TEST_F(QVTextfieldEditingTest, BoxFollowsTheTypingAboutItsCentre)
{
    auto field = newField(QRectF(100, 100, 0, 0));
    field->startEditingInQVView(&canvas, QPointF());
    // Taken after editing has started, because opening the editor may itself move and widen the
    // box.
    const double centre = field->bounds().center().x();
    QString typed;
    for (const QChar c : QStringLiteral("abc, a little wider than the new box")) {
        typed += c;
        // The canvas is given the whole text so far, not the single new key.
        canvas.type(typed);
        EXPECT_EQ(field->text(), typed);
        EXPECT_GE(field->size().width(), PointText::metrics(*field->font()).horizontalAdvance(typed))
            << typed.toStdString();
        // A centred field has to grow by the same amount on both sides. Checking after every key
        // keeps small shifts from adding up unnoticed.
        EXPECT_NEAR(field->bounds().center().x(), centre, 1e-9) << typed.toStdString();
        // The editor follows the box, 6 by 5 around it.
        EXPECT_EQ(canvas.editor->frame(), QRectF(field->location(), field->size()).adjusted(-6, -5, 6, 5));
    }
    // Shows that the text did outgrow the starting width. Otherwise the checks in the loop would
    // hold for a box that never changed.
    EXPECT_GT(field->size().width(), 25);
}

// Undone to the start, typing gives the field exactly the box it had (the click target, the
// selection outline and what a save writes), and redone the grown one, for each edge the growth
// keeps and however the typing came: as one step, one step a keystroke, or read back when the
// editing ended, as a group member's is.
TEST_F(QVTextfieldEditingTest, UndoOfTypingGivesTheBoxBackAndRedoTheGrownOne)
{
    // OneStep and ReadBackAtTheEnd share one group around the whole edit, while KeyByKey opens a
    // group for each prefix of the text.
    enum Typing { OneStep, KeyByKey, ReadBackAtTheEnd };
    const QString longer = QStringLiteral("A much much longer text than before");
    for (const qint64 alignment :
         {QVTextfield::AlignLeft, QVTextfield::AlignCenter, QVTextfield::AlignRight}) {
        for (const Typing typing : {OneStep, KeyByKey, ReadBackAtTheEnd}) {
            SCOPED_TRACE(testing::Message() << "alignment " << alignment << ", typing " << typing);
            auto field = shortField(alignment);
            const QRectF before = boxOf(*field);
            // Where the text is drawn is compared besides the box, since the box could come back
            // while the text inside it stays shifted.
            const QPointF drawnBefore = field->drawPoint();
            {
                // Left empty for KeyByKey, whose keystrokes must stay separate steps. Otherwise
                // the group stays open past endEditing() and closes with this block, before the
                // first undo.
                std::optional<UndoGroup> step;
                if (typing != KeyByKey)
                    step.emplace(&layer.undo);
                field->startEditingInQVView(&canvas, QPointF());
                if (typing == OneStep)
                    canvas.type(longer);
                // Types "A", then "A ", then "A m" and so on, each inside a group that closes at
                // the end of its round.
                for (qsizetype n = 1; typing == KeyByKey && n <= longer.size(); ++n) {
                    UndoGroup key(&layer.undo);
                    canvas.type(longer.left(n));
                }
                // Changes the editor's text without typing through the canvas, so the field has to
                // pick it up when the editing ends.
                if (typing == ReadBackAtTheEnd)
                    canvas.editor->setText(longer);
                canvas.endEditing();
            }
            const QRectF grown = boxOf(*field);
            const QPointF drawnGrown = field->drawPoint();
            ASSERT_EQ(field->text(), longer);
            // A clear growth is required first. If the box had hardly changed, getting it back
            // would show little.
            ASSERT_GT(grown.width(), before.width() + 100);

            // The number of steps depends on how the text was typed, so the loop runs until none
            // is left.
            while (layer.undo.canUndo())
                ASSERT_TRUE(layer.undo.undo());
            EXPECT_EQ(field->text(), QStringLiteral("Short"));
            // Compared exactly, without a tolerance: even a rounding error would alter what is
            // saved.
            EXPECT_EQ(boxOf(*field), before)
                << "x " << field->location().x() << ", width " << field->size().width() << "; before "
                << before.x() << ", " << before.width();
            EXPECT_EQ(field->drawPoint(), drawnBefore);

            // Redo has to reach the grown box by its own stored steps, whichever of the three ways
            // made them.
            while (layer.undo.canRedo())
                ASSERT_TRUE(layer.undo.redo());
            EXPECT_EQ(field->text(), longer);
            EXPECT_EQ(boxOf(*field), grown)
                << "x " << field->location().x() << ", width " << field->size().width() << "; typed "
                << grown.x() << ", " << grown.width();
            EXPECT_EQ(field->drawPoint(), drawnGrown);
            // The layer serves all nine combinations, so the field leaves before the next one is
            // added. Steps this registers are cleared by shortField().
            layer.removeObject(field);
        }
    }
}

TEST_F(QVTextfieldEditingTest, UniformStyleStaysAFieldWithTheEditorsFontAndColour)
{
    auto field = editedField(QStringLiteral("Boom"));
    // Starts from the field's own font, so that size and weight are the only differences the field
    // has to take over.
    QFont typed = *field->font();
    typed.setPointSizeF(20);
    typed.setBold(true);
    QTextDocument styled;
    styled.setDefaultFont(*field->font());
    QTextCharFormat format;
    format.setFont(typed);
    format.setForeground(QColor(Qt::blue));
    QTextCursor(&styled).insertText(QStringLiteral("Boom"), format);
    // Replaces the editor's whole content with one run in a single style. A uniform text can be
    // held by a plain field, so no text area is needed.
    canvas.editor->setAttributedString(styled);
    canvas.endEditing();

    ASSERT_EQ(layer.list.objects.size(), 1u);
    // The very same object must remain, not a new field with equal content.
    EXPECT_EQ(layer.list.objects.front(), field);
    EXPECT_EQ(field->text(), QStringLiteral("Boom"));
    EXPECT_EQ(field->font()->pointSizeF(), 20);
    EXPECT_TRUE(field->font()->bold());
    EXPECT_EQ(field->strokeColor()->toQColor(), QColor(Qt::blue));
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(canvas.installed);
}

// An edit that changed nothing leaves the text as it was, breaks and no-break spaces and all,
// and no step to undo; a text typed with breaks keeps each as it was typed.
TEST_F(QVTextfieldEditingTest, AnEditThatChangesNothingLeavesTheTextAndRegistersNothing)
{
    // The breaks cover \n, \r\n, \r and the Unicode line and paragraph separators, also at the
    // start and end of the text. A text document uses its own block separators and plain text
    // taken from it may lose no-break spaces, so these are the characters an edit could alter.
    const QString texts[] = {QStringLiteral("Truss 1\nTruss 2"), QStringLiteral("Truss 1\r\nTruss 2"),
                             QStringLiteral("Truss 1\rTruss 2"), QStringLiteral("\nTruss 1"),
                             QStringLiteral("Truss\u00a01"),     QStringLiteral("Truss 1\u2028Truss 2 \n"),
                             QStringLiteral("\rTruss\u00a01\n"), QStringLiteral("Truss 1\u2029Truss 2")};
    // The channel and circuit fields go through the same checks, as each is a class of its own
    // that could treat its text differently.
    const std::function<std::shared_ptr<QVTextfield>()> kinds[] = {
        [] { return std::make_shared<QVTextfield>(); },
        [] { return std::make_shared<QVChannelTextField>(); },
        [] { return std::make_shared<QVCircuitTextField>(); },
    };
    for (const auto &kind : kinds) {
        for (const QString &text : texts) {
            auto field = kind();
            SCOPED_TRACE(testing::Message() << field->className().toStdString() << ", "
                                            << text.toUtf8().toPercentEncoding().toStdString());
            field->initForAlgorithm();
            layer.addObject(field);
            field->setLocation(QPointF(100, 100));
            field->setText(text);
            field->sizeToFit();
            const QRectF box = boxOf(*field);
            layer.undo.removeAllActions();
            // The second round opens the field again after an edit that changed nothing, so a
            // change that shows only on reopening is caught too.
            for (int round = 0; round < 2; ++round) {
                field->startEditingInQVView(&canvas, QPointF());
                ASSERT_TRUE(canvas.editor);
                canvas.endEditing();
                EXPECT_EQ(field->text(), text);
                EXPECT_EQ(boxOf(*field), box);
                EXPECT_FALSE(layer.undo.canUndo()) << "no step to undo";
            }
            // Typing undone by hand in the editor: the text as it was.
            field->startEditingInQVView(&canvas, QPointF());
            // Taken before typing. The copy belongs to the test and keeps the opened content while
            // the editor shows "Other".
            const std::unique_ptr<QTextDocument> opened = canvas.editor->attributedString();
            canvas.type(QStringLiteral("Other"));
            canvas.editor->setAttributedString(*opened);
            canvas.endEditing();
            EXPECT_EQ(field->text(), text);
            // Typed anew over another text.
            field->setText(QStringLiteral("Pipe"));
            field->startEditingInQVView(&canvas, QPointF());
            canvas.type(text);
            EXPECT_EQ(field->text(), text) << "while typing";
            canvas.endEditing();
            EXPECT_EQ(field->text(), text);
            layer.removeObject(field);
        }
    }
}

TEST_F(QVTextfieldEditingTest, NothingTypedLeavesAnEmptyField)
{
    auto field = newField(QRectF(100, 100, 0, 0));
    field->startEditingInQVView(&canvas, QPointF());
    canvas.endEditing();
    ASSERT_EQ(layer.list.objects.size(), 1u);
    // An empty field is a valid outcome: it stays in the layer instead of being removed with the
    // editor.
    EXPECT_EQ(layer.list.objects.front(), field);
    EXPECT_EQ(field->text(), QString());
    EXPECT_FALSE(canvas.installed);
}

TEST_F(QVTextfieldEditingTest, OneBoldWordTurnsTheFieldIntoAStyledArea)
{
    // A neighbour underneath makes the order visible. The area has to take the field's place on
    // top, with this one still at the front of the list.
    auto below = std::make_shared<QVTextfield>();
    below->initForAlgorithm();
    layer.addObject(below);
    auto field = editedField(QStringLiteral("Front Boom"));
    field->setStrokeColor(Color::colorWithCalibratedRed(0, 0.5, 0, 1));
    canvas.editor->setTextColor(*field->strokeColor());
    // "Front " takes 0 to 5, so the range from 6 over 4 characters is exactly "Boom". Making it
    // bold leaves two styles, more than a field can hold.
    canvas.editor->setSelectedRange(6, 4);
    canvas.editor->convertSelectedFont([](const QFont &font) { return bold(font); });
    EXPECT_TRUE(canvas.editor->selectedFont().bold());
    EXPECT_EQ(field->text(), QStringLiteral("Front Boom")) << "a style change is a change too";
    canvas.endEditing();

    ASSERT_EQ(layer.list.objects.size(), 2u);
    EXPECT_EQ(layer.list.objects.front(), below);
    // The list owns the area. The plain pointer is good only while the area stays in the layer.
    auto *area = dynamic_cast<QVTextarea *>(layer.list.objects.back().get());
    ASSERT_TRUE(area) << "the field is replaced on top";
    EXPECT_FALSE(layer.containsObject(field.get()));
    EXPECT_EQ(area->text().string(), QStringLiteral("Front Boom"));
    ASSERT_EQ(area->text().runs().size(), 2);
    EXPECT_EQ(area->text().runs()[0].text, QStringLiteral("Front "));
    EXPECT_FALSE(area->text().runs()[0].attributes.bold);
    EXPECT_EQ(area->text().runs()[1].text, QStringLiteral("Boom"));
    EXPECT_TRUE(area->text().runs()[1].attributes.bold);
    // The field has left the layer, but the test's own pointer keeps it alive, so its font and
    // colour can still be compared with the area's.
    EXPECT_EQ(area->text().runs()[1].attributes.fontSize, field->font()->pointSizeF());
    EXPECT_EQ(area->text().runs()[1].attributes.color, field->strokeColor())
        << "unstyled colour is the field's";
    EXPECT_EQ(area->text().runs()[1].attributes.alignment, TextAlignment::Center);
    // The area's box holds the styled line, which no longer fits the plain text's box.
    QTextDocument layout;
    // Lays the same styled text out a second time, independently of the area, to learn how wide it
    // needs to be. Bold letters are usually wider than the plain ones the field was measured with.
    PointText::layOutInPoints(layout);
    StyledTextDocument::fill(layout, area->text());
    EXPECT_GE(area->size().width(), layout.size().width());
    // The wider box must grow around the old centre, or the label would seem to jump when the
    // editing ends. Half a point is allowed here.
    EXPECT_NEAR(area->bounds().center().x(), field->bounds().center().x(), 0.5);
    EXPECT_FALSE(canvas.installed);
}

TEST_F(QVTextfieldEditingTest, SelectedRunTakesSizeAndUnderlineAlone)
{
    auto field = editedField(QStringLiteral("Front Boom"));
    const double size = field->font()->pointSizeF();
    // Characters 0 to 4 are "Front". The space at 5 and "Boom" from 6 on lie outside the selection
    // and must keep their size.
    canvas.editor->setSelectedRange(0, 5);
    canvas.editor->convertSelectedFont([](const QFont &font) {
        QFont larger = font;
        larger.setPointSizeF(30);
        return larger;
    });
    canvas.editor->setSelectedRange(6, 4);
    EXPECT_EQ(canvas.editor->selectedFont().pointSizeF(), size);
    canvas.editor->setSelectedRange(0, 5);
    EXPECT_EQ(canvas.editor->selectedFont().pointSizeF(), 30);

    // Underline over all of the text keeps one style: the field is underlined.
    auto plain = editedField(QStringLiteral("Pipe"));
    // Selects the whole word. Underlining a part of it would leave mixed styling instead.
    canvas.editor->setSelectedRange(0, 4);
    canvas.editor->toggleSelectedUnderline();
    EXPECT_TRUE(canvas.editor->selectedFont().underline());
    canvas.endEditing();
    EXPECT_TRUE(layer.containsObject(plain.get()));
    EXPECT_EQ(plain->attributes()->value(QVTextfield::kUnderlineStyleAttribute).toInt(), 1);
    EXPECT_FALSE(plain->font()->underline()) << "the underline is an attribute of its own";
}

TEST_F(QVTextfieldEditingTest, EditOfAFieldThatLeftItsContainerChangesNothing)
{
    auto field = editedField(QStringLiteral("Front Boom"));
    canvas.editor->setSelectedRange(0, 5);
    // Gives the text mixed styling, which would turn the field into an area if it were still in
    // its layer. Without that, the empty list below would prove less.
    canvas.editor->convertSelectedFont([](const QFont &font) { return bold(font); });
    const std::optional<QFont> font = field->font();
    // Removed while the editor is still open. The test's pointer keeps the field alive, so that
    // endEditing() works on a field without a container and its state can be read afterwards.
    layer.removeObject(field);
    canvas.endEditing();
    EXPECT_TRUE(layer.list.objects.empty()) << "no area takes the place of a field that is gone";
    EXPECT_EQ(field->font(), font);
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(canvas.installed);
}

TEST_F(QVTextfieldEditingTest, CopyFromAnAreaTakesItsFirstCharacter)
{
    auto area = std::make_shared<QVTextarea>();
    area->init();
    layer.addObject(area);
    area->setLocation(QPointF(100, 100));
    area->setSize(QSizeF(10, 10));
    TextAttributes first;
    first.fontFamily = QVTextfield::labelFontOfSize(12).family();
    first.fontSize = 14;
    first.bold = true;
    first.color = Color::colorWithCalibratedRed(0, 0, 1, 1);
    first.alignment = TextAlignment::Right;
    StyledText text(QStringLiteral("Pipe "), first);
    // The later run differs from the first in weight and size, so the values read below show which
    // run the field took them from.
    TextAttributes rest = first;
    rest.bold = false;
    rest.fontSize = 30;
    text.append(QStringLiteral("one"), rest);
    area->setText(text);
    area->setLocked(true);

    auto field = std::make_shared<QVTextfield>();
    field->initForAlgorithm();
    // A field has one style for its whole text. It takes 14 and bold from "Pipe ", not 30 from
    // "one", while the text itself is copied in full.
    field->setWithShape(*area);
    EXPECT_EQ(field->text(), QStringLiteral("Pipe one"));
    EXPECT_EQ(field->font()->pointSizeF(), 14);
    EXPECT_TRUE(field->font()->bold());
    EXPECT_EQ(field->strokeColor(), first.color);
    // The area's text is aligned right, but a plain copy does not take that over. The convert
    // command below does.
    EXPECT_EQ(field->alignment(), QVTextfield::AlignCenter);
    // The area is only 10 wide, so its box cannot simply be copied: the field has to be wide
    // enough for the whole text in its own font.
    EXPECT_GE(field->size().width(),
              PointText::metrics(*field->font()).horizontalAdvance(QStringLiteral("Pipe one")));
    EXPECT_TRUE(field->isLocked());

    // The convert command keeps the area's alignment besides.
    const auto converted =
        std::dynamic_pointer_cast<QVTextfield>(area->convertToTextfieldInContainer(&layer));
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->alignment(), QVTextfield::AlignRight);
    EXPECT_EQ(converted->font()->pointSizeF(), 14);
    EXPECT_EQ(converted->strokeColor(), first.color);
}

TEST_F(QVTextfieldEditingTest, RepaintAfterEditingMarksTheBoundsWithAMargin)
{
    for (const double rotation : {0.0, 45.0}) {
        auto field = editedField(QStringLiteral("A wide turned label"));
        canvas.endEditing();
        field->setRotation(rotation);
        const QRectF drawn = field->drawBounds();
        // Drops the rectangles marked by the editing and the rotation, so that exactly one remains
        // to be checked.
        layer.view0.marked.clear();
        field->repaintAfterEditing();
        ASSERT_EQ(layer.view0.marked.size(), 1);
        const QRectF marked = layer.view0.marked.front();
        const double side = std::max(drawn.width(), drawn.height());
        // A turned field marks a square on the longer side of its drawn bounds. With bounds of 100
        // by 80 that gives 100 by 100 and, with the margin, 112 by 110. Unturned, the same bounds
        // give 112 by 90.
        const QSizeF inner = rotation != 0 ? QSizeF(side, side) : drawn.size();
        // The added 12 and 10 are 6 on the left and right and 5 above and below, the same margin
        // by which the editor's frame surrounds the box.
        EXPECT_NEAR(marked.width(), inner.width() + 12, 1e-9) << rotation;
        EXPECT_NEAR(marked.height(), inner.height() + 10, 1e-9) << rotation;
        EXPECT_NEAR(marked.center().x(), drawn.center().x(), 1e-9);
        EXPECT_NEAR(marked.center().y(), drawn.center().y(), 1e-9);
    }
}

TEST_F(QVTextfieldEditingTest, FontSizesAreReadIntoTheirRange)
{
    const double infinity = std::numeric_limits<double>::infinity();
    // The size that a request for 0 falls back to. It is read here instead of written out as a
    // number.
    const double label = QVTextfield::labelFontOfSize(0).pointSizeF();
    struct Case {
        double stored;
        double read;
    };
    // Finite positive sizes are brought into the range from 0.5 to 10000. Zero, a negative size
    // and infinity are no usable sizes and give the label size, so infinity does not end up at
    // 10000 as 1e30 does.
    for (const Case c : {Case{1e30, 10000}, Case{0.01, 0.5}, Case{14, 14}, Case{0, label}, Case{-3, label},
                         Case{infinity, label}}) {
        EXPECT_EQ(QVTextfield::labelFontOfSize(c.stored).pointSizeF(), c.read) << c.stored;
        const QString family = QVTextfield::labelFontOfSize(12).family();
        // Fonts named in a stored format must follow the same limits as label fonts.
        EXPECT_EQ(FieldFormat::fontWithName(family, c.stored)->pointSizeF(), c.read) << c.stored;
    }
    // Scaling a group up again and again stops at the largest size.
    auto field = editedField(QStringLiteral("Grows"));
    canvas.endEditing();
    // Each round maps a square of 10 onto one of 1000, a factor of 100. Forty rounds would
    // multiply the size by 1e80, so the field has to stay at the limit however often it is scaled
    // again.
    for (int i = 0; i < 40; ++i)
        field->scaleObjectFromEnclosingRect(QRectF(0, 0, 10, 10), QRectF(0, 0, 1000, 1000));
    EXPECT_EQ(field->font()->pointSizeF(), 10000);
}

// A text area edits in the framed scrolling editor at 100 % and in a plain rich-text view at any
// other zoom; the plain one took the rulers' place, so the window sets its rulers up again. New
// text types in the font of new text (the window walk-through reads it back from the real
// editor); what was typed becomes the text.
TEST_F(QVTextfieldEditingTest, AnAreaEditsByZoomAndSetsTheRulersUpAfterAZoomedEdit)
{
    // Counts the requests to set up the rulers. The other members return empty values or do
    // nothing, just enough to make the class complete.
    class RulerWindow : public QVDocumentWindowSide
    {
    public:
        int rulers = 0;
        void setupRulers() override { ++rulers; }
        QRectF windowFrame() const override { return {}; }
        QVShapeView *mainView() const override { return nullptr; }
        QRectF mainViewBounds() const override { return {}; }
        QRectF documentVisibleRect() const override { return {}; }
        QList<Tab> tabs() const override { return {}; }
        int selectedTabIndex() const override { return -1; }
        void selectTabAtIndex(int) override {}
        std::optional<QByteArray> planPreviewDataWithQuality(double) const override { return {}; }
        std::optional<QByteArray> selectedTabPreviewDataWithQuality(double) const override { return {}; }
        void refreshAllViews() override {}
    };
    for (const double zoom : {1.0, 2.0}) {
        QVDocument document;
        RulerWindow window;
        document.setWindowSide(&window);
        auto area = std::make_shared<QVTextarea>();
        area->initWithDefaults();
        // Goes into the document's own layer and not the fixture's, so that the area can reach the
        // window through its document.
        document.currentLayer()->addObject(area);
        area->setLocation(QPointF(100, 100));
        area->setSize(QSizeF(5, 5));
        // Set before the editing starts, because the zoom decides which kind of editor is opened.
        canvas.zoomFactor = zoom;
        area->startEditingInQVView(&canvas, QPointF());
        ASSERT_TRUE(canvas.editor);
        EXPECT_EQ(canvas.editor->kind(),
                  zoom == 1 ? QVFieldEditor::ScrollingRichText : QVFieldEditor::RichTextView);
        EXPECT_EQ(area->size(), QSizeF(25, 20)) << "a click gets room to type";
        EXPECT_EQ(canvas.editor->font(), QVTextfield::defaultFont());
        canvas.type(QStringLiteral("Boom"));
        canvas.endEditing();
        EXPECT_EQ(area->text().string(), QStringLiteral("Boom"));
        // At zoom 1 the rulers are left alone. At zoom 2 they are set up exactly once, counted
        // over the whole edit from opening to end.
        EXPECT_EQ(window.rulers, zoom == 1 ? 0 : 1) << zoom;
        EXPECT_FALSE(area->isEditing());
        // The window was declared after the document and is destroyed first, so the document must
        // let go of it before the round ends.
        document.setWindowSide(nullptr);
    }
}
