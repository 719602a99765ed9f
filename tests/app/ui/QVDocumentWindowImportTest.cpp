// Guards the document window's Import submenu as a new user meets it: a picture, a clip file, a
// comma-separated table and an XML plot of light data each reach the plot shown in the window
// through File > Import, and Edit > Undo takes each back in one step; a DXF drawing is read and
// its options sheet ends in the completion message; a 60-megapixel photograph imports, and a
// picture claiming more pixels than a picture may have is refused naming its size. Every importer
// and both upload services offer their items enabled. Pictures are written for looking at.
#include "DialogDriving.h"
#include "OverlargePictures.h"
#include "Screenshot.h"

#include "../../database/KeyTestSupport.h"

#include "app/QVClassRegistration.h"
#include "app/ui/QVDocumentWindow.h"
#include "canvas/QVSelectionManager.h"
#include "database/QVKey.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "imex/ui/QVDXFOptionsSheet.h"
#include "instruments/QVLight.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UndoManager.h"
#include "positions/QVPosition.h"
#include "shapes/QVImage.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

class QVDocumentWindowImportTest : public ::testing::Test
{
protected:
    ScriptedDialogs dialogs;
    QTemporaryDir folder;
    std::shared_ptr<QVDocument> doc;
    QList<std::shared_ptr<QVLight>> lights;

    void SetUp() override
    {
        ensureSharedFieldDatabase();
        registerApplicationClasses();
        QVSelectionManager::registerWithDocuments();
        Dialogs::setShared(&dialogs);
        doc = std::make_shared<QVDocument>();
        auto key = std::make_shared<QVKey>();
        key->addEntry(makeEntry(QStringLiteral("ers"), QStringLiteral("S26")), -1, nullptr);
        doc->setKey(key);
        key->selectEntryWithKeyID(QStringLiteral("S26"));
        // Three profiles along the front of house pipe, channels to be imported.
        for (int i = 0; i < 3; ++i) {
            auto light = QVLight::lightWithContainer(doc->currentLayer());
            doc->currentLayer()->addObject(light);
            light->setLocation(QPointF(160 + 110 * i, 200));
            light->setInfo(QStringLiteral("FOH"), QStringLiteral("hang"));
            light->setInfo(QString::number(i + 1), QStringLiteral("num"));
            lights << light;
        }
        RunLoop::runUntilIdle();
        doc->undoManager()->removeAllActions();
    }
    void TearDown() override
    {
        RunLoop::runUntilIdle();
        QVDocumentController::setBasicErrorAlertHandler({});
        Dialogs::setShared(nullptr);
    }

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // File > Import > the item, as the menu shows it when opened.
    static QAction *importItem(QVDocumentWindow &window, const QString &action)
    {
        QMenu *file = window.menuTitled(QStringLiteral("File"));
        if (!file)
            return nullptr;
        Q_EMIT file->aboutToShow();
        for (QAction *entry : file->actions())
            if (QMenu *submenu = entry->menu(); submenu && entry->text() == QStringLiteral("Import")) {
                Q_EMIT submenu->aboutToShow();
                return QVResponderChain::findAction(submenu, action);
            }
        return nullptr;
    }
    void choose(QVDocumentWindow &window, const QString &action, const QString &path)
    {
        dialogs.answerOpenPanel({path});
        QAction *entry = importItem(window, action);
        ASSERT_TRUE(entry);
        ASSERT_TRUE(entry->isEnabled());
        entry->trigger();
        RunLoop::runUntilIdle();
    }
    void undo(QVDocumentWindow &window)
    {
        QMenu *edit = window.menuTitled(QStringLiteral("Edit"));
        Q_EMIT edit->aboutToShow();
        QAction *entry = QVResponderChain::findAction(edit, QStringLiteral("undo:"));
        ASSERT_TRUE(entry && entry->isEnabled());
        entry->trigger();
        RunLoop::runUntilIdle();
    }
    QStringList chans() const
    {
        QStringList values;
        for (const auto &light : lights)
            values << light->storedInfoForKey(QStringLiteral("chan"));
        return values;
    }
    qsizetype objects() const { return doc->currentLayer()->objects().size(); }
};

TEST_F(QVDocumentWindowImportTest, EachImportReachesThePlotAndUndoesInOneStep)
{
    QVDocumentWindow window(doc);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    RunLoop::runUntilIdle();
    saveScreenshot(window, QStringLiteral("import-before"));

    // Every import and both upload services are there.
    EXPECT_TRUE(importItem(window, QStringLiteral("importDXF:"))->isEnabled());
    for (const char *action : {"uploadToBox:", "uploadToDropbox:"}) {
        QAction *entry = importItem(window, QLatin1String(action));
        ASSERT_TRUE(entry) << action;
        EXPECT_TRUE(entry->isEnabled()) << action;
    }

    choose(window, QStringLiteral("importLightData:"),
           write(QStringLiteral("channels.csv"), "hang,num,chan\nFOH,1,11\nFOH,2,12\nFOH,3,13\n"));
    EXPECT_EQ(chans(), QStringList({"11", "12", "13"}));
    saveScreenshot(window, QStringLiteral("import-table"));
    undo(window);
    EXPECT_EQ(chans(), QStringList({"", "", ""}));

    // The same plot, renumbered elsewhere and saved as XML.
    auto other = std::make_unique<QVDocument>();
    ASSERT_TRUE(other->loadXMLData(doc->documentContentsAsXMLData()));
    for (const auto &object : other->currentLayer()->objects())
        if (auto *light = dynamic_cast<QVLight *>(object.get()))
            light->setInfo(QStringLiteral("2") + light->storedInfoForKey(QStringLiteral("num")),
                           QStringLiteral("chan"));
    choose(window, QStringLiteral("importLightData:"),
           write(QStringLiteral("renumbered.qvxplot"), other->documentContentsAsXMLData()));
    EXPECT_EQ(chans(), QStringList({"21", "22", "23"}));
    saveScreenshot(window, QStringLiteral("import-xml-plot"));
    undo(window);
    EXPECT_EQ(chans(), QStringList({"", "", ""}));

    const qsizetype before = objects();
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(QColor(40, 110, 200));
    const QString png = folder.filePath(QStringLiteral("stage.png"));
    ASSERT_TRUE(picture.save(png));
    choose(window, QStringLiteral("importImageFile:"), png);
    ASSERT_EQ(objects(), before + 1);
    EXPECT_TRUE(dynamic_cast<QVImage *>(doc->currentLayer()->objects().last().get()));
    saveScreenshot(window, QStringLiteral("import-picture"));
    undo(window);
    EXPECT_EQ(objects(), before);

    // A fly list: a pipe across the stage, gone again in one undo.
    choose(window, QStringLiteral("importFlyData:"),
           write(QStringLiteral("fly.csv"), "Name,Distance\nOFFSET_Y,-12'\n1 Elec,10'\n"));
    ASSERT_EQ(objects(), before + 1);
    auto *pipe = dynamic_cast<QVPosition *>(doc->currentLayer()->objects().last().get());
    ASSERT_TRUE(pipe);
    EXPECT_EQ(pipe->infoForKey(QStringLiteral("pname")), QStringLiteral("1 Elec"));
    const double y = doc->world()->origin().y() + doc->world()->floatWithUnitsObject(QStringLiteral("-2'"));
    EXPECT_EQ(pipe->start(), QPointF(0, y));
    EXPECT_EQ(pipe->end(), QPointF(720, y));
    saveScreenshot(window, QStringLiteral("import-fly"));
    undo(window);
    EXPECT_EQ(objects(), before);

    // A clip of the first instrument, as the components library keeps one.
    auto *selection = QVSelectionManager::selectionManagerOf(*doc);
    selection->selectObject(lights.first());
    const QByteArray clip = selection->qvclipUsingSelectionAndKeyArray({})->nsdataWithDocType(std::nullopt);
    selection->deselectAllSendChange(false);
    RunLoop::runUntilIdle();
    choose(window, QStringLiteral("importImageFile:"), write(QStringLiteral("spot.qvclip"), clip));
    EXPECT_EQ(objects(), before + 1);
    saveScreenshot(window, QStringLiteral("import-clip"));
    undo(window);
    EXPECT_EQ(objects(), before);
    EXPECT_TRUE(dialogs.problems().isEmpty()) << qPrintable(dialogs.problems().join('\n'));
    saveScreenshot(window, QStringLiteral("import-after"));
}

// A photograph from a current camera, 60 megapixels (past Qt's own decode limit of about 33),
// imports through File ▸ Import ▸ Import Graphic at its size in pixels; a picture whose header
// claims more pixels than a picture may have is refused before it is decoded, the alert naming its
// size in pixels, and nothing is placed.
TEST_F(QVDocumentWindowImportTest, CameraPhotographImportsAndAnOverlargePictureIsRefused)
{
    QStringList alerts;
    QVDocumentController::setBasicErrorAlertHandler(
        [&alerts](const std::optional<QVDocumentError> &, const std::optional<QString> &message) {
            alerts << message.value_or(QString());
        });
    QVDocumentWindow window(doc);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    RunLoop::runUntilIdle();
    const qsizetype before = objects();

    // Flat, so that the file is small; in colour, so that it decodes at four bytes a pixel. One
    // byte a pixel while it is made.
    const QString photo = folder.filePath(QStringLiteral("camera.jpg"));
    {
        QImage picture(9000, 6700, QImage::Format_Indexed8);
        picture.setColorTable({qRgb(70, 110, 150)});
        picture.fill(0);
        ASSERT_TRUE(picture.save(photo, "JPEG", 75));
    }
    choose(window, QStringLiteral("importImageFile:"), photo);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'|').toStdString();
    ASSERT_EQ(objects(), before + 1);
    const auto *placed = dynamic_cast<QVImage *>(doc->currentLayer()->objects().last().get());
    ASSERT_TRUE(placed && placed->image());
    EXPECT_EQ(placed->image()->size(), QSize(9000, 6700));
    undo(window);
    EXPECT_EQ(objects(), before);

    const QByteArray claimed = jpegClaiming(QSize(60000, 50000));
    ASSERT_FALSE(claimed.isEmpty());
    choose(window, QStringLiteral("importImageFile:"), write(QStringLiteral("huge.jpg"), claimed));
    EXPECT_EQ(alerts,
              QStringList{QStringLiteral("“huge.jpg” could not be imported: the picture is 60000 × 50000 "
                                         "pixels, more than the 134 megapixels a picture may have.")});
    EXPECT_EQ(objects(), before);
}

} // namespace

TEST_F(QVDocumentWindowImportTest, ADXFDrawingGoesThroughItsOptionsSheet)
{
    QVDXFOptionsSheet::registerWithImporters();
    QVDocumentWindow window(doc);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    RunLoop::runUntilIdle();

    // The sheet shows the file and its entity count; millimetres chosen, then Import.
    QString shown;
    whenShown([&shown](QDialog *sheet) {
        saveScreenshot(*sheet, QStringLiteral("import-dxf-options"));
        shown = sheet->windowTitle();
        auto *units = sheet->findChild<QComboBox *>();
        ASSERT_NE(units, nullptr);
        EXPECT_EQ(units->count(), 6);
        units->setCurrentIndex(3);
        QDialogButtonBox *buttons = sheet->findChild<QDialogButtonBox *>();
        ASSERT_NE(buttons, nullptr);
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    dialogs.answerOpenPanel({QStringLiteral(ZEPHLOT_TEST_DATA "/dxf/plan_r2000.dxf")});
    dialogs.answerAlert(0);
    QAction *entry = importItem(window, QStringLiteral("importDXF:"));
    ASSERT_TRUE(entry);
    entry->trigger();
    RunLoop::runUntilIdle();
    EXPECT_EQ(shown, QStringLiteral("DXF Import Options"));
    ASSERT_FALSE(dialogs.alerts().isEmpty());
    EXPECT_EQ(dialogs.alerts().last().messageText, QStringLiteral("DXF Import Complete"));
    EXPECT_EQ(dialogs.alerts().last().informativeText, QStringLiteral("10 entities imported."));
    EXPECT_EQ(dialogs.openPanels().last().allowedFileTypes.first(), QStringLiteral("dxf"));
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join('|').toStdString();

    // Texts and block inserts, in points, land on the plan as groups and text fields.
    whenShown([](QDialog *sheet) {
        sheet->findChild<QComboBox *>()->setCurrentIndex(2);
        sheet->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    dialogs.answerOpenPanel({QStringLiteral(ZEPHLOT_TEST_DATA "/dxf/texts_blocks_r2000.dxf")});
    dialogs.answerAlert(0);
    entry->trigger();
    RunLoop::runUntilIdle();
    EXPECT_EQ(dialogs.alerts().last().informativeText,
              QStringLiteral("18 of 21 entities imported.\n(see messages for details)"));
    saveScreenshot(window, QStringLiteral("import-dxf-texts-blocks"));
}
