// Guards the document-information text field: it always shows the document's value for its key
// (never a stored text), typing into one writes the document so that every other field shows the
// new value when editing ends, one undo brings all back, and both stored forms keep only the key.
// An archived plain text field becomes a document-information, channel or circuit field by the
// keys it carries, in that order.
#include "EditingView.h"

#include "ArchiveStandIn.h"
#include "document/QVDocument.h"
#include "document/QVDocumentInfo.h"
#include "document/QVLayer.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "shapes/QVShapeFactory.h"
#include "text/QVChannelTextField.h"
#include "text/QVCircuitTextField.h"
#include "text/QVDocumentInfoTextField.h"
#include "text/QVTextShapeClasses.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace
{

class QVDocumentInfoTextFieldTest : public ::testing::Test
{
protected:
    QVDocument doc;

    void SetUp() override
    {
        registerTextShapeClasses();
        doc.documentInfo()->setShow(QStringLiteral("Hamlet"));
        doc.documentInfo()->setVenue(QStringLiteral("Old Hall"));
        settle();
    }
    void settle()
    {
        RunLoop::runUntilIdle();
        doc.undoManager()->removeAllActions();
    }
    std::shared_ptr<QVDocumentInfoTextField> addField(const QString &key, const QPointF &at)
    {
        auto field = QVDocumentInfoTextField::documentInfoTextFieldWithField(key);
        doc.currentLayer()->addObject(field);
        field->updateDrawPoint();
        field->centerOnPoint(at);
        return field;
    }
};

} // namespace

TEST_F(QVDocumentInfoTextFieldTest, AnEditChangesEveryFieldOfTheKeyAndOneUndoRestoresThem)
{
    auto edited = addField(QVDocumentInfo::VenueField, QPointF(100, 100));
    auto other = addField(QVDocumentInfo::VenueField, QPointF(300, 100));
    auto show = addField(QVDocumentInfo::ShowField, QPointF(300, 300));
    settle();
    const double otherWidth = other->bounds().width();

    EditingView canvas;
    edited->startEditingInQVView(&canvas, QPointF());
    // Typed key by key, each key an event of its own.
    for (const QString &typed : {QStringLiteral("The"), QStringLiteral("The Grand"),
                                 QStringLiteral("The Grand Opera House")}) {
        canvas.type(typed);
        RunLoop::runUntilIdle();
    }
    canvas.endEditing();
    EXPECT_FALSE(edited->updating());

    EXPECT_EQ(doc.documentInfo()->venue(), QStringLiteral("The Grand Opera House"));
    EXPECT_EQ(other->text(), QStringLiteral("The Grand Opera House"));
    // The other field laid itself out for the longer text.
    EXPECT_GT(other->bounds().width(), otherWidth);
    EXPECT_GE(other->bounds().width(), other->textBounds().width());
    EXPECT_EQ(show->text(), QStringLiteral("Hamlet"));

    RunLoop::runUntilIdle();
    ASSERT_TRUE(doc.undoManager()->undo());
    EXPECT_EQ(doc.documentInfo()->venue(), QStringLiteral("Old Hall"));
    EXPECT_EQ(edited->text(), QStringLiteral("Old Hall"));
    EXPECT_EQ(other->text(), QStringLiteral("Old Hall"));
    ASSERT_TRUE(doc.undoManager()->redo());
    EXPECT_EQ(other->text(), QStringLiteral("The Grand Opera House"));
}

TEST_F(QVDocumentInfoTextFieldTest, AnUnknownKeyOrNoDocumentShowsNoTextAndStoresNothing)
{
    auto unknown = addField(QStringLiteral("docinfo_producer"), QPointF(50, 50));
    EXPECT_EQ(unknown->text(), std::nullopt);
    EXPECT_FALSE(unknown->isNotEmptyObject());
    unknown->setText(QStringLiteral("Someone"));
    EXPECT_EQ(unknown->text(), std::nullopt);

    auto loose = QVDocumentInfoTextField::documentInfoTextFieldWithField(QVDocumentInfo::VenueField);
    EXPECT_EQ(loose->text(), std::nullopt);
    loose->setText(QStringLiteral("Elsewhere"));
    EXPECT_EQ(doc.documentInfo()->venue(), QStringLiteral("Old Hall"));

    // Only the background: a red box without a dark pixel of text.
    unknown->setSize(QSizeF(60, 20));
    unknown->setFillColor(Color::colorWithCalibratedRed(1, 0, 0));
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        unknown->draw(painter);
    }
    const QRectF box = unknown->bounds();
    EXPECT_EQ(image.pixelColor(int(box.center().x()), int(box.center().y())), QColor(Qt::red));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_GT(qGray(image.pixel(x, y)), 60) << x << "," << y;
}

TEST_F(QVDocumentInfoTextFieldTest, BothFormsKeepOnlyTheKeyAndShowTheDocumentsValue)
{
    auto field = addField(QVDocumentInfo::VenueField, QPointF(100, 100));
    const QString xml = field->xmlObject()->xmlString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<text>Old Hall</text>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<field_key>docinfo_venue</field_key>")));

    // A stale stored text is not read: the document's venue shows, and is what is written.
    QString stale = xml;
    stale.replace(QStringLiteral("<text>Old Hall</text>"), QStringLiteral("<text>Stale Text</text>"));
    const ZQXMLObjectPtr parsed = ZQXMLObject::rootWithString(stale);
    ASSERT_TRUE(parsed);
    const auto read = std::dynamic_pointer_cast<QVDocumentInfoTextField>(
        QVShape::shapeWithXMLObject(*parsed, doc.currentLayer()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->field(), QVDocumentInfo::VenueField);
    EXPECT_EQ(read->text(), QStringLiteral("Old Hall"));
    EXPECT_EQ(read->xmlObject()->xmlString().toStdString(), xml.toStdString());

    const auto data = KeyedArchiver::archivedData(ArchivableRef(field));
    ASSERT_TRUE(data);
    const auto unarchived =
        KeyedUnarchiver::unarchivedObjectOfClass<QVShape>(*data, QVShapeFactory::archiveAllowList());
    ASSERT_TRUE(unarchived);
    EXPECT_EQ(unarchived->className(), QVDocumentInfoTextField::ClassName);
    EXPECT_EQ(static_cast<QVDocumentInfoTextField &>(*unarchived).field(), QVDocumentInfo::VenueField);
    // Outside a document it has nothing to show; in one it writes what it was read from.
    EXPECT_EQ(static_cast<QVTextfield &>(*unarchived).text(), std::nullopt);
    doc.currentLayer()->addObject(unarchived);
    EXPECT_EQ(KeyedArchiver::archivedData(ArchivableRef(unarchived)), data);

    // A copy keeps the key.
    const auto copied = field->copy();
    EXPECT_EQ(static_cast<QVDocumentInfoTextField &>(*copied).field(), QVDocumentInfo::VenueField);
}

TEST_F(QVDocumentInfoTextFieldTest, AnArchivedTextFieldBecomesTheClassItsKeysName)
{
    const struct {
        QVariantMap keys;
        QString className;
    } cases[] = {
        {{{"field_key", "docinfo_show"}, {"chan_str", "5"}, {"cir_str", "A1"}}, QVDocumentInfoTextField::ClassName},
        {{{"chan_str", "5"}, {"cir_str", "A1"}}, QVChannelTextField::ClassName},
        {{{"cir_str", "A1"}}, QVCircuitTextField::ClassName},
        {{{"text", "plain"}}, QVTextfield::ClassName},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.className.toStdString());
        const auto data = KeyedArchiver::archivedData(
            std::make_shared<ArchiveStandIn>(c.keys, QVTextfield::ClassName));
        ASSERT_TRUE(data);
        const auto read =
            KeyedUnarchiver::unarchivedObjectOfClass<QVShape>(*data, QVShapeFactory::archiveAllowList());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->className(), c.className);
    }
}
