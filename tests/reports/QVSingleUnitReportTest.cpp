// The single unit report: two rows until a position and number name an instrument, then every
// field of its type; a field edit shows what the instrument holds afterwards; stepping walks the
// plot and ends when no instrument qualifies; the page has forms only while sharing, escapes
// every value, and a post is answered with the page without touching the plot.
#include "../instruments/InstrumentFixture.h"

#include "database/QVDatabaseManager.h"
#include "database/QVKeyEntry.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVSharingConnection.h"
#include "reports/QVReportClasses.h"
#include "reports/QVReportWindowController.h"
#include "reports/QVSingleUnitReport.h"

namespace
{

struct RecordingConnection : QVSharingConnection {
    QByteArray bytes;
    void writeData(const QByteArray &data) override { bytes += data; }
    void closeFile() override {}
};

class QVSingleUnitReportTest : public InstrumentFixture
{
protected:
    void SetUp() override
    {
        InstrumentFixture::SetUp();
        registerReportClasses();
        report = QVSingleUnitReport::defaultReport();
        report->setTitle("Unit");
        report->setDocument(document.get());
    }
    void TearDown() override
    {
        QVReport::setSharingAddressQuery({});
        InstrumentFixture::TearDown();
    }
    // A unit on the position with the number.
    std::shared_ptr<QVLight> unit(QVPosition *position, const char *num)
    {
        auto light = lightOn(position, QPointF(50, 100));
        light->setInfo(QLatin1String(num), QStringLiteral("num"));
        return light;
    }
    QString value(qint64 row) const { return report->stringValueForColumnIdentifier("value", row); }
    QString item(qint64 row) const { return report->stringValueForColumnIdentifier("item", row); }

    std::shared_ptr<QVSingleUnitReport> report;
};

TEST_F(QVSingleUnitReportTest, APositionAndNumberChooseTheInstrumentWhoseFieldsAreListed)
{
    report->reloadReport();
    ASSERT_EQ(report->numberOfRowsInTableView(), 2);
    EXPECT_EQ(item(0), document->databaseManager()->humanKeyForLightInfoKey("hang"));
    EXPECT_EQ(value(0), "");
    EXPECT_EQ(value(1), "");

    auto pipe = newPosition("Pipe", QPointF(0, 100), QPointF(400, 100));
    auto light = unit(pipe.get(), "3");
    light->setInfo("Wash", "use");
    settle();
    report->tableViewSetObjectValue("Pipe", "value", 0);
    EXPECT_EQ(report->numberOfRowsInTableView(), 2);
    report->tableViewSetObjectValue("3", "value", 1);
    EXPECT_EQ(report->uuid(), light->uuidString());
    const QStringList fields = light->keyEntry()->lightInfoFields();
    EXPECT_EQ(report->numberOfRowsInTableView(), 2 + fields.size() - fields.count("hang") - fields.count("num"));
    qint64 useRow = -1;
    for (qint64 i = 2; i < report->numberOfRowsInTableView(); ++i)
        if (item(i) == document->databaseManager()->humanKeyForLightInfoKey("use"))
            useRow = i;
    ASSERT_GE(useRow, 2);
    EXPECT_EQ(value(useRow), "Wash");

    // A value edit goes to the instrument with undo; the cell shows what it holds.
    report->tableViewSetObjectValue("Spot", "value", useRow);
    EXPECT_EQ(light->infoForKey("use"), "Spot");
    EXPECT_EQ(value(useRow), "Spot");
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(light->infoForKey("use"), "Wash");
    // A listed field the instrument does not hold itself stores nothing, and the cell says so.
    qint64 unheldRow = -1;
    for (qint64 i = 2; i < report->numberOfRowsInTableView() && unheldRow < 0; ++i)
        if (!light->info().contains(report->rowAtIndex(i)->infoForKey(QVSingleUnitReport::FieldKey)))
            unheldRow = i;
    ASSERT_GE(unheldRow, 2);
    const QString unheldKey = report->rowAtIndex(unheldRow)->infoForKey(QVSingleUnitReport::FieldKey);
    const QString before = light->infoForKey(unheldKey);
    report->tableViewSetObjectValue("Typed", "value", unheldRow);
    EXPECT_EQ(light->infoForKey(unheldKey), before);
    EXPECT_EQ(value(unheldRow), before);
    EXPECT_FALSE(light->info().contains(unheldKey));

    // A number that names nothing: two rows, no identifier.
    report->tableViewSetObjectValue("99", "value", 1);
    EXPECT_EQ(report->numberOfRowsInTableView(), 2);
    EXPECT_TRUE(report->uuid().isEmpty());
    EXPECT_EQ(value(1), "99");
}

TEST_F(QVSingleUnitReportTest, OnlyValuesAreEditedAndAnEditThatStoresNothingShowsWhatIsHeld)
{
    auto pipe = newPosition("Pipe", QPointF(0, 100), QPointF(400, 100));
    auto light = unit(pipe.get(), "3");
    light->setInfo("Wash", "use");
    settle();
    report->reloadReport();
    // Without an instrument only the two choosing values.
    const struct {
        const char *column;
        qint64 row;
        bool editable;
    } unreferenced[] = {{"value", 0, true}, {"value", 1, true}, {"item", 0, false}, {"item", 1, false},
                        {"value", 2, false}, {"value", -1, false}};
    for (const auto &cell : unreferenced)
        EXPECT_EQ(report->shouldEditTableColumn(cell.column, cell.row), cell.editable) << cell.column << cell.row;

    report->tableViewSetObjectValue("Pipe", "value", 0);
    report->tableViewSetObjectValue("3", "value", 1);
    ASSERT_EQ(report->uuid(), light->uuidString());
    const QString useTitle = document->databaseManager()->humanKeyForLightInfoKey("use");
    qint64 useRow = -1;
    for (qint64 i = 2; i < report->numberOfRowsInTableView(); ++i)
        if (item(i) == useTitle)
            useRow = i;
    ASSERT_GE(useRow, 2);
    EXPECT_TRUE(report->shouldEditTableColumn("value", useRow));
    EXPECT_FALSE(report->shouldEditTableColumn("item", useRow));
    EXPECT_FALSE(report->shouldEditTableColumn("item", 0));
    EXPECT_FALSE(report->shouldEditTableColumn("value", report->numberOfRowsInTableView()));

    // An edit of a field's name stores nothing, and its cell keeps the name.
    report->tableViewSetObjectValue("Renamed", "item", useRow);
    EXPECT_EQ(item(useRow), useTitle);
    EXPECT_EQ(value(useRow), "Wash");
    report->tableViewSetObjectValue("Pipe 2", "item", 0);
    EXPECT_EQ(report->position(), "Pipe");
    EXPECT_NE(item(0), "Pipe 2");
    EXPECT_FALSE(undo()->canUndo());

    // A field whose title is its raw key (the schema names it nothing) still writes that field.
    const auto field = document->databaseManager()->fieldForLightInfoKey("use");
    ASSERT_TRUE(field);
    struct Restore {
        std::shared_ptr<QVInfoPropertyField> field;
        QString title;
        ~Restore() { field->setHumanKey(title); }
    } restore{field, field->humanKey()};
    field->setHumanKey(QString());
    report->reloadReport();
    ASSERT_EQ(item(useRow), "use");
    report->tableViewSetObjectValue("Spot", "value", useRow);
    EXPECT_EQ(light->infoForKey("use"), "Spot");
    EXPECT_EQ(value(useRow), "Spot");
}

TEST_F(QVSingleUnitReportTest, SteppingWalksThePlotAndEndsWhenNothingQualifies)
{
    // No instrument with a position and a number: the walk ends.
    auto loose = newLight("S26");
    settle();
    report->findNextWithOffset(1);
    report->findNextWithOffset(-1);
    EXPECT_TRUE(report->uuid().isEmpty());

    auto pipe = newPosition("Pipe", QPointF(0, 100), QPointF(400, 100));
    auto one = unit(pipe.get(), "1");
    auto two = unit(pipe.get(), "2");
    settle();
    report->findNextWithOffset(1);
    EXPECT_EQ(report->uuid(), one->uuidString());
    EXPECT_EQ(report->position(), "Pipe");
    EXPECT_EQ(report->number(), "1");
    report->findNextWithOffset(1);
    EXPECT_EQ(report->uuid(), two->uuidString());
    report->findNextWithOffset(-1);
    EXPECT_EQ(report->uuid(), one->uuidString());
}

TEST_F(QVSingleUnitReportTest, ThePageHasFormsOnlyWhileSharingAndAPostChangesNothing)
{
    auto pipe = newPosition("Pipe", QPointF(0, 100), QPointF(400, 100));
    auto light = unit(pipe.get(), "3");
    light->setInfo("<b>Wash</b>", "use");
    settle();
    report->setPosition("Pipe");
    report->setNumber("3");
    report->findUUIDForPositionNumber();
    report->reloadReport();

    QString html;
    report->addTableHTMLTo(html);
    EXPECT_FALSE(html.contains("<INPUT name=\"row")) << "only the buttons' form";
    EXPECT_EQ(html.count("<form"), 1);
    EXPECT_TRUE(html.contains("<INPUT type=submit value=\"next\" name=next>"));
    EXPECT_TRUE(html.contains("&lt;b&gt;Wash&lt;/b&gt;"));
    EXPECT_FALSE(html.contains("<b>"));

    QVReport::setSharingAddressQuery([] { return QStringLiteral("10.0.0.2:8080"); });
    html.clear();
    report->addTableHTMLTo(html);
    const QString page = QStringLiteral("http://10.0.0.2:8080/%1-Unit/").arg(document->displayName());
    EXPECT_TRUE(html.contains(QStringLiteral("<form action=\"%1\" method=post><INPUT name=\"row1\" value=\"3\">"
                                             "<INPUT type=submit value=\"update\"></form>")
                                  .arg(page)))
        << html.toStdString();
    EXPECT_TRUE(html.contains("value=\"&lt;b&gt;Wash&lt;/b&gt;\"><INPUT type=submit"));
    EXPECT_EQ(html.count("<form"), int(report->numberOfRowsInTableView()) + 1);

    // A post through the report's tab: the page, and the plot as it was.
    document->reports()->pushReport(report);
    auto controller = QVReportWindowController::initWithDocument(*document);
    ASSERT_TRUE(controller);
    RecordingConnection answer;
    controller->writeSharingDataToFileHandleForPOSTRequest(answer, "/plot-Unit/", {{"row3", "x"}, {"update", "update"}});
    EXPECT_TRUE(answer.bytes.startsWith("HTTP/1.1 200 OK\nContent-Type: text/html; charset=UTF-8\n\n"));
    EXPECT_TRUE(answer.bytes.endsWith(report->HTMLString().toUtf8()));
    EXPECT_EQ(light->infoForKey("use"), "<b>Wash</b>");
    EXPECT_FALSE(undo()->canUndo());
    controller->tabClosed();
}

} // namespace
