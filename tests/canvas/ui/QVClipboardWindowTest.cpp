// Two plots side by side on real canvases: objects copied in one and pasted into the other,
// cut, grouped, ungrouped and undone there, and a PNG and a PDF dropped onto the second canvas
// as the window system delivers a drop. A picture of both is written for looking at.
#include "../CanvasWindowFake.h"
#include "Screenshot.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVViewSettingsModel.h"
#include "platform/Color.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "shapes/QVGroup.h"
#include "shapes/QVImage.h"
#include "shapes/QVShape.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace
{

struct Plot {
    std::shared_ptr<QVDocument> doc = std::make_shared<QVDocument>();
    QVViewScrollArea *area = nullptr;
    CanvasWindowFake window;

    explicit Plot(QWidget *parent)
    {
        doc->world()->setDocumentSize(QSizeF(600, 450));
        doc->qvviewSettings()->setZoom(1);
        area = new QVViewScrollArea(std::make_unique<QVView>(doc.get()), parent);
        area->setMinimumSize(620, 470);
        window.view = area->view();
        doc->setWindowSide(&window);
    }
    ~Plot() { doc->setWindowSide(nullptr); }
    QVSelectionManager &selection() const { return *QVSelectionManager::selectionManagerOf(*doc); }
    QVLayer &layer() const { return *doc->currentLayer(); }
    // The menu item, as the window sends it to the canvas the user works in.
    void menu(const char *action)
    {
        selection().setCurrentView(area->view());
        QAction item;
        item.setObjectName(QString::fromLatin1(action));
        ASSERT_TRUE(area->view()->validateMenuItem(&item)) << action;
        area->view()->performAction(item.objectName(), &item);
        RunLoop::runUntilIdle();
    }
};

std::shared_ptr<QVShape> box(QVLayer &layer, const QRectF &rect, const Color &fill)
{
    auto shape = std::make_shared<QVShape>();
    shape->init();
    layer.addObject(shape);
    shape->setLocation(rect.topLeft());
    shape->setSize(rect.size());
    shape->setDrawFill(true);
    shape->setFillColor(fill);
    return shape;
}

} // namespace

TEST(QVClipboardWindowTest, CopyPasteBetweenPlotsDropsAndGrouping)
{
    QVSelectionManager::registerWithDocuments();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Zephlot"));
    auto *row = new QHBoxLayout(&window);
    Plot first(&window), second(&window);
    row->addWidget(first.area);
    row->addWidget(second.area);

    auto red = box(first.layer(), QRectF(60, 60, 120, 80), Color(0.85, 0.2, 0.2));
    auto blue = box(first.layer(), QRectF(220, 100, 90, 90), Color(0.2, 0.3, 0.85));
    box(first.layer(), QRectF(380, 260, 100, 60), Color(0.2, 0.7, 0.3));
    RunLoop::runUntilIdle();
    first.doc->undoManager()->removeAllActions();

    // Copy two objects in the first plot, paste them into the second at their own places.
    first.selection().setSelection({red, blue});
    first.menu("copy:");
    second.menu("paste:");
    ASSERT_EQ(second.layer().objects().size(), 2u);
    EXPECT_EQ(second.layer().objects().at(0)->bounds(), red->bounds());
    // Cut the red one from the first plot.
    first.selection().setSelection({red});
    first.menu("cut:");
    EXPECT_EQ(first.layer().objects().size(), 2u);

    // Group the pasted pair, ungroup, and undo the ungrouping.
    second.menu("group:");
    ASSERT_EQ(second.layer().objects().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<QVGroup>(second.layer().objects().at(0)));
    second.menu("ungroup:");
    EXPECT_EQ(second.layer().objects().size(), 2u);
    ASSERT_TRUE(second.doc->undoManager()->undo());
    RunLoop::runUntilIdle();
    EXPECT_EQ(second.layer().objects().size(), 1u);

    // Drop a PNG and a PDF onto the second canvas.
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("spot.png")), pdf = dir.filePath(QStringLiteral("sketch.pdf"));
    QImage picture(60, 40, QImage::Format_ARGB32);
    picture.fill(QColor(250, 180, 20));
    ASSERT_TRUE(picture.save(png));
    {
        QPdfWriter writer(pdf);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(50, 70), QPageSize::Point));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        painter.fillRect(QRectF(0, 0, 50, 70), QColor(120, 40, 160));
        painter.drawEllipse(QRectF(5, 5, 40, 40));
    }
    window.show();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(png), QUrl::fromLocalFile(pdf)});
    QWidget *target = second.area->viewport();
    const QPointF at(420, 140);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    RunLoop::runUntilIdle();
    qsizetype images = 0;
    for (const auto &object : second.layer().objects())
        images += bool(std::dynamic_pointer_cast<QVImage>(object));
    EXPECT_EQ(images, 2);
    const QPointF dropped = second.area->documentTransform().inverted().map(at);
    EXPECT_LT(QLineF(second.selection().lastSelectedObject()->bounds().center(), dropped).length(), 1.0);

    saveScreenshot(window, QStringLiteral("clipboard_two_plots"));
}
