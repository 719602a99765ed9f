// Guards the selection's label and focus commands: selecting labels by key (and undoing back to
// their owners), the instruments of selected positions joining the selection, the focus
// clipboard pasted as offsets and as stepped distances with the clipboard left as copied, and
// fonts and underline fanned out over text fields.
#include "../instruments/InstrumentFixture.h"
#include "NotificationRecorder.h"
#include "SelectionManagerFixture.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVSelectionViewHost.h"
#include "document/QVSectionLayer.h"
#include "document/QVDocumentWorldSpace.h"
#include "foundation/QVPoint3d.h"
#include "database/QVDefaultInfoFields.h"
#include "instruments/QVFocusInfo.h"
#include "inspector/QVInspector.h"
#include "platform/FontManager.h"
#include "platform/NotificationCenter.h"
#include "text/QVTextfield.h"

#include <stdexcept>

namespace
{

// The selection manager asks its host view what kind of view it works for and tells it about solo
// display; this host gives fixed answers that the tests can change. Most tests below start from
// three instruments with a channel label, run one command, and compare the selected objects as a
// set. Announcements arrive through the event loop, so a test drains them before the command and
// counts them after it. The focus clipboard is one shared object, which the tests also read and
// write directly.
class PlanHost : public QVSelectionViewHost
{
public:
    // Null makes the host a plan view and any layer makes it a section view, so a test switches
    // between them by assigning this pointer.
    QVShapeSectionLayer *section = nullptr;
    bool solo = false;
    // Keeps the last value it was given, so a test lowers solo before a command and reads it
    // afterwards.
    void setSoloSelection(bool on) override { solo = on; }
    QList<std::shared_ptr<QVShape>> selectableObjects() const override { return {}; }
    QVLayer *currentLayer() const override { return nullptr; }
    bool isSectionView() const override { return section != nullptr; }
};

// An object whose focus paste fails.
class FailingFocus : public QVShape, public QVFocusRole
{
public:
    void copyFocusInfoTo(QVariantMap &) const override {}
    // This is the one focus method that fails; the other two do nothing, so an exception in the
    // test can be traced to the pasting of a focus.
    void setFocusInfoWith(const QVariantMap &) override { throw std::runtime_error("no focus here"); }
    void setFocusDeltaWith(const QVariantMap &, int) override {}
};

// The instruments stand at x 100, 300 and 500 with y 100, and carry the channels 1, 2 and 3. Each
// shows its channel in a label, so there are exactly three labels of that key in the plot.
class QVSelectionManagerLabelsTest : public SelectionManagerFixture<>
{
protected:
    void SetUp() override
    {
        SelectionManagerFixture::SetUp();
        QVFocusInfo::initSharedFocusInfo();
        selection().setCurrentView(&host);
        for (int i = 0; i < 3; ++i) {
            auto light = newLight("S26");
            light->setLocation(QPointF(100 + 200 * i, 100));
            light->setInfo(QString::number(i + 1), chan);
            light->addInfoTextFieldForKey(chan);
            lights.append(light);
        }
        settle();
    }

    std::shared_ptr<QVShape> label(QVLight &light) { return light.fields()->fieldForKey(chan); }
    // Comparing raw pointers in a set leaves the selection order out of the checks.
    QSet<QVShape *> members()
    {
        QSet<QVShape *> set;
        for (const auto &object : selection().selection())
            set.insert(object.get());
        return set;
    }
    // The announcements the event loop delivers now.
    int announced()
    {
        // Clearing first means the result covers just what this run of the event loop delivers.
        // Called without using its result, the method serves to drain notifications still waiting
        // from the set-up of a test.
        changes.objects.clear();
        RunLoop::runUntilIdle();
        return int(changes.count());
    }

    const QString chan = QStringLiteral("chan");
    PlanHost host;
    QList<std::shared_ptr<QVLight>> lights;
    NotificationRecorder changes{QVDocumentSelection::SelectionChangeNotification};
};

} // namespace

TEST_F(QVSelectionManagerLabelsTest, LabelsOfAKeyBecomeTheSelection)
{
    for (const auto &light : lights)
        ASSERT_TRUE(label(*light)) << "every instrument shows its channel";

    // The selected instruments' labels only; undo brings back the instruments.
    selection().selectArray({lights[0], lights[1]});
    settle();
    selection().selectInfoFieldsForKey(chan);
    // The third instrument was not selected, so its label must be missing here although it has the
    // same key.
    EXPECT_EQ(members(), (QSet<QVShape *>{label(*lights[0]).get(), label(*lights[1]).get()}));
    EXPECT_EQ(announced(), 1);
    // Replacing the selection by labels is itself undoable, and one undo is enough to bring both
    // instruments back.
    undo()->undo();
    EXPECT_EQ(members(), (QSet<QVShape *>{lights[0].get(), lights[1].get()}));

    // Every label of the key in the plot, also from an empty selection.
    selection().resetSelection();
    selection().selectAllInfoFieldsForKey(chan);
    EXPECT_EQ(members().size(), 3);

    // One label selected in the plan: all labels of its key; in a section view nothing happens.
    for (const bool inSection : {true, false}) {
        host.section = inSection ? document->layerManager()->frontSectionLayer() : nullptr;
        // Both rounds start from one label, so a count of 1 means the command left the selection
        // alone, and 3 means it took the whole key.
        selection().setSelection({label(*lights[2])});
        selection().selectSimilarInfoFields();
        EXPECT_EQ(members().size(), inSection ? 1 : 3) << inSection;
    }
}

TEST_F(QVSelectionManagerLabelsTest, SelectingAPositionsInstrumentsKeepsThePosition)
{
    auto position = newPosition(QStringLiteral("1E"), QPointF(0, 300), QPointF(400, 300));
    auto a = lightOn(position.get(), QPointF(100, 300));
    auto b = lightOn(position.get(), QPointF(300, 300));
    settle();
    selection().selectObject(position);
    selection().selectEntirePositions();
    // The fixture's three instruments are not on this position and must stay out of the selection.
    EXPECT_EQ(members(), (QSet<QVShape *>{position.get(), a.get(), b.get()}));
    EXPECT_EQ(announced(), 1);
}

TEST_F(QVSelectionManagerLabelsTest, FocusPastesAsMirroredOffsetsAndSteppedDistances)
{
    QVFocusInfo &clipboard = *QVFocusInfo::sharedFocusInfo();
    document->world()->setRulerUnits(QVDocumentWorldSpace::kScaleFeet);
    auto box = std::make_shared<QVShape>();
    box->init();
    layer()->addObject(box);

    // A rectangle first: nothing is copied, nothing pasted, nothing announced.
    lights[0]->setFocusPoint3d(QVPoint3d(100, 500, 0));
    // The box comes first and has no focus to give, so the copy takes nothing even though an
    // instrument with a focus follows it.
    selection().selectArray({box, lights[0]});
    announced();
    selection().copyFocusInfo();
    EXPECT_TRUE(clipboard.focusX().isNull());
    selection().setSelection({box});
    // The change of selection announces too; draining it here lets the zero below speak for the
    // two pastes alone.
    announced();
    selection().pasteFocusInfo();
    selection().pasteFocusDelta(0);
    EXPECT_EQ(announced(), 0);

    // Mode 3 mirrors x and y of the copied offset; z stays.
    clipboard.setDeltaX(10);
    clipboard.setDeltaY(20);
    clipboard.setDeltaZ(5);
    selection().setSelection({lights[1], lights[2]});
    selection().pasteFocusDelta(3);
    for (const auto &light : {lights[1], lights[2]}) {
        // The offset is measured from where the beam starts, not from the old focus. With a beam
        // starting at (300, 100, 0), the offset (10, 20, 5) gives a focus of (290, 80, 5).
        const QVPoint3d expected = light->locationForBeam3d();
        const QVPoint3d focus = light->focusForBeam3d();
        EXPECT_NEAR(focus.x(), expected.x() - 10, 1e-3);
        EXPECT_NEAR(focus.y(), expected.y() - 20, 1e-3);
        EXPECT_NEAR(focus.z(), expected.z() + 5, 1e-3);
    }
    EXPECT_EQ(announced(), 1);

    // Each selected object, instrument or not, moves the pasted focus one more step; the same
    // in a plot measured in feet and in one measured in inches.
    QVInspector::setDistance(24);
    QVInspector::setDirection(90);
    for (const QString &units : {QVDocumentWorldSpace::kScaleFeet, QStringLiteral("Inches")}) {
        document->world()->setRulerUnits(units);
        // The paste at the end of a round moves this focus as well, so it is put back to 100
        // before the next copy.
        lights[0]->setFocusPoint3d(QVPoint3d(100, 500, 0));
        selection().setSelection({lights[0]});
        selection().copyFocusInfo();
        const QString copiedX = clipboard.focusX(), copiedY = clipboard.focusY();
        // A null text would make the comparisons after the paste hold for an empty clipboard, so
        // the copy has to have worked.
        ASSERT_FALSE(copiedX.isNull());
        // The box uses up a step although it has no focus. From x 100 the steps of 24 give 124 for
        // the first light, 148 for the box, 172 and 196 for the others, hence the differences of
        // 48 and 72 checked below.
        selection().setSelection({lights[0], box, lights[1], lights[2]});
        announced();
        selection().pasteFocusWithOffset();
        // The clipboard holds texts, written to the quarter inch of scale (1 point) or to the
        // hundredth of an inch (0.72 points), and each step reads the last one back.
        const double first = lights[0]->focusForBeam3d().x();
        EXPECT_NEAR(first, 100 + 24, 1) << units.toStdString();
        EXPECT_NEAR(lights[1]->focusForBeam3d().x() - first, 48, 1) << units.toStdString();
        EXPECT_NEAR(lights[2]->focusForBeam3d().x() - first, 72, 1.5) << units.toStdString();
        EXPECT_NEAR(lights[2]->focusForBeam3d().y(), 500, 1) << units.toStdString();
        // Stepping works through the clipboard itself, so the copied texts must be put back once
        // the last object is done.
        EXPECT_EQ(clipboard.focusX(), copiedX);
        EXPECT_EQ(clipboard.focusY(), copiedY);
        EXPECT_EQ(announced(), 1);
    }
}

TEST_F(QVSelectionManagerLabelsTest, AFailedPasteWithOffsetLeavesTheClipboardAsCopied)
{
    QVFocusInfo &clipboard = *QVFocusInfo::sharedFocusInfo();
    QVInspector::setDistance(24);
    QVInspector::setDirection(90);
    lights[0]->setFocusPoint3d(QVPoint3d(100, 500, 0));
    selection().setSelection({lights[0]});
    selection().copyFocusInfo();
    // The whole map is kept, so the comparison at the end covers every entry the clipboard writes
    // out and not just x and y.
    const QVariantMap copied = clipboard.toMap();
    auto failing = std::make_shared<FailingFocus>();
    failing->init();
    layer()->addObject(failing);
    // The failing object stands between two instruments, so a step has already been taken when the
    // exception comes and the clipboard must be put back on that path too.
    selection().setSelection({lights[1], failing, lights[2]});
    // The exception has to reach the caller; restoring the clipboard must not swallow it.
    EXPECT_THROW(selection().pasteFocusWithOffset(), std::runtime_error);
    EXPECT_EQ(clipboard.toMap(), copied);
}

TEST_F(QVSelectionManagerLabelsTest, FontChangesKeepEachFamilyAndUndoAsOneStep)
{
    QList<std::shared_ptr<QVTextfield>> fields;
    for (const char *family : {"DejaVu Sans", "DejaVu Serif"}) {
        auto field = std::make_shared<QVTextfield>();
        field->initForAlgorithm();
        field->setText(QStringLiteral("Stage left"));
        QFont font(QString::fromLatin1(family));
        font.setPointSizeF(12);
        field->setFont(font);
        layer()->addObject(field);
        fields.append(field);
    }
    // The instrument is no text field and is there to show that the font command can meet such an
    // object and still change the two fields.
    selection().selectArray({fields[0], fields[1], lights[0]});
    settle();
    FontManager &fonts = FontManager::sharedFontManager();
    EXPECT_TRUE(fonts.isMultiple()) << "the two families differ";

    // The conversion touches the size alone and is applied to each field's own font, which is how
    // 12 becomes 30 while the two families stay different.
    fonts.setConversion(FontManager::toPointSize(30));
    selection().changeFont(fonts);
    EXPECT_EQ(fields[0]->font()->family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(fields[1]->font()->family(), QStringLiteral("DejaVu Serif"));
    for (const auto &field : fields)
        EXPECT_EQ(field->font()->pointSizeF(), 30);
    EXPECT_EQ(announced(), 1);
    undo()->undo();
    for (const auto &field : fields)
        EXPECT_EQ(field->font()->pointSizeF(), 12);
    EXPECT_FALSE(undo()->canUndo()) << "one step";
    // Undoing is a visible change as well and is announced once, not once per field.
    EXPECT_EQ(announced(), 1);

    // Underline toggles on text fields only and leaves nothing to undo.
    selection().toggleUnderline();
    RunLoop::runUntilIdle();
    for (const auto &field : fields)
        EXPECT_EQ(field->attributes()->value(QVTextfield::kUnderlineStyleAttribute).toInt(), 1);
    EXPECT_FALSE(undo()->canUndo());
}

TEST_F(QVSelectionManagerLabelsTest, SelectingTheOwnerOfADeviceAddsItQuietlyInSolo)
{
    struct Case {
        QString owner;
        // The first owner matches no instrument and the second is the id of the first light. The
        // unresolved case runs first, so it cannot profit from a connection made by the other.
        bool resolves;
    } const cases[] = {{QStringLiteral("no such light"), false}, {lights[0]->uuidString(), true}};
    for (const Case &c : cases) {
        lights[1]->setInfo(c.owner, QVLightRole::OwnerKey);
        // The info entry holds an id as text; the pointer that owner() returns is checked after
        // this call has looked the id up.
        lights[1]->connectOwner();
        ASSERT_EQ(lights[1]->owner() == lights[0].get(), c.resolves);
        selection().setSelection({lights[1]});
        announced();
        host.solo = false;
        selection().selectOwner();
        // Two members are the device and its owner; one means the device stayed selected alone
        // because there was no owner to add.
        EXPECT_EQ(members().size(), c.resolves ? 2 : 1);
        EXPECT_EQ(selection().objectIsSelected(lights[0].get()), c.resolves);
        EXPECT_EQ(host.solo, c.resolves);
        EXPECT_EQ(announced(), 0) << "nothing is posted";
    }
}

TEST_F(QVSelectionManagerLabelsTest, OneInstrumentsLabelsBecomeTheDefaultsAndAnythingElseClearsThem)
{
    QVDefaultInfoFields &defaults = *document->defaultInfoFields();
    selection().setSelection({lights[0]});
    selection().copyDefaultVisibleInfoFields();
    EXPECT_EQ(defaults.fields(), lights[0]->fields()->allFieldKeys());
    // Without this check, the comparison above would also hold if both lists were empty.
    EXPECT_TRUE(defaults.fields().contains(chan));

    for (const QVShapeList &chosen : {QVShapeList{lights[0], lights[1]}, QVShapeList{}}) {
        selection().setSelection({lights[0]});
        // The defaults are filled again in each round, since clearing can be seen only if there
        // was something to clear.
        selection().copyDefaultVisibleInfoFields();
        ASSERT_TRUE(defaults.hasDefaults());
        selection().setSelection(chosen);
        selection().copyDefaultVisibleInfoFields();
        EXPECT_FALSE(defaults.hasDefaults()) << chosen.size();
    }
}
