// Guards what information labels do on the plan canvas: pasted labels take the document's look
// for their key (font, frame, colour), a label that already looks so only rebuilds its frame,
// "st_color" colours every label of the key only with automatic label colours on (one undo
// step), a framed label repaints its frame, dragging moves a lone label, a label with its owner
// once, a locked label not at all, and ending an in-place edit sets the owner's value and the
// key's font as one step.
#include "CanvasFakes.h"
#include "SelectionManagerFixture.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "document/QVDocumentWorldSpace.h"
#include "foundation/ZQGraphicUtilities.h"
#include "platform/Geometry.h"
#include "platform/UserDefaults.h"
#include "shapes/QVFieldEditor.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"
#include "text/QVTextShapeClasses.h"

#include <QMimeData>

#include <algorithm>

namespace
{

// Builds instruments and pipes with labels on a plan canvas, acts on them through the selection,
// the document or the mouse, and reads back fonts, frames, colours, positions and repainted
// rectangles. The first label of a key in the layer sets the look for the others, so a test makes
// and styles that one before it pastes or checks a second. Tests that loop empty the layer in each
// round for the same reason. Where undo is checked, settle() comes first, so that only the action
// under test is in the history.
const QString Chan = QStringLiteral("chan");
const Color Red(1, 0, 0);

// Differs from the plain label font of that size only in being bold. Each call returns a font of
// its own, so a match in a test is one of value.
QFont boldOf(double points)
{
    QFont font = QVTextfield::labelFontOfSize(points);
    font.setBold(true);
    return font;
}

// Joins the selection manager's set-up with the parts of a canvas, whose surface records the
// rectangles marked for repainting.
class QVInfoTextFieldLookTest : public SelectionManagerFixture<>, protected CanvasParts
{
protected:
    void SetUp() override
    {
        SelectionManagerFixture::SetUp();
        registerTextShapeClasses();
        showCanvasOf(*document);
        settle();
    }
    // Undoes the set-up in reverse: the canvas is closed before the base takes down what it shows.
    void TearDown() override
    {
        closeCanvasOf(*document);
        SelectionManagerFixture::TearDown();
    }

    using Label = std::shared_ptr<QVInfoTextField>;
    // An instrument at the point showing its channel in a label.
    std::shared_ptr<QVLight> labelled(const QPointF &at, const char *channel, Label &label)
    {
        // The label exists only after addInfoTextFieldForKey(), so it is fetched last. Callers may
        // drop the returned instrument, as the layer holds it too.
        auto light = newLight("S26");
        light->setLocation(at);
        light->setInfo(QString::fromLatin1(channel), Chan);
        light->addInfoTextFieldForKey(Chan);
        label = light->infoTextFields()->labelForKey(Chan);
        return light;
    }
    // The plot's first channel label: 12-point bold, circled, red.
    Label styledFirstLabel()
    {
        Label label;
        labelled(QPointF(100, 100), "1", label);
        label->setFont(boldOf(12));
        label->setFieldStyle(QVInfoTextField::Circle);
        label->setStrokeColor(Red);
        return label;
    }
    // Copies the object alone and pastes it: the copy's label of the key.
    Label pastedLabelOf(const std::shared_ptr<QVShape> &object, const QString &key)
    {
        // Clears the selection first, so that the copied data holds this object alone.
        selection().deselectAllSendChange(false);
        selection().selectObject(object);
        const std::unique_ptr<QMimeData> data(selection().copyDataForSelection());
        selection().paste(data.get());
        auto *pasted = dynamic_cast<QVInfoLabelsOwnerRole *>(layer()->objects().last().get());
        // The paste puts its copy last in the layer. If the source is still last, nothing was
        // pasted, and the null returned makes the caller's ASSERT fail.
        if (!pasted || layer()->objects().last() == object)
            return nullptr;
        QList<std::shared_ptr<QVShape>> labels;
        pasted->addInfoFieldForKey(key, labels);
        return labels.isEmpty() ? nullptr : std::dynamic_pointer_cast<QVInfoTextField>(labels.first());
    }
    // The setting lives in the standard user defaults, not in the document, so a test that depends
    // on it sets it in each round.
    void autoColours(bool on) { UserDefaults::standard().setBool(on, QStringLiteral("auto_info_field_color")); }
    QVView &canvas() { return *view; }
};

TEST_F(QVInfoTextFieldLookTest, APastedInstrumentsLabelTakesTheLookOfTheFirstLabelOfItsKey)
{
    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "automatic label colours" : "own label colours");
        autoColours(automatic);
        // Without this the first label of the earlier round would still be the first of its key.
        layer()->setObjects({});
        const Label first = styledFirstLabel();
        Label plain;
        auto source = labelled(QPointF(300, 100), "2", plain);
        // Plain until the first label's look was set: another key's look, as from another plot.
        plain->setFont(QVTextfield::labelFontOfSize(9));
        plain->setFieldStyle(QVInfoTextField::NoFrame);
        plain->setStrokeColor(Color::blackColor());

        // The source label is 9 points, unframed and black, so bold 12, a circle and red on the
        // copy can only come from the first label.
        const Label label = pastedLabelOf(source, Chan);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->font(), boldOf(12));
        EXPECT_EQ(label->fieldStyle(), QVInfoTextField::Circle);
        EXPECT_EQ(label->strokeColor(), Red);
        ASSERT_TRUE(label->stylePath());
        EXPECT_NEAR(label->stylePath()->bounds().width(), 16, 1e-6);
    }
}

TEST_F(QVInfoTextFieldLookTest, ALabelThatLooksLikeTheFirstOnlyRebuildsItsFrame)
{
    styledFirstLabel();
    Label twin;
    auto light = labelled(QPointF(300, 100), "2", twin);
    // The same look in objects of its own.
    twin->setFont(boldOf(12));
    twin->setFieldStyle(QVInfoTextField::Circle);
    twin->setStrokeColor(Red);
    // Changes the size of frames after the twin's was made, so that a rebuilt frame can be told
    // from the old one.
    document->world()->setHexcircleSize(12);
    settle();
    const QRectF box = twin->bounds();

    light->checkFontAndFieldStyles();

    EXPECT_FALSE(undo()->canUndo()) << "nothing of the look was set again";
    EXPECT_EQ(twin->bounds(), box);
    ASSERT_TRUE(twin->stylePath());
    // The circle measures 24, twice the 12 set above, where the other tests find 16 with the size
    // left alone.
    EXPECT_NEAR(twin->stylePath()->bounds().width(), 24, 1e-6);
}

TEST_F(QVInfoTextFieldLookTest, APastedPositionsNameLabelTakesTheFirstNameLabelsFont)
{
    auto first = newPosition(QStringLiteral("FOH"), QPointF(0, 300), QPointF(400, 300));
    first->addInfoTextFieldForKey(QVPosition::NameKey);
    auto firstLabel = first->infoTextFields()->labelForKey(QVPosition::NameKey);
    ASSERT_TRUE(firstLabel);
    firstLabel->setFont(boldOf(14));
    auto other = newPosition(QStringLiteral("LX1"), QPointF(0, 500), QPointF(400, 500));
    other->addInfoTextFieldForKey(QVPosition::NameKey);
    other->infoTextFields()->labelForKey(QVPosition::NameKey)->setFont(QVTextfield::labelFontOfSize(8));

    // The source is at 8 points and not bold, so bold 14 shows that the copy took the first name
    // label's font.
    const Label label = pastedLabelOf(other, QVPosition::NameKey);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->font(), boldOf(14));
}

TEST_F(QVInfoTextFieldLookTest, SetStrokeColoursTheKeysLabelsOnlyWithAutomaticColoursAsOneStep)
{
    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "automatic label colours" : "own label colours");
        autoColours(automatic);
        layer()->setObjects({});
        Label a, b, c;
        labelled(QPointF(100, 100), "1", a);
        labelled(QPointF(200, 100), "2", b);
        labelled(QPointF(300, 100), "3", c);
        settle();
        selection().deselectAllSendChange(false);
        // Only the middle label is selected, so a change on the first or the third comes through
        // the shared key.
        selection().selectObject(b);
        surface.repainted.clear();
        document->setStrokeColor(Red);
        RunLoop::runUntilIdle();
        // True when a single recorded rectangle covers the whole label.
        const auto repainted = [this](const Label &label) {
            return std::any_of(surface.repainted.cbegin(), surface.repainted.cend(),
                               [&](const QRectF &rect) { return containsRect(rect, label->bounds()); });
        };
        EXPECT_EQ(repainted(a), automatic) << "another label of the key is drawn again";

        const Color black = Color::blackColor();
        EXPECT_EQ(b->strokeColor(), Red);
        EXPECT_EQ(a->strokeColor(), automatic ? Red : black);
        EXPECT_EQ(c->strokeColor(), automatic ? Red : black);
        // One undo has to turn all the labels black again; with own colours only the selected one
        // had changed.
        undo()->undo();
        for (const Label &label : {a, b, c})
            EXPECT_EQ(label->strokeColor(), black);
    }
}

TEST_F(QVInfoTextFieldLookTest, AFramedLabelRepaintsItsFrameGrownByThree)
{
    Label label;
    labelled(QPointF(100, 100), "1", label);
    label->setFieldStyle(QVInfoTextField::Circle);
    ASSERT_TRUE(label->stylePath());
    const QRectF frame = label->stylePath()->bounds();
    ASSERT_NEAR(frame.width(), 16, 1e-6);
    // Forgets what the set-up repainted, so that only the call below is measured.
    surface.repainted.clear();

    label->repaint();

    QRectF marked;
    for (const QRectF &rect : surface.repainted)
        marked = unionRect(marked, rect);
    // The negative inset grows the frame by 3 on each side: the circle 16 wide needs a marked area
    // at least 22 wide. The rectangles are joined first, since the area may be marked in pieces.
    EXPECT_TRUE(containsRect(marked, insetRect(frame, -3, -3)));
    EXPECT_TRUE(containsRect(marked, label->drawBounds()));
}

TEST_F(QVInfoTextFieldLookTest, DraggingALabelMovesItAloneWithItsOwnerOnceAndNotWhenLocked)
{
    // Each row gives the expected movement for a drag of 10 to the right.
    struct Case {
        const char *name;
        bool ownerSelected;
        bool locked;
        QPointF labelMoves;
        QPointF ownerMoves;
    } const cases[] = {
        {"selected alone", false, false, {10, 0}, {0, 0}},
        {"with its owner", true, false, {10, 0}, {10, 0}},
        {"locked", false, true, {0, 0}, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        layer()->setObjects({});
        Label label;
        auto light = labelled(QPointF(100, 100), "1", label);
        settle();
        selection().deselectAllSendChange(false);
        selection().selectObject(label);
        if (c.ownerSelected)
            selection().selectObject(light);
        // Locked after it was selected, so the locked row differs from the first in the lock
        // alone.
        label->setLocked(c.locked);
        const QPointF labelAt = label->location(), ownerAt = light->location();
        const QPointF grab = centerOfRect(label->bounds());

        // The drag starts on the label in each row. With its owner selected too, the label would
        // move 20 if it were carried once by itself and once by the instrument.
        label->mouseDown(grab, &canvas());
        label->mouseDragged(grab + QPointF(10, 0), false, &canvas());

        EXPECT_EQ(label->location() - labelAt, c.labelMoves);
        EXPECT_EQ(light->location() - ownerAt, c.ownerMoves);
    }
}

TEST_F(QVInfoTextFieldLookTest, EndingAnEditSetsTheOwnersValueAndTheKeysFontAsOneStep)
{
    Label label, other;
    auto light = labelled(QPointF(100, 100), "1", label);
    // A second label of the key, never edited, shows whether the font reaches beyond the label
    // being typed in.
    labelled(QPointF(300, 100), "2", other);
    settle();

    canvas().startEditingField(label.get(), centerOfRect(label->bounds()));
    QVFieldEditor *editor = canvas().fieldEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("1")) << "the editor opens on the owner's value";
    editor->setText(QStringLiteral("12"));
    // Setting the text from code is followed by the report that typing would give.
    editor->textDidChange();
    EXPECT_EQ(light->infoForKey(Chan), QStringLiteral("1")) << "typing alone changes nothing yet";
    // Changes a copy of the editor's font in its size alone, then hands it back.
    QFont fourteen = editor->font();
    fourteen.setPointSizeF(14);
    editor->setFont(fourteen);
    canvas().endEditing();
    RunLoop::runUntilIdle();

    EXPECT_EQ(light->infoForKey(Chan), QStringLiteral("12"));
    EXPECT_EQ(label->text(), QStringLiteral("12"));
    for (const Label &each : {label, other})
        EXPECT_EQ(each->font()->pointSizeF(), 14);
    EXPECT_FALSE(canvas().fieldEditor() && label->isEditing());

    // A single undo takes back both the value and the font, which shows that they were registered
    // together.
    undo()->undo();
    EXPECT_EQ(light->infoForKey(Chan), QStringLiteral("1"));
    EXPECT_NE(other->font()->pointSizeF(), 14);
}

} // namespace
