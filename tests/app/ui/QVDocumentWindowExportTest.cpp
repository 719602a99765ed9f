// Guards the export commands as the document window offers them: File's "Save To..." and
// "Export Channels..." reach the document's export through the responder chain, a PDF at half
// size leaves the window's zoom as it was, and both plot formats the window saves carry the
// canvas's preview at the quality asked.
#include "app/ui/QVDocumentWindow.h"
#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVViewSettingsModel.h"
#include "foundation/ZQBase64Codec.h"
#include "foundation/ZQXMLObject.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UserDefaults.h"
#include "platform/ui/QVResponderChain.h"
#include "shapes/QVShape.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMenu>
#include <QTemporaryDir>

#include <poppler-qt6.h>

#include <gtest/gtest.h>

// Drives one document through three outputs in turn: the PDF export, the channel export, then the
// XML and dictionary forms of the plot. Both exports start from the File menu's own actions, with
// the dialog answers queued beforehand, so a break anywhere between menu item and written file
// fails the test. The previews are read from the document in memory, without saving a plot.
TEST(QVDocumentWindowExportTest, FileMenuExportsThePlotAndSavedPlotsCarryAPreview)
{
    QVSelectionManager::registerWithDocuments();
    ScriptedDialogs dialogs;
    Dialogs::setShared(&dialogs);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    auto doc = std::make_shared<QVDocument>();
    doc->world()->setDocumentSize(QSizeF(792, 612));
    auto box = std::make_shared<QVShape>();
    box->init();
    doc->currentLayer()->addObject(box);
    box->setLocation(QPointF(100, 100));
    // The inner scope destroys the window while the document and the scripted dialogs still exist.
    box->setSize(QSizeF(144, 72));
    {
        QVDocumentWindow window(doc);
        // Work queued by opening the window finishes here, before the zoom under test is set.
        RunLoop::runUntilIdle();
        window.view()->setDocumentZoom(1.7);

        QMenu *file = window.menuTitled(QStringLiteral("File"));
        ASSERT_NE(file, nullptr);
        // Stands in for the user opening the menu, so the enabled states checked below are those
        // of an opened menu.
        Q_EMIT file->aboutToShow();
        QAction *saveTo = QVResponderChain::findAction(file, QStringLiteral("saveDocumentTo:"));
        QAction *channels = QVResponderChain::findAction(file, QStringLiteral("saveChannelsTo:"));
        ASSERT_NE(saveTo, nullptr);
        ASSERT_NE(channels, nullptr);
        EXPECT_TRUE(saveTo->isEnabled());
        EXPECT_TRUE(channels->isEnabled());

        const QString pdfPath = dir.filePath(QStringLiteral("plot.pdf"));
        // Answers are queued before the trigger because the command asks for them while it runs.
        // The file is opened straight afterwards with no run loop turn, so the export has to be
        // finished when trigger() returns.
        dialogs.answerSavePanel(SavePanelResult{pdfPath, 0});
        dialogs.answerItemChooser(1);
        saveTo->trigger();
        QFile pdfFile(pdfPath);
        ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
        const std::unique_ptr<Poppler::Document> pdf = Poppler::Document::loadFromData(pdfFile.readAll());
        ASSERT_TRUE(pdf);
        // Half of the 792 point page width is 396.
        EXPECT_NEAR(pdf->page(0)->pageSizeF().width(), 396, 0.5);
        // An export that scaled by changing the view's zoom without restoring it would show here.
        EXPECT_DOUBLE_EQ(doc->qvviewSettings()->zoom(), 1.7);

        dialogs.answerSavePanel(SavePanelResult{dir.filePath(QStringLiteral("rig.txt")), 2});
        channels->trigger();
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("rig.txt"))));

        // Both plot formats carry a JPEG of at most 256 pixels at "preview_quality" 4.
        int missing = 0;
        const ObserverToken token = NotificationCenter::defaultCenter().addObserverForName(
            QVFileDocument::PreviewNotCreatedNotification, nullptr, [&](const Notification &) { ++missing; });
        UserDefaults::standard().setDouble(4, QStringLiteral("preview_quality"));
        const ZQXMLObjectPtr root = ZQXMLObject::rootWithData(doc->documentContentsAsXMLData());
        ASSERT_TRUE(root);
        const ZQXMLObjectPtr xmlPreview = root->oneForQuery(QStringLiteral("<qvplot><preview>"));
        ASSERT_TRUE(xmlPreview);
        const std::optional<QByteArray> xmlJpeg =
            ZQBase64Codec::decodeStringFromBase64(xmlPreview->data().value_or(QString()));
        ASSERT_TRUE(xmlJpeg);
        // The XML form holds the JPEG as Base64 text and the dictionary holds raw bytes; once
        // decoded, both must pass the same checks.
        for (const QByteArray &jpeg : {*xmlJpeg, doc->documentDictionary().value(QVDocument::PreviewKey).toByteArray()}) {
            QBuffer preview;
            preview.setData(jpeg);
            preview.open(QIODevice::ReadOnly);
            QImageReader reader(&preview);
            EXPECT_EQ(reader.format(), "jpeg");
            // The longer side is capped at 256, and 256 × 612 / 792 = 197.8, which is expected as
            // 197.
            EXPECT_EQ(reader.size(), QSize(256, 197));
        }
        EXPECT_FALSE(doc->missingPreview());
        // Gives a notification still waiting in the run loop its chance to be counted before the
        // check for zero.
        RunLoop::runUntilIdle();
        EXPECT_EQ(missing, 0);
        // The observer captures the local counter by reference, so it must be removed before this
        // scope ends.
        NotificationCenter::defaultCenter().removeObserver(token);
        EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join(QLatin1Char('\n')).toStdString();
    }
    // Anything the closing window left queued runs while the scripted dialogs are still installed;
    // the shared pointer is cleared afterwards because it points to a local.
    RunLoop::runUntilIdle();
    Dialogs::setShared(nullptr);
}
