// Guards of the tool palette's widgets: a click on a cell chooses its tool and a double click
// locks it, the checked cell showing the one-shot or locked image; the mode controls toggle the
// 3-D and distance modes; the layer pop-up follows its own document's layers only and chooses
// the current layer; the readouts show the state's texts. Pictures of each state go to
// screenshots/.
#include <gtest/gtest.h>

#include "app/ui/QVToolsPalette.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/ui/QVLayerPopUpButton.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"

#include "Screenshot.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace
{

struct PaletteFixture {
    std::shared_ptr<QVDocument> document = std::make_shared<QVDocument>();
    QMainWindow window;
    QVToolsPalette *palette = new QVToolsPalette;

    PaletteFixture()
    {
        window.addToolBar(palette);
        palette->setDocument(document.get());
        window.resize(palette->sizeHint());
    }
    QToolButton *cell(int column) const { return palette->cellButton(column); }
    // The pop-up follows layer changes when the event loop is idle.
    QStringList layerTitles() const
    {
        RunLoop::runUntilIdle();
        QStringList titles;
        for (int i = 0; i < palette->layerPopUp()->count(); ++i)
            titles << palette->layerPopUp()->itemText(i);
        return titles;
    }
};

QImage iconImage(const QToolButton *button, QIcon::State state)
{
    return button->icon()
        .pixmap(QSize(48, 48), QIcon::Normal, state)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

// The shipped image as a pixmap shows it. A pixmap is premultiplied, and the round trip's
// rounding depends on the Qt build and the processor, so the original image's pixels are no
// measure of which image a cell shows.
QImage shipped(QVToolsPalette &palette, const QString &name)
{
    const QImage image = palette.tools().imageNamed(name);
    EXPECT_FALSE(image.isNull()) << name.toStdString() << " is not shipped";
    return QPixmap::fromImage(image).toImage().convertToFormat(QImage::Format_ARGB32);
}

void doubleClick(QWidget *widget)
{
    // As a display server delivers it: a click, then the second press as a double click.
    QTest::mouseClick(widget, Qt::LeftButton);
    QTest::mouseDClick(widget, Qt::LeftButton);
    QTest::mouseRelease(widget, Qt::LeftButton);
}

} // namespace

TEST(QVToolsPaletteTest, CellsChooseOneShotOrLockedTools)
{
    PaletteFixture f;
    int toolChanges = 0;
    NotificationCenter::defaultCenter().addObserverForName(QVToolPalette::ToolChangeNotification,
                                                           f.palette->tools().notificationObject(),
                                                           [&](const Notification &) { ++toolChanges; });
    EXPECT_EQ(f.palette->toolsMatrix()->buttons().size(), 8);
    EXPECT_TRUE(f.cell(0)->isChecked());
    EXPECT_EQ(f.cell(3)->toolTip(), "Oval");
    saveScreenshot(f.window, QStringLiteral("tools-palette-arrow"));

    QTest::mouseClick(f.cell(QVToolPalette::OvalTool), Qt::LeftButton);
    EXPECT_EQ(f.palette->tools().tool(), 3);
    EXPECT_TRUE(f.palette->tools().selectAfterDrawing());
    EXPECT_TRUE(f.cell(3)->isChecked());
    EXPECT_FALSE(f.cell(0)->isChecked());
    EXPECT_EQ(toolChanges, 1);
    EXPECT_EQ(f.palette->tools().cell(3).image, "oval48");
    EXPECT_EQ(f.palette->tools().cell(3).alternateImage, "oval48_alt");
    EXPECT_EQ(iconImage(f.cell(3), QIcon::On), shipped(*f.palette, "oval48_alt"));
    EXPECT_EQ(iconImage(f.cell(3), QIcon::Off), shipped(*f.palette, "oval48"));
    saveScreenshot(f.window, QStringLiteral("tools-palette-oval-one-shot"));

    // An oval drawn: the palette shows the arrow again.
    EXPECT_FALSE(f.palette->tools().shouldDeselectAfterMouseUp());
    EXPECT_TRUE(f.cell(0)->isChecked());

    doubleClick(f.cell(QVToolPalette::OvalTool));
    EXPECT_EQ(f.palette->tools().tool(), 3);
    EXPECT_FALSE(f.palette->tools().selectAfterDrawing());
    EXPECT_TRUE(f.cell(3)->isChecked());
    EXPECT_EQ(f.palette->tools().cell(3).alternateImage, "oval48_lock");
    EXPECT_EQ(iconImage(f.cell(3), QIcon::On), shipped(*f.palette, "oval48_lock"));
    EXPECT_TRUE(f.palette->tools().shouldDeselectAfterMouseUp());
    saveScreenshot(f.window, QStringLiteral("tools-palette-oval-locked"));

    // A key chooses a cell without a notification.
    toolChanges = 0;
    f.palette->tools().setToolAtIndex(QVToolPalette::PositionTool);
    EXPECT_TRUE(f.cell(4)->isChecked());
    EXPECT_EQ(toolChanges, 0);
}

TEST(QVToolsPaletteTest, ModeControlsAndTextModes)
{
    PaletteFixture f, other;
    QTest::mouseClick(f.palette->tool3DModeButton(), Qt::LeftButton);
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QVTools::Tools3DModeKey));
    for (PaletteFixture *p : {&f, &other}) {
        EXPECT_EQ(p->cell(QVToolPalette::RectangleTool)->toolTip(), "3D Rectangle");
        EXPECT_EQ(p->cell(QVToolPalette::LineTool)->toolTip(), "3D Line");
        EXPECT_TRUE(p->palette->tool3DModeButton()->isChecked());
        EXPECT_EQ(iconImage(p->cell(QVToolPalette::RectangleTool), QIcon::Off),
                  shipped(*p->palette, "rectangle348"));
    }
    QTest::mouseClick(f.cell(QVToolPalette::LineTool), Qt::LeftButton);
    saveScreenshot(f.window, QStringLiteral("tools-palette-3d-line"));
    QTest::mouseClick(other.palette->tool3DModeButton(), Qt::LeftButton);
    EXPECT_FALSE(UserDefaults::standard().boolForKey(QVTools::Tools3DModeKey));
    EXPECT_EQ(f.cell(QVToolPalette::LineTool)->toolTip(), "Line");
    EXPECT_FALSE(f.palette->tool3DModeButton()->isChecked());

    const char *tips[] = {"Text", "Styled Text", "Channel", "Circuit"};
    QTest::mouseClick(f.cell(QVToolPalette::TextTool), Qt::LeftButton);
    for (int mode = 1; mode <= 3; ++mode) {
        UserDefaults::standard().setInteger(mode, QVTools::TextFieldModeKey);
        NotificationCenter::defaultCenter().post(QVToolPalette::ToolsPreferencesChangedNotification, nullptr);
        EXPECT_EQ(f.cell(QVToolPalette::TextTool)->toolTip(), tips[mode]);
        EXPECT_EQ(other.cell(QVToolPalette::TextTool)->toolTip(), tips[mode]);
        saveScreenshot(f.window, QStringLiteral("tools-palette-text-mode-%1").arg(mode));
    }

    QTest::mouseClick(f.palette->toolDeltaModeButton(), Qt::LeftButton);
    EXPECT_TRUE(f.palette->tools().deltaMode());
    EXPECT_FALSE(other.palette->tools().deltaMode()) << "each palette has its own distance mode";
    EXPECT_TRUE(f.palette->toolDeltaModeButton()->isChecked());
}

TEST(QVToolsPaletteTest, ReadoutsShowTheDrag)
{
    PaletteFixture f;
    f.document->world()->setRulerUnits(QStringLiteral("Scale Feet"));
    QVTools &tools = f.palette->tools();
    tools.beginMouseDragAtPoint(QPointF(100, 100), nullptr);
    tools.updateMouseAtPoint(QPointF(190, 136), nullptr);
    EXPECT_EQ(f.palette->xLocationField()->text(), tools.xLocationString());
    EXPECT_EQ(f.palette->yDeltaField()->text(), tools.yDeltaString());
    EXPECT_TRUE(f.palette->xDeltaField()->text().startsWith("dx: "));
    saveScreenshot(f.window, QStringLiteral("tools-palette-drag"));
    tools.endMouseDragAtPoint(QPointF(190, 136), nullptr);
    tools.setBlankLocation();
    for (QLineEdit *field : {f.palette->xLocationField(), f.palette->yLocationField(),
                             f.palette->xDeltaField(), f.palette->yDeltaField()})
        EXPECT_EQ(field->text(), "");
}

TEST(QVToolsPaletteTest, LayerPopUpFollowsItsOwnDocument)
{
    PaletteFixture mine, theirs;
    QVLayerManager &layers = *mine.document->layerManager();
    layers.layerAtIndex(0)->setName(QStringLiteral("Floor"));
    layers.addNewLayer();
    layers.layerAtIndex(1)->setName(QStringLiteral("Electrics"));
    EXPECT_EQ(mine.layerTitles(), QStringList({"Floor", "Electrics"}));

    const QStringList before = mine.layerTitles();
    theirs.document->layerManager()->layerAtIndex(0)->setName(QStringLiteral("Theirs"));
    EXPECT_EQ(mine.layerTitles(), before);
    EXPECT_EQ(theirs.layerTitles(), QStringList({"Theirs"}));

    layers.setIndexOfCurrentLayer(-1);
    EXPECT_EQ(mine.layerTitles().last(), "No Current Layer");
    EXPECT_EQ(mine.palette->layerPopUp()->currentIndex(), 2);

    // Choosing a hidden layer makes it current and shows it.
    layers.layerAtIndex(1)->setShow(false);
    mine.palette->layerPopUp()->activated(1);
    EXPECT_EQ(layers.indexOfCurrentLayer(), 1);
    EXPECT_TRUE(layers.layerAtIndex(1)->show());
    RunLoop::runUntilIdle();
    EXPECT_EQ(mine.palette->layerPopUp()->currentText(), "Electrics");

    // A document that takes a new layer manager (a revert) is followed too.
    auto replacement = QVLayerManager::layerManager();
    replacement->layerAtIndex(0)->setName(QStringLiteral("Reverted"));
    replacement->setOwner(mine.document.get());
    mine.palette->tools().updateLayers();
    EXPECT_EQ(mine.layerTitles(), QStringList({"Reverted"}));
}

TEST(QVToolsPaletteTest, SavedViewPopUpAndNoDocument)
{
    PaletteFixture f;
    QToolButton *views = f.palette->userViewPopUp();
    EXPECT_EQ(views->text(), "Views");
    ASSERT_EQ(views->menu()->actions().size(), 1);
    EXPECT_EQ(views->menu()->actions().at(0)->text(), "Save View...");

    // The plot closes while the window stays: the pop-ups empty, nothing is left pointing at it.
    f.document.reset();
    EXPECT_EQ(f.palette->layerPopUp()->count(), 0);
    EXPECT_FALSE(views->isEnabled());
    f.palette->tools().updateMouseAtPoint(QPointF(1, 1), nullptr);
    EXPECT_EQ(f.palette->xLocationField()->text(), "");
}

TEST(QVToolsPaletteTest, CellsWithoutImageFilesStillSayWhatTheyAre)
{
    QTemporaryDir empty;
    Paths::setResourcesFolderForTesting(empty.path());
    PaletteFixture f;
    for (int column = 0; column < QVToolPalette::ToolCount; ++column) {
        EXPECT_TRUE(f.cell(column)->icon().isNull()) << column;
        EXPECT_EQ(f.cell(column)->text(), f.cell(column)->toolTip()) << column;
    }
    QTest::mouseClick(f.cell(QVToolPalette::CurveTool), Qt::LeftButton);
    EXPECT_EQ(f.palette->tools().tool(), QVToolPalette::CurveTool);
    saveScreenshot(f.window, QStringLiteral("tools-palette-no-images"));
}
