// Drives the export commands of a plot's window through the real panels, as a user would: a PDF
// at half size, copies in both plot formats, the channels of all instruments and of one. The
// panels and the written PDF (rendered with poppler) are kept as pictures for looking at.
#include "DialogDriving.h"
#include "DocumentWindowPlot.h"
#include "Screenshot.h"

#include "app/QVClassRegistration.h"
#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVViewSettingsModel.h"
#include "platform/Color.h"
#include "platform/ui/QtDialogs.h"
#include "shapes/QVShape.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <poppler-qt6.h>

#include <functional>

namespace
{

// Acts on the next modal dialog that is no file panel, once the panel before it has gone; looks
// again until a deadline far beyond what a loaded machine takes to write the file between them.
void whenSheetShown(std::function<void(QDialog *)> act, QDeadlineTimer deadline = QDeadlineTimer(30000))
{
    QTimer::singleShot(10, [act, deadline] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if ((!dialog || qobject_cast<QFileDialog *>(dialog)) && !deadline.hasExpired())
            return whenSheetShown(act, deadline);
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

// Picks the format, types the name and saves.
std::function<void(QDialog *)> savePanel(int format, const QString &path, const QString &picture = QString(),
                                         std::function<void(QFileDialog *)> check = {})
{
    return [=](QDialog *dialog) {
        auto *panel = qobject_cast<QFileDialog *>(dialog);
        ASSERT_NE(panel, nullptr);
        if (check)
            check(panel);
        panel->selectNameFilter(panel->nameFilters().value(format));
        Q_EMIT panel->filterSelected(panel->nameFilters().value(format));
        panel->selectFile(path);
        if (!picture.isEmpty())
            saveScreenshot(*panel, picture);
        static_cast<QDialog *>(panel)->accept();
    };
}

class QVExportDriveTest : public InstrumentFixture
{
protected:
    void SetUp() override
    {
        registerApplicationClasses();
        InstrumentFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        Dialogs::setShared(&dialogs);
    }
    void TearDown() override
    {
        Dialogs::setShared(nullptr);
        InstrumentFixture::TearDown();
    }
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir;
    QtDialogs dialogs;
};

} // namespace

TEST_F(QVExportDriveTest, ExportsAPDFAtHalfSizeCopiesAndChannelSummaries)
{
    document->world()->setDocumentSize(QSizeF(792, 612));
    auto box = std::make_shared<QVShape>();
    box->init();
    layer()->addObject(box);
    box->setLocation(QPointF(72, 72));
    box->setSize(QSizeF(288, 144));
    box->setFillColor(Color(0.85, 0.1, 0.1));
    auto first = newLight("S26");
    first->setLocation(QPointF(500, 400));
    first->setInfo(QStringLiteral("1"), QStringLiteral("chan"));
    first->setInfo(QStringLiteral("101"), QStringLiteral("dim"));
    auto second = newLight("S26");
    second->setLocation(QPointF(600, 400));
    second->setInfo(QStringLiteral("2"), QStringLiteral("chan"));
    second->setInfo(QStringLiteral("102"), QStringLiteral("dim"));
    settle();

    std::shared_ptr<QVDocument> shown(document.release());
    ShownPlot plot(shown, QSize(900, 700));
    QVDocumentWindow &window = plot.window;
    window.view()->setDocumentZoom(1.7);

    // PDF at half size: the save panel, then the size sheet.
    whenShown(savePanel(0, path("plot.pdf"), QStringLiteral("export-save-panel"), [](QFileDialog *panel) {
        EXPECT_EQ(panel->nameFilters().size(), 3);
        EXPECT_EQ(panel->windowTitle(), QStringLiteral("Save To"));
        whenSheetShown([](QDialog *sheet) {
            auto *sizes = sheet->findChild<QComboBox *>();
            ASSERT_NE(sizes, nullptr);
            EXPECT_EQ(sizes->count(), 4);
            sizes->setCurrentIndex(1);
            saveScreenshot(*sheet, QStringLiteral("export-pdf-size"));
            sheet->accept();
        });
    }));
    choose(window, QStringLiteral("saveDocumentTo:"));
    EXPECT_DOUBLE_EQ(shown->qvviewSettings()->zoom(), 1.7);
    {
        QFile file(path("plot.pdf"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::unique_ptr<Poppler::Document> pdf = Poppler::Document::loadFromData(file.readAll());
        ASSERT_TRUE(pdf);
        const std::unique_ptr<Poppler::Page> page = pdf->page(0);
        EXPECT_NEAR(page->pageSizeF().width(), 396, 0.5);
        saveScreenshot(page->renderToImage(144, 144), QStringLiteral("export-half-size-pdf"));
    }

    // Copies in both plot formats.
    whenShown(savePanel(1, path("copy")));
    choose(window, QStringLiteral("saveDocumentTo:"));
    whenShown(savePanel(2, path("copy")));
    choose(window, QStringLiteral("saveDocumentTo:"));
    EXPECT_TRUE(QFile::exists(path("copy.qvxplot")));
    EXPECT_TRUE(QFile::exists(path("copy.qvplot")));

    // All channels as text, then the one selected instrument's channel.
    whenShown(savePanel(2, path("rig"), QStringLiteral("export-channels-panel")));
    choose(window, QStringLiteral("saveChannelsTo:"));
    QFile text(path("rig.txt"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_EQ(text.readAll().count('\n'), 2);

    QVSelectionManager::selectionManagerOf(*shown)->selectObject(second);
    whenShown(savePanel(3, path("second"), QStringLiteral("export-one-channel-panel"), [](QFileDialog *panel) {
        EXPECT_EQ(panel->nameFilters().size(), 4);
        EXPECT_EQ(panel->selectedNameFilter(), panel->nameFilters().value(3));
    }));
    choose(window, QStringLiteral("saveChannelsTo:"));
    EXPECT_TRUE(QFile::exists(path("second.qvchannel")));

}
