// Guards the shared report templates: the two "reports" folders in order (a user's template
// replacing the application's of the same name, only the two extensions, compared exactly), a
// new report read from the file at each choice, the built-in channel list and counts only when no
// folder holds a template (each choice a copy of its own), and template files that are damaged,
// of an unknown kind or too large giving no report; and the document's own list as the plot
// reads it, adds to it and lets go of it on closing.
#include "../common/LibraryFolders.h"

#include "document/QVDocument.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVReport.h"
#include "platform/UndoManager.h"
#include "foundation/ZQItemChooser.h"
#include "platform/AtomicFile.h"
#include "platform/KeyedArchiver.h"
#include "reports/QVLightCountReport.h"
#include "reports/QVLightListReport.h"
#include "reports/QVReportClasses.h"
#include "reports/QVReportsManager.h"
#include "reports/QVSymbolCountReport.h"

#include <gtest/gtest.h>

namespace
{

class QVReportsManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { registerReportClasses(); }
    void TearDown() override { QVReportsManager::releaseSharedReportsManager(); }

    // The items the library puts into a chooser after rescanning the folders.
    static QStringList offered()
    {
        ZQItemChooser chooser;
        QVReportsManager::setupPopupWithSharedReports(chooser);
        return chooser.itemTitles();
    }

    // A light list titled as given, as a report file of the form the extension names.
    static void writeTemplate(const QString &path, const QString &title)
    {
        auto report = QVLightListReport::defaultReport();
        report->setTitle(title);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(report->saveToFile(path));
    }

    LibraryFolders folders;
};

} // namespace

TEST_F(QVReportsManagerTest, TheUsersTemplateReplacesTheApplicationsOfTheSameNameAndIsReadAtEachChoice)
{
    const QString app = folders.resources() + QStringLiteral("/reports/");
    const QString user = folders.user() + QStringLiteral("/reports/");
    writeTemplate(app + QStringLiteral("Hookup.qvreport"), QStringLiteral("From the application"));
    writeTemplate(user + QStringLiteral("Hookup.qvxreport"), QStringLiteral("From the user"));
    writeTemplate(app + QStringLiteral("Schedule.qvreport"), QStringLiteral("Schedule"));
    // Other extensions, compared exactly, are no templates.
    LibraryFolders::write(user, QStringLiteral("Notes.txt"), "not a report");
    ASSERT_TRUE(QFile::copy(app + QStringLiteral("Schedule.qvreport"), user + QStringLiteral("Upper.QVREPORT")));

    QVReportsManager::initSharedReportsManager();
    EXPECT_EQ(offered(), (QStringList{"Hookup", "Schedule", "Import...", "New..."}));
    const std::shared_ptr<QVReportsManager> library = QVReportsManager::sharedReportsManager();
    EXPECT_EQ(library->reports().value("Hookup").path, user + QStringLiteral("Hookup.qvxreport"));

    const QVReportRef first = QVReportsManager::sharedReportForName(QStringLiteral("Hookup"));
    const QVReportRef second = QVReportsManager::sharedReportForName(QStringLiteral("Hookup"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second) << "each choice reads the file anew";
    EXPECT_EQ(first->title(), QStringLiteral("From the user"));
    EXPECT_EQ(first->reportClassName(), QVLightListReport::ClassName);
    EXPECT_EQ(QVReportsManager::sharedReportForName(QStringLiteral("Nothing")), nullptr);

    // The folders are scanned afresh each time the chooser lists them.
    ASSERT_TRUE(QFile::remove(app + QStringLiteral("Schedule.qvreport")));
    writeTemplate(user + QStringLiteral("Later.qvreport"), QStringLiteral("Later"));
    EXPECT_EQ(offered(), (QStringList{"Hookup", "Later", "Import...", "New..."}));
    // A template whose file went away gives no report.
    ASSERT_TRUE(QFile::remove(user + QStringLiteral("Later.qvreport")));
    EXPECT_EQ(QVReportsManager::sharedReportForName(QStringLiteral("Later")), nullptr);
}

TEST_F(QVReportsManagerTest, WithoutTemplateFilesTheBuiltInsAreOfferedEachChoiceACopyOfItsOwn)
{
    // Without any library: the chooser makes it.
    EXPECT_EQ(offered(), (QStringList{"Channel List", "Color Count", "Equipment Count", "Import...", "New..."}));

    const QVReportRef one = QVReportsManager::sharedReportForName(QStringLiteral("Channel List"));
    const QVReportRef two = QVReportsManager::sharedReportForName(QStringLiteral("Channel List"));
    ASSERT_TRUE(one && two);
    EXPECT_NE(one, two);
    EXPECT_NE(one->columns().first(), two->columns().first()) << "columns are not shared either";
    const auto list = std::dynamic_pointer_cast<QVLightListReport>(one);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), QStringLiteral("Channel List"));
    EXPECT_EQ((QStringList{list->keyOne(), list->keyTwo(), list->keyThree()}), (QStringList{"chan", "hang", "num"}));
    QStringList columns;
    for (const QVReportColumnRef &column : list->columns())
        columns << QStringLiteral("%1:%2:%3").arg(column->identifier()).arg(column->width()).arg(column->alignment());
    const QVReportColumnRef plain = QVReportColumn::columnWithKey(QStringLiteral("x"));
    const QString w = QString::number(plain->width()), a = QString::number(plain->alignment());
    EXPECT_EQ(columns, (QStringList{"space:" + w + ":" + a, "hang:" + w + ":1", "num:20:" + a, "name:" + w + ":" + a,
                                    "color:" + w + ":" + a, "cir:" + w + ":" + a}));
    EXPECT_TRUE(list->showDivisions() && list->headingEveryDivision() && list->labelDivisions());
    EXPECT_FALSE(list->showDivisionFooter() || list->pageBreakEveryDivision());

    const auto colours =
        std::dynamic_pointer_cast<QVLightCountReport>(QVReportsManager::sharedReportForName(QStringLiteral("Color Count")));
    ASSERT_TRUE(colours);
    EXPECT_EQ(colours->reportClassName(), QVLightCountReport::ClassName);
    EXPECT_EQ(colours->key(), QStringLiteral("color+frame"));
    EXPECT_EQ(QVReportsManager::sharedReportForName(QStringLiteral("Equipment Count"))->reportClassName(),
              QVSymbolCountReport::ClassName);

    // One template file anywhere, and no built-in is offered.
    writeTemplate(folders.user() + QStringLiteral("/reports/Mine.qvxreport"), QStringLiteral("Mine"));
    EXPECT_EQ(offered(), (QStringList{"Mine", "Import...", "New..."}));
}

TEST_F(QVReportsManagerTest, DamagedUnknownOrOversizedTemplateFilesGiveNoReport)
{
    const QString dir = folders.user() + QStringLiteral("/reports/");
    writeTemplate(dir + QStringLiteral("Good.qvreport"), QStringLiteral("Good"));
    writeTemplate(dir + QStringLiteral("Good.qvxreport"), QStringLiteral("Good"));
    QFile archive(dir + QStringLiteral("Good.qvreport"));
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    const QByteArray whole = archive.readAll();
    archive.close();
    ASSERT_TRUE(QVReportsManager::reportFromFile(dir + QStringLiteral("Good.qvreport")));
    ASSERT_TRUE(QVReportsManager::reportFromFile(dir + QStringLiteral("Good.qvxreport")));

    struct Case {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"Cut.qvreport", whole.left(whole.size() / 2)},
        {"Text.qvreport", "<qvreport><class>QVLightListReport</class></qvreport>"},
        {"Unknown.qvxreport", "<qvreport><class>QVNoSuchReport</class><title>X</title></qvreport>"},
        {"NoClass.qvxreport", "<qvreport><title>X</title></qvreport>"},
        {"Cut.qvxreport", "<qvreport><class>QVLightListReport</class><title>X"},
        {"Empty.qvxreport", ""},
        {"Right.txt", "<qvreport><class>QVLightListReport</class></qvreport>"},
    };
    for (const Case &c : cases) {
        const QString path = dir + QString::fromLatin1(c.name);
        ASSERT_TRUE(AtomicFile::write(path, c.bytes));
        EXPECT_EQ(QVReportsManager::reportFromFile(path), nullptr) << c.name;
    }
    EXPECT_EQ(QVReportsManager::reportFromFile(dir + QStringLiteral("Missing.qvxreport")), nullptr);

    // Each reason is one sentence, the archive's own reason going on in it.
    KeyedArchiver withoutRoot;
    withoutRoot.encodeObject(QStringLiteral("x"), QStringLiteral("other"));
    const struct {
        QByteArray bytes;
        const char *reason;
    } reasons[] = {
        {*withoutRoot.encodedData(), "The file is not a report archive: the archive holds no root object."},
        {whole.left(whole.size() / 2), "The file is not a report archive: the archive is damaged"},
    };
    for (const auto &r : reasons) {
        QString reason;
        EXPECT_EQ(QVReportsManager::reportFromData(r.bytes, true, &reason), nullptr) << r.reason;
        EXPECT_TRUE(reason.startsWith(QLatin1String(r.reason))) << reason.toStdString();
        EXPECT_TRUE(reason.endsWith(u'.') && !reason.endsWith(QLatin1String(".."))) << reason.toStdString();
    }

    // A file over the limit is refused by its size, without being read.
    QFile big(dir + QStringLiteral("Big.qvxreport"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(QVReportsManager::MaximumReportFileBytes + 1));
    big.close();
    EXPECT_EQ(QVReportsManager::reportFromFile(big.fileName()), nullptr);
    EXPECT_FALSE(QVReportsManager::readReportFile(big.fileName()));
}

// ---- The document's reports ----

TEST_F(QVReportsManagerTest, ThePlotsReportsReadKeepUnknownKindsAndLetGoOfTheDocumentOnClose)
{
    QVDocument doc;
    const QVReportRef before = QVReportsManager::createChannelList();
    doc.reports()->setReports({before});
    // An element without any <qvreport> leaves the list as it was.
    doc.reports()->setReportsWithXMLObject(*ZQXMLObject::rootWithString("<reports><other/></reports>"));
    EXPECT_EQ(doc.reports()->reports(), QList<QVReportRef>{before});

    const char *xml = "<reports><qvreport><class>QVLightCountReport</class><title>Count</title><key>color</key>"
                      "</qvreport><qvreport><class>QVLaterReport</class><title>Later</title><zz>kept</zz></qvreport>"
                      "</reports>";
    doc.reports()->setReportsWithXMLObject(*ZQXMLObject::rootWithString(QString::fromLatin1(xml)));
    ASSERT_EQ(doc.reports()->numberOfReports(), 2);
    EXPECT_EQ(doc.reports()->reportAtIndex(0)->reportClassName(), QVLightCountReport::ClassName);
    EXPECT_TRUE(doc.reports()->reportAtIndex(1)->isCarried());
    EXPECT_TRUE(doc.reports()->xmlobject()->xmlString().contains(QStringLiteral("<zz>kept</zz>")));

    // Added once, counted by title up to an index.
    const QVReportRef again = doc.reports()->reportAtIndex(0);
    doc.reports()->addReport(again);
    EXPECT_FALSE(doc.isDocumentEdited());
    doc.reports()->addReport(QVReportsManager::createColorList());
    EXPECT_TRUE(doc.isDocumentEdited());
    doc.reports()->reportAtIndex(2)->setTitle(QStringLiteral("Count"));
    EXPECT_EQ(doc.reports()->numberOfReportsWithTitle(QStringLiteral("Count"), 3), 2);
    EXPECT_EQ(doc.reports()->numberOfReportsWithTitle(QStringLiteral("Count"), 2), 1);
    EXPECT_EQ(doc.reports()->numberOfReportsWithTitle(QStringLiteral("Count"), 99), 2);

    // Closing: no undo step keeps a report, and no report keeps the document.
    for (const QVReportRef &report : doc.reports()->reports()) {
        report->setDocument(&doc);
        doc.undoManager()->registerUndoWithTarget(report.get(), [] {});
    }
    ASSERT_TRUE(doc.undoManager()->canUndo());
    doc.reports()->documentWillClose();
    EXPECT_FALSE(doc.undoManager()->canUndo());
    for (const QVReportRef &report : doc.reports()->reports())
        EXPECT_EQ(report->qvdocument(), nullptr);
    EXPECT_EQ(doc.reports()->numberOfReports(), 3) << "the list itself stays";
}
