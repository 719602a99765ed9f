// Guards the ruler block's options sheet: its captions follow the direction, OK and Cancel end
// it with 1 and 0, and the document's command proposes the distances, builds the block on OK and
// nothing on Cancel. Renders the sheet and blocks in feet and metres for looking at.
#include "canvas/ui/QVRulerBlockOptionsSheet.h"
#include "canvas/QVRulerBlock.h"

#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "shapes/QVGroup.h"
#include "shapes/QVShapeFactory.h"
#include "text/QVTextShapeClasses.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "Screenshot.h"

namespace
{

// Presses the sheet's button once its modal loop runs.
void pressWhenShown(QVRulerBlockOptionsSheet &sheet, QDialogButtonBox::StandardButton which,
                    const std::function<void()> &first = {})
{
    // A zero timer waits for an event loop, so this must be called before runSheet(), which
    // blocks. The lambda outlives this call and therefore copies the callback, while the sheet is
    // held by reference and also serves as context, which drops the timer if the sheet is
    // destroyed first.
    QTimer::singleShot(0, &sheet, [&sheet, which, first] {
        // Calling an empty std::function would throw.
        if (first)
            first();
        sheet.findChild<QDialogButtonBox *>()->button(which)->click();
    });
}

QImage renderBlock(QVGroup &group)
{
    // The margin of 20 and the scale of 2 are repeated where the test looks up pixels, so change
    // them together.
    const QRectF bounds = group.bounds().adjusted(-20, -20, 20, 20);
    const double scale = 2;
    QImage image(QSize(int(bounds.width() * scale), int(bounds.height() * scale)), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // y up: the bounds' lower edge at the image's bottom.
    painter.translate(0, image.height());
    painter.scale(scale, -scale);
    // The transform added last applies first: a point is moved to the bounds' corner, then scaled
    // and flipped, then shifted down by the image height. With bounds of 140 by 90 the image is
    // 280 by 180, and the lower left corner lands on pixel (0, 180).
    painter.translate(-bounds.x(), -bounds.y());
    group.draw(painter);
    return image;
}

void saveImage(const QImage &image, const QString &name)
{
    // Saving does not create missing directories.
    QDir().mkpath(screenshotDirectory());
    image.save(screenshotDirectory() + u'/' + name + QStringLiteral(".png"), "PNG");
}

class QVRulerBlockOptionsSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVShapeFactory::registerShapeClasses();
        registerTextShapeClasses();
        QVRulerBlock::registerWithDocuments();
        QVRulerBlockOptionsSheet::registerWithDocuments();
    }
    void TearDown() override
    {
        // Both hooks are static and would outlive the fixture, so they are emptied for whatever
        // test runs next in the process.
        QVGeneratedBlocks::setRulerOptionsLoader({});
        QVGeneratedBlocks::setRulerBlockMaker({});
    }
};

} // namespace

TEST_F(QVRulerBlockOptionsSheetTest, CaptionsFollowTheDirection)
{
    QVRulerBlockOptionsSheet sheet;
    sheet.setLeftDistance(QStringLiteral("25'-0\""));
    sheet.setRightDistance(QStringLiteral("12'"));
    EXPECT_FALSE(sheet.vertical());
    EXPECT_TRUE(sheet.includeText());
    EXPECT_FALSE(sheet.reverseText());
    EXPECT_EQ(sheet.leftCaption()->text(), "Left");
    EXPECT_EQ(sheet.rightCaption()->text(), "Right");
    EXPECT_EQ(sheet.reverseTextBox()->text(), "Text Below");
    saveScreenshot(sheet, QStringLiteral("ruler_block_options_horizontal"));

    // click() acts as the user would and emits clicked(), which setChecked() does not.
    sheet.verticalBox()->click();
    EXPECT_TRUE(sheet.vertical());
    EXPECT_EQ(sheet.leftCaption()->text(), "Above");
    EXPECT_EQ(sheet.rightCaption()->text(), "Below");
    EXPECT_EQ(sheet.reverseTextBox()->text(), "Text to Left");
    saveScreenshot(sheet, QStringLiteral("ruler_block_options_vertical"));
    EXPECT_FALSE(sheet.windowTitle().isEmpty());
    // Turning the direction changes only the captions: the distances stay exactly as they were
    // entered, with no reformatting of 12' to feet and inches.
    EXPECT_EQ(sheet.leftDistance(), "25'-0\"");
    EXPECT_EQ(sheet.rightDistance(), "12'");
}

TEST_F(QVRulerBlockOptionsSheetTest, OkAndCancelEndTheSheet)
{
    QVRulerBlockOptionsSheet sheet;
    pressWhenShown(sheet, QDialogButtonBox::Ok);
    EXPECT_EQ(sheet.runSheet(nullptr), 1);
    // The same sheet runs a second time, so ending it must leave it usable.
    pressWhenShown(sheet, QDialogButtonBox::Cancel);
    EXPECT_EQ(sheet.runSheet(nullptr), 0);
}

TEST_F(QVRulerBlockOptionsSheetTest, TheDocumentBuildsFeetAndMetreBlocksOnOk)
{
    struct Case {
        const char *units;
        const char *proposed;
        const char *picture;
        // Counts the group's direct children, 75 for feet and 61 for metres, so nesting bars or
        // numbers in inner groups would change it.
        qsizetype members; // bars and numbers
    };
    const Case cases[] = {
        {"Scale Feet", "25'-0\"", "ruler_block_feet", 50 + 25},
        {"Scale Meters", "10m", "ruler_block_metres", 40 + 21},
    };
    for (const Case &c : cases) {
        QVDocument doc;
        // The units must be set before the command runs, since the proposed distance depends on
        // them.
        doc.world()->setRulerUnits(QString::fromLatin1(c.units));
        QVLayer *layer = doc.currentLayer();
        ASSERT_TRUE(layer);

        // Cancel builds nothing.
        QString proposed;
        // The document makes its own sheet, so the timer finds it as the active modal widget once
        // the command's loop runs. A failed ASSERT here leaves only the lambda, not the test.
        QTimer::singleShot(0, [&proposed] {
            auto *sheet = qobject_cast<QVRulerBlockOptionsSheet *>(QApplication::activeModalWidget());
            ASSERT_TRUE(sheet);
            // Read before the sheet is ended, while it is certain to exist.
            proposed = sheet->leftDistance();
            sheet->cancelClicked();
        });
        doc.createRulerBlock();
        EXPECT_EQ(proposed, QString::fromUtf8(c.proposed));
        EXPECT_TRUE(layer->objects().isEmpty());

        // This time the proposal is accepted unedited. The single object expected afterwards also
        // shows that the cancelled run added nothing.
        QTimer::singleShot(0, [] {
            auto *sheet = qobject_cast<QVRulerBlockOptionsSheet *>(QApplication::activeModalWidget());
            ASSERT_TRUE(sheet);
            sheet->okClicked();
        });
        doc.createRulerBlock();
        ASSERT_EQ(layer->objects().size(), 1);
        auto group = std::dynamic_pointer_cast<QVGroup>(layer->objects().first());
        ASSERT_TRUE(group);
        EXPECT_EQ(group->objects().size(), c.members);
        const QImage picture = renderBlock(*group);
        saveImage(picture, QString::fromLatin1(c.picture));
        // The bar just right of the origin is light grey, the one just left of it white.
        const QRectF bounds = group->bounds().adjusted(-20, -20, 20, 20);
        const QPointF origin = doc.world()->origin();
        // Turns an offset from the ruler's origin into a pixel by the same mapping as the drawing.
        // If the bounds start 30 left of the origin, x = 5 falls on column (30 + 5) * 2 = 70; rows
        // are counted up from the image's bottom.
        const auto pixelAt = [&](double x, double y) {
            return picture.pixelColor(int((origin.x() + x - bounds.x()) * 2),
                                      int(picture.height() - (origin.y() + y - bounds.y()) * 2));
        };
        // The tolerance allows for colours stored in 8 bits a channel.
        EXPECT_NEAR(pixelAt(5, 4.5).redF(), 2.0 / 3, 0.02);
        EXPECT_EQ(pixelAt(-5, 4.5), QColor(Qt::white));
    }
}
