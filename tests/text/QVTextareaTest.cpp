// Guards the text area's stored forms: <atext> as RTF byte for byte through XML, and the archive
// under the plain shape's class name coming back as a text area with its styled text.
#include "shapes/ShapeFakes.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "shapes/QVShapeFactory.h"
#include "text/QVTextShapeClasses.h"
#include "text/QVTextarea.h"

#include <gtest/gtest.h>

namespace
{

class QVTextareaTest : public ::testing::Test
{
protected:
    FakeLayer layer;
    void SetUp() override { registerTextShapeClasses(); }

    std::shared_ptr<QVTextarea> area()
    {
        auto made = std::make_shared<QVTextarea>();
        made->init();
        layer.addObject(made);
        made->setLocation(QPointF(40, 60));
        made->setSize(QSizeF(120, 50));
        StyledText text(QStringLiteral("House left\n"));
        TextAttributes bold;
        bold.bold = true;
        bold.fontSize = 14;
        text.append(QStringLiteral("Boom"), bold);
        made->setText(text);
        return made;
    }
};

TEST_F(QVTextareaTest, XMLRoundTripKeepsTheStyledText)
{
    const auto a = area();
    const ZQXMLObjectPtr xml = a->xmlObject();
    const ZQXMLObjectPtr parsed = ZQXMLObject::rootWithString(xml->xmlString());
    ASSERT_TRUE(parsed);
    auto read = std::dynamic_pointer_cast<QVTextarea>(QVShape::shapeWithXMLObject(*parsed, &layer));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text(), a->text());
    EXPECT_EQ(read->size(), a->size());
    EXPECT_FALSE(read->isCreating());
    EXPECT_EQ(read->xmlObject()->xmlString(), xml->xmlString());
}

TEST_F(QVTextareaTest, ArchivedAsAShapeAndReadBackAsATextArea)
{
    const auto a = area();
    const auto data = KeyedArchiver::archivedData(ArchivableRef(a));
    ASSERT_TRUE(data);
    auto read = std::dynamic_pointer_cast<QVTextarea>(
        KeyedUnarchiver::unarchivedObjectOfClass<QVShape>(*data, QVShapeFactory::archiveAllowList()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text(), a->text());
    EXPECT_EQ(KeyedArchiver::archivedData(ArchivableRef(read)), data);
}

} // namespace
