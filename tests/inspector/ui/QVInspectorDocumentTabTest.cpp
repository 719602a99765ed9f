// Guards the inspector's Document tab: the size in whole printed pages (a remainder below
// 0.00001 is no page, "page" or "pages" beside the count), page counts typed again change
// nothing while Whole Pages resizes, the presets and their rotated forms, centring the origin,
// margins in the locale's unit with the fields marking a margin below the printer's limit, the
// resize mode that keeps the size on a margin change, rounding that neither redraws nor marks
// the document, the document information as one undo step, and ruler units with rescaling,
// whose Cancel changes nothing.
#include "InspectorTabFixture.h"
#include "InsetPrinter.h"

#include "document/QVDocumentInfo.h"
#include "document/QVDocumentWorldSpace.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace
{
// Swaps in a test printer and the US locale for each test and puts the former locale back
// afterwards. With both fixed, typed numbers are read as inches and page sizes come out in known
// points.
class QVInspectorDocumentTabTest : public InspectorTabFixture
{
protected:
    // Printer and locale go in before the base SetUp, so whatever it builds already sees them. The
    // zero margins set afterwards make each page count below a plain multiple of 612 or 792.
    void SetUp() override
    {
        PrinterInfo::setShared(&printer);
        savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        InspectorTabFixture::SetUp();
        // Letter without margins: a printable page of 612 × 792 points.
        document->setPageMarginsTop(0, 0, 0, 0);
        inspector.setCurrentTab(QVInspector::DocumentTab);
    }
    // Undoes SetUp in reverse. The shared printer is cleared last but still here, because it
    // points at a member that dies with the fixture.
    void TearDown() override
    {
        InspectorTabFixture::TearDown();
        QLocale::setDefault(savedLocale);
        PrinterInfo::setShared(nullptr);
    }
    QSizeF size() const { return document->world()->documentSize(); }
    // Looks for a label of that name first and falls back to a line edit, so one call serves both
    // the fields and the texts beside them.
    QString text(const char *name) const
    {
        if (auto *label = view.findChild<QLabel *>(QString::fromLatin1(name)))
            return label->text();
        return control<QLineEdit>(name)->text();
    }
    // Searches the top level and one level of submenus, where the rotated forms may sit, and
    // returns null when no item carries the tag. Tag 0 cannot be looked up reliably, since an
    // action without integer data also reads as 0.
    QAction *presetItem(int tag) const
    {
        QMenu *menu = control<QToolButton>("sizePresetMenu")->menu();
        for (QAction *item : menu->actions()) {
            if (item->menu())
                for (QAction *rotated : item->menu()->actions())
                    if (rotated->data().toInt() == tag)
                        return rotated;
            if (item->data().toInt() == tag)
                return item;
        }
        return nullptr;
    }

    InsetPrinter printer{18};
    QLocale savedLocale;
};

TEST_F(QVInspectorDocumentTabTest, PagesAreCountedWholeWithTheirLabel)
{
    struct Case {
        double width;
        const char *count;
        const char *label;
    } const cases[] = {
        {612, "1", "page"},
        {612 * 3 + 0.000001, "3", "pages"},
        {612 * 1.5, "2", "pages"},
    };
    // 1836.000001 points leave a sliver of about 0.000000002 page, which is dropped, so 3 is
    // shown. 918 points are 1.5 pages, and the half page counts as a whole one, giving 2. The
    // height stays at one page, so its label must stay singular.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        document->setDocumentSize(QSizeF(c.width, 792));
        inspector.setupWithDocument();
        EXPECT_EQ(text("widthpages"), c.count);
        EXPECT_EQ(text("widthpageslabel"), c.label);
        EXPECT_EQ(text("heightpageslabel"), "page");
    }
}

TEST_F(QVInspectorDocumentTabTest, SameCountsTypedAgainChangeNothingWholePagesResizes)
{
    // The mode is set outright so that the sizes below do not depend on what the user defaults
    // hold.
    UserDefaults::standard().setInteger(0, QStringLiteral("resize_doc_mode"));
    document->setDocumentSize(QSizeF(1000, 792));
    inspector.setupWithDocument();
    ASSERT_EQ(text("widthpages"), "2");
    // 1000 points are about 1.63 pages, shown as 2. Committing the same 2 must not snap the width
    // to 1224, nor leave anything to undo.
    type("widthpages", "2");
    EXPECT_EQ(size(), QSizeF(1000, 792));
    EXPECT_FALSE(document->undoManager()->canUndo());
    // The button does the rounding that retyping did not: 2 × 612 = 1224. The height is already
    // one page and stays.
    control<QPushButton>("wholePagesButton")->click();
    EXPECT_EQ(size(), QSizeF(1224, 792));
    // A count that differs does resize: 3 × 792 = 2376, with the width untouched.
    type("heightpages", "3");
    EXPECT_EQ(size(), QSizeF(1224, 2376));
    EXPECT_EQ(text("heightpages"), "3");
}

TEST_F(QVInspectorDocumentTabTest, PresetsAndTheirRotatedFormsAndCentringTheOrigin)
{
    UserDefaults::standard().setInteger(0, QStringLiteral("resize_doc_mode"));
    ASSERT_NE(presetItem(9), nullptr);
    presetItem(9)->trigger();
    EXPECT_EQ(size(), QSizeF(576, 792));
    // A negative tag is the rotated form of the preset with the same positive tag, so width and
    // height change places.
    presetItem(-9)->trigger();
    EXPECT_EQ(size(), QSizeF(792, 576));
    presetItem(3)->trigger();
    EXPECT_EQ(size(), QSizeF(1296, 1728));

    document->world()->setOrigin(QPointF(10, 20));
    QMenu *centre = control<QToolButton>("centerRulerMenu")->menu();
    for (QAction *item : centre->actions())
        if (item->data().toString() == "docOriginCenterHorizontal:")
            item->trigger();
    // Half of the 1296 point width is 648. The vertical origin keeps its 20, as only the
    // horizontal command was triggered.
    EXPECT_EQ(document->world()->origin(), QPointF(648, 20));
    EXPECT_EQ(text("originx"), document->world()->originXString());
}

TEST_F(QVInspectorDocumentTabTest, MarginsAreTypedInTheLocalesUnit)
{
    struct Case {
        QLocale locale;
        double points;
        const char *unit;
    } const cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), 28.35, "Centimeters"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 72, "Inches"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.unit);
        QLocale::setDefault(c.locale);
        // A new default locale does not reach the controls by itself here; the refill makes the
        // labels and fields take up its unit.
        inspector.setupWithDocument();
        EXPECT_EQ(text("topmarginlabel"), c.unit);
        type("topmargin", "1");
        // One centimetre is 28.3465 points, expected here rounded to 28.35; one inch is exactly
        // 72.
        EXPECT_DOUBLE_EQ(document->effectivePrintInfo().margins(QPageLayout::Point).top(), c.points);
        EXPECT_EQ(text("topmargin"), "1");
    }
}

TEST_F(QVInspectorDocumentTabTest, AMarginBelowThePrintersLimitIsMarked)
{
    // Pale red (1, 0.9, 0.9) or white, as painted.
    const auto background = [this] { return control<QLineEdit>("leftmargin")->palette().color(QPalette::Base); };
    const QColor paleRed = Color(1.0, 0.9, 0.9, 1.0).toQColor();
    inspector.setupWithDocument();
    // SetUp left the margin at 0, below the limit, so the field is marked before anything is
    // typed.
    EXPECT_EQ(background(), paleRed);
    // The printer's imageable x is 18 points: a quarter inch.
    type("leftmargin", "0.25");
    // A margin equal to the limit is allowed; only a smaller one is marked.
    EXPECT_EQ(background(), QColor(Qt::white));
    // 0.2 inch is 14.4 points, under the 18.
    type("leftmargin", "0.2");
    EXPECT_EQ(background(), paleRed);
}

TEST_F(QVInspectorDocumentTabTest, MarginAndRoundingChangesRedrawAndMarkOnlyAsTheModeSays)
{
    document->setDocumentSize(QSizeF(1224, 792));
    inspector.setupWithDocument();
    // Above mode 3 a margin change keeps the size, redraws and marks the document.
    control<QComboBox>("resizemodebutton")->setCurrentIndex(4);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test sends it
    // itself.
    Q_EMIT control<QComboBox>("resizemodebutton")->activated(4);
    EXPECT_EQ(QVInspector::modeForDocumentResize(), 4);
    // Clears marks left by the steps above, so the edited state checked below comes from the
    // margin alone.
    document->updateChangeCount(QVDocument::ChangeCleared);
    type("rightmargin", "1");
    EXPECT_EQ(size(), QSizeF(1224, 792));
    EXPECT_EQ(window.redraws, 1);
    EXPECT_TRUE(document->isDocumentEdited());

    // The rounding is neither drawn nor saved as a change.
    document->updateChangeCount(QVDocument::ChangeCleared);
    type("rounding", "2\"");
    EXPECT_DOUBLE_EQ(document->world()->rounding(), document->world()->floatWithUnitsObject(QStringLiteral("2\"")));
    // The redraw count is cumulative: still 1 means the rounding added none.
    EXPECT_EQ(window.redraws, 1);
    EXPECT_FALSE(document->isDocumentEdited());

    // Mode 0: the document keeps its page count on the smaller printable page.
    control<QComboBox>("resizemodebutton")->setCurrentIndex(0);
    Q_EMIT control<QComboBox>("resizemodebutton")->activated(0);
    type("leftmargin", "1");
    // The right margin typed earlier still applies, so a page is 612 − 72 − 72 = 468 points wide
    // and two make 936.
    EXPECT_EQ(size(), QSizeF(2 * std::floor(612 - 144), 792));
}

TEST_F(QVInspectorDocumentTabTest, DocumentInformationIsOneUndoStep)
{
    auto info = std::shared_ptr<QVDocumentInfo>(document->documentInfo()->copy());
    info->setVenue("Old Vic");
    document->setUndoableDocumentInfo(info);
    // Empties the undo stack of the preparation, so that a single undo must exhaust it at the end
    // of the test.
    document->undoManager()->removeAllActions();
    RunLoop::runUntilIdle();
    EXPECT_EQ(text("venuefield"), "Old Vic");
    type("venuefield", "The Globe");
    EXPECT_EQ(document->documentInfo()->venue(), "The Globe");
    undo();
    EXPECT_EQ(document->documentInfo()->venue(), "Old Vic");
    // The field follows the undone information.
    EXPECT_EQ(text("venuefield"), "Old Vic");
    EXPECT_FALSE(document->undoManager()->canUndo());
}

TEST_F(QVInspectorDocumentTabTest, RescalingUnitsAsksAndCancelKeepsEverything)
{
    QVDocumentWorldSpace &world = *document->world();
    world.setRulerUnits(QVDocumentWorldSpace::kScaleFeet);
    world.setOrigin(QPointF(100, 100));
    world.setRounding(3);
    auto shape = addShape();
    inspector.setupWithDocument();
    auto *units = control<QComboBox>("rulerunits");
    EXPECT_EQ(units->currentText(), QVDocumentWorldSpace::kScaleFeet);
    control<QCheckBox>("resizeonrescale")->setChecked(true);

    // The answer is queued beforehand because the alert is raised and answered while activated is
    // being handled.
    dialogs.answerAlert(0); // Cancel
    units->setCurrentIndex(units->findText(QVDocumentWorldSpace::kScaleMeters));
    Q_EMIT units->activated(units->currentIndex());
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts().first().messageText, "This Action is Not Undoable");
    EXPECT_EQ(world.rulerUnits(), QVDocumentWorldSpace::kScaleFeet);
    EXPECT_EQ(world.origin(), QPointF(100, 100));
    EXPECT_EQ(shape->location(), QPointF(10, 10));
    // The box had already moved to metres, so the cancelled change must also set it back.
    EXPECT_EQ(units->currentText(), QVDocumentWorldSpace::kScaleFeet);

    dialogs.answerAlert(1); // OK
    units->setCurrentIndex(units->findText(QVDocumentWorldSpace::kScaleMeters));
    Q_EMIT units->activated(units->currentIndex());
    EXPECT_EQ(world.rulerUnits(), QVDocumentWorldSpace::kScaleMeters);
    // The earlier rounding of 3 is not carried over; the new unit's initial value replaces it.
    EXPECT_DOUBLE_EQ(world.rounding(), world.initialRounding());
    EXPECT_NE(world.origin(), QPointF(100, 100));
}

} // namespace
