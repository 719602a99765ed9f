// Guards where sheets hang on a plot window, as a new user meets them: the beam-model data sheet,
// the long-text sheet and the parameter sheet, which edit what the inspector shows, hang centred
// on the inspector from the top of the window's content; any other sheet stays where the
// platform puts it, centred on the window.
#include "DocumentWindowPlot.h"

#include "app/ui/QVTextViewSheet.h"
#include "database/QVParameterSheetController.h"
#include "database/ui/QtListSheetRunner.h"
#include "document/QVTextViewSheetController.h"
#include "platform/ui/SheetModality.h"
#include "sections/QVModelDataController.h"
#include "sections/ui/QVModelDataSheet.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

namespace
{

struct Placement {
    int centreX = 0;
    int top = 0;
    int right = 0;
};

// Where the modal sheet hangs once shown; it is then closed.
void whenSheetShows(Placement &placement)
{
    QTimer::singleShot(0, [&placement] {
        auto *sheet = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        const QRect frame = sheet->frameGeometry();
        placement = {frame.center().x(), frame.top(), frame.right()};
        sheet->reject();
    });
}

} // namespace

TEST(QVSheetPlacementTest, InspectorSheetsHangCentredOnTheInspector)
{
    auto doc = plotWithOneInstrumentType();
    QVDocumentWindow window(doc);
    const QRect area = window.screen()->availableGeometry();
    // Room on the right of the window for a sheet wider than the inspector.
    const int width = std::max(window.minimumSizeHint().width(), area.width() - 320);
    window.setGeometry(QRect(area.topLeft() + QPoint(20, 20), QSize(width, area.height() - 40)));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    RunLoop::runUntilIdle();
    const int inspectorCentre =
        window.mapToGlobal(QPoint(window.width() - QVDocumentWindow::InspectorWidth / 2, 0)).x();
    const int contentTop = window.mapToGlobal(window.centralWidget()->geometry().topLeft()).y();
    const int windowCentre = window.frameGeometry().center().x();

    const struct {
        const char *what;
        std::function<void()> run;
        bool onInspector;
    } sheets[] = {
        {"text",
         [&] {
             QVTextViewSheetController controller;
             QVTextViewSheet sheet(controller);
             sheet.runSheet(&window);
         },
         true},
        {"beam-model data",
         [&] {
             QVModelDataController controller;
             QVModelDataSheet sheet(controller);
             sheet.runSheet(&window);
         },
         true},
        {"parameters",
         [&] {
             auto controller = std::make_shared<QVParameterSheetController>();
             QtListSheetRunner().runSheet(controller, &window);
         },
         true},
        {"another sheet",
         [&] {
             QDialog other;
             other.setWindowTitle(QStringLiteral("Other"));
             other.resize(200, 120);
             execAsSheet(other, &window);
         },
         false},
    };
    for (const auto &sheet : sheets) {
        SCOPED_TRACE(sheet.what);
        Placement placement;
        whenSheetShows(placement);
        sheet.run();
        if (sheet.onInspector) {
            ASSERT_LE(placement.right, area.right()) << "the sheet fits on the screen";
            EXPECT_NEAR(placement.centreX, inspectorCentre, 2);
            EXPECT_EQ(placement.top, contentTop);
        } else {
            EXPECT_NEAR(placement.centreX, windowCentre, 2);
        }
    }

    // A window at the screen's right edge: the sheet moves in rather than hang off the screen.
    window.move(area.right() + 1 - window.frameGeometry().width(), window.y());
    RunLoop::runUntilIdle();
    Placement atEdge;
    whenSheetShows(atEdge);
    sheets[0].run();
    EXPECT_LE(atEdge.right, area.right());
    EXPECT_EQ(atEdge.top, window.mapToGlobal(window.centralWidget()->geometry().topLeft()).y());
}
