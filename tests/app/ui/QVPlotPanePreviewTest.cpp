// Guards the preview a shown plot stores in both file formats: with "preview_quality" 4 the
// XML and the binary plot each carry a JPEG of at most 256 pixels that QImageReader reads, and
// the document does not report a missing preview.
#include "app/ui/QVPlotPane.h"
#include "canvas/QVSelectionManager.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "foundation/ZQBase64Codec.h"
#include "foundation/ZQXMLObject.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

namespace
{
QSize jpegSize(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.format() == "jpeg" ? reader.read().size() : QSize();
}
} // namespace

TEST(QVPlotPanePreviewTest, SavedPlotsCarryAPreviewOfTheQualityAsked)
{
    QVSelectionManager::registerWithDocuments();
    QVPlotPane pane;
    auto doc = std::make_shared<QVDocument>();
    doc->world()->setDocumentSize(QSizeF(792, 612));
    pane.showDocument(doc);
    int missing = 0;
    const ObserverToken token = NotificationCenter::defaultCenter().addObserverForName(
        QVFileDocument::PreviewNotCreatedNotification, nullptr, [&](const Notification &) { ++missing; });
    UserDefaults::standard().setDouble(4, QStringLiteral("preview_quality"));

    const ZQXMLObjectPtr root = ZQXMLObject::rootWithData(doc->documentContentsAsXMLData());
    ASSERT_TRUE(root);
    const ZQXMLObjectPtr preview = root->oneForQuery(QStringLiteral("<qvplot><preview>"));
    ASSERT_TRUE(preview);
    const std::optional<QByteArray> xmlPreview = ZQBase64Codec::decodeStringFromBase64(preview->data().value_or(QString()));
    ASSERT_TRUE(xmlPreview);
    EXPECT_EQ(jpegSize(*xmlPreview), QSize(256, 197));

    const QVariantMap dict = doc->documentDictionary();
    EXPECT_EQ(jpegSize(dict.value(QVDocument::PreviewKey).toByteArray()), QSize(256, 197));
    EXPECT_FALSE(doc->missingPreview());
    RunLoop::runUntilIdle();
    EXPECT_EQ(missing, 0);
    NotificationCenter::defaultCenter().removeObserver(token);
    pane.closeDocument();
}
