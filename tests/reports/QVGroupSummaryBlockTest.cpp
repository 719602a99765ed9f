// Guards the group summary block: the channel places (single, combined, all; locations or focus
// points), the outline for each layout and for a stage of no extent, the mapped graphic's labels
// at the stage's scaled places with their alignment by third and the group label beyond the
// outline, the list's lines bottom up with labels spaced as set, the clipboard holding only the
// shapes archive, which pastes into a plot with the channels kept, and the options: their
// defaults (metric with a metric plot), stored keys read back, and extents typed as lengths.
#include "../canvas/ClipboardStandIns.h"
#include "GroupSummaryFixture.h"

#include "canvas/QVSelectionManager.h"
#include "document/QVClipFormat.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentWorldSpace.h"
#include "platform/UserDefaults.h"
#include "reports/QVGraphicCreationUtilities.h"
#include "reports/QVGroupSummaryBlockOptions.h"
#include "reports/QVGroupSummaryChannelLocation.h"
#include "reports/QVGroupSummaryReport.h"
#include "shapes/QVShapeFactory.h"
#include "text/QVChannelTextField.h"
#include "text/QVTextShapeClasses.h"
#include "text/QVTextarea.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace
{
using Options = QVGroupSummaryBlockOptions;

class QVGroupSummaryBlockTest : public GroupSummaryFixture
{
protected:
    void SetUp() override
    {
        // Before the plot: it makes its selection manager with what is registered.
        QVSelectionManager::registerWithDocuments();
        GroupSummaryFixture::SetUp();
        QVShapeFactory::registerShapeClasses();
        registerTextShapeClasses();
        document->world()->setRulerUnits(QStringLiteral("Scale Feet"));
    }

    // An instrument whose beam starts at the plot point (x, y), the world origin being (0, 0).
    std::shared_ptr<QVLight> lightAt(const QString &group, const QString &use, const QString &channel, double x,
                                     double y)
    {
        auto made = light(group, use, channel);
        const QPointF want(document->world()->xFromFloat(float(x)), document->world()->yFromFloat(float(y)));
        const QPointF step = want - made->locationForBeam();
        made->offsetLocationByX(step.x(), step.y());
        return made;
    }

    QVGroupSummaryEntryRef group(const QString &name)
    {
        auto report = QVGroupSummaryReport::defaultReport();
        report->setDocument(document.get());
        report->reloadReport();
        const QVGroupSummaryEntries entries = report->entries();
        for (const QVGroupSummaryEntryRef &entry : entries.entries())
            if (entry->group() == name)
                return entry;
        return nullptr;
    }

    static QVTextfield &field(const std::shared_ptr<QVShape> &shape)
    {
        auto *text = dynamic_cast<QVTextfield *>(shape.get());
        EXPECT_TRUE(text);
        return *text;
    }
    static QString channelOf(const std::shared_ptr<QVShape> &shape)
    {
        const auto *label = dynamic_cast<const QVChannelTextField *>(shape.get());
        return label && label->channelString() ? *label->channelString() : QString();
    }
};

// A plot the user works on, for the options' lengths.
struct CurrentPlot {
    explicit CurrentPlot(const QString &units) : document(std::make_shared<QVDocument>())
    {
        document->world()->setRulerUnits(units);
        controller.addDocument(document);
    }
    QVDocumentController controller;
    std::shared_ptr<QVDocument> document;
};
} // namespace

TEST_F(QVGroupSummaryBlockTest, TheOutlineKeepsTheStageProportionOrIsEmpty)
{
    Options options;
    struct Case {
        int layout;
        QSizeF stage;
        QSizeF outline;
    };
    const Case cases[] = {
        {Options::WidthFixed, {576, 540}, {100, 93.75}},
        {Options::HeightFixed, {576, 540}, {100 * 576.0 / 540, 100}},
        {Options::Square, {576, 540}, {100, 100}},
        {3, {576, 540}, {0, 0}},
        // A stage typed with no width or depth has no outline, not an infinite one.
        {Options::WidthFixed, {0, 540}, {0, 0}},
        {Options::HeightFixed, {576, 0}, {0, 0}},
        {Options::WidthFixed, {-576, 540}, {0, 0}},
    };
    for (const Case &c : cases) {
        options.graphicOptionChanged(c.layout);
        const QRectF outline = options.graphicOutlineForSize(c.stage);
        EXPECT_EQ(outline.topLeft(), QPointF(0, 0));
        EXPECT_DOUBLE_EQ(outline.width(), c.outline.width()) << c.layout;
        EXPECT_DOUBLE_EQ(outline.height(), c.outline.height()) << c.layout;
    }

    // Extents of no width copy nothing.
    lightAt("Front", "Wash", "1", 0, 100);
    options.graphicOptionChanged(Options::WidthFixed);
    options.extentFieldChanged(Options::StageRight, options.slString());
    EXPECT_TRUE(QVGraphicCreationUtilities::mappedGraphicShapes(*document, *group("Front"), options).isEmpty());
}

TEST_F(QVGroupSummaryBlockTest, ChannelPlacesAreTheFirstTheAreaOrEveryInstrument)
{
    lightAt("Front", "Wash", "1", 0, 100);
    lightAt("Front", "Wash", "1", 100, 200);
    lightAt("Front", "Wash", "2", -50, 50);
    Options options;
    struct Case {
        int option;
        QList<QPointF> places;
    };
    const Case cases[] = {
        {Options::SingleLocation, {{0, 100}, {-50, 50}}},
        {Options::CombinedLocation, {{50, 150}, {-50, 50}}},
        {Options::AllLocations, {{0, 100}, {100, 200}, {-50, 50}}},
    };
    const QPointF origin = document->world()->origin();
    for (const Case &c : cases) {
        options.locationOptionsChanged(c.option);
        QList<QPointF> places;
        for (const auto &location : group("Front")->arrayOfPointsForChannelsWithProvider(*document->layerManager(),
                                                                                         options))
            places << location->locationPoint() - origin;
        EXPECT_EQ(places, c.places) << c.option;
    }

    // A third instrument of a channel widens its area too.
    lightAt("Front", "Wash", "1", 300, 0);
    options.locationOptionsChanged(Options::CombinedLocation);
    const auto locations = group("Front")->arrayOfPointsForChannelsWithProvider(*document->layerManager(), options);
    // The area is kept to whole points outward.
    const QRectF area = locations.at(0)->rect().translated(-origin);
    EXPECT_TRUE(area.contains(QRectF(0, 0, 300, 200))) << area.x() << " " << area.width();
    EXPECT_LT(area.width(), 302);
    EXPECT_LT(area.height(), 202);
}

TEST_F(QVGroupSummaryBlockTest, TheMappedGraphicPlacesLabelsByThirdsAndTheGroupBeyondTheOutline)
{
    // Imperial default extents: the stage runs from -16' to 16' and from 0' to 30'.
    lightAt("Front", "Wash", "1", -288, 0);
    lightAt("Front", "Wash", "2", 288, 540);
    lightAt("Front", "Spot", "5", 0, 270);
    settle();
    Options options;
    const QList<std::shared_ptr<QVShape>> shapes =
        QVGraphicCreationUtilities::mappedGraphicShapes(*document, *group("Front"), options);
    ASSERT_EQ(shapes.size(), 5);
    EXPECT_EQ(shapes.at(0)->bounds(), QRectF(0, 0, 100, 93.75));

    QVTextfield &title = field(shapes.at(1));
    EXPECT_EQ(*title.text(), "Front");
    EXPECT_EQ(channelOf(shapes.at(1)), "1&2&5");
    EXPECT_EQ(title.alignment(), QVTextfield::AlignCenter);
    EXPECT_EQ(title.referencePoint(), QPointF(50, 103.75));

    // Locations in reverse: 5 in the middle, 2 at stage left, 1 at stage right.
    struct Label {
        QString channel;
        qint64 alignment;
        QPointF reference;
    };
    const Label labels[] = {{"5", QVTextfield::AlignCenter, {50, 46.875}},
                            {"2", QVTextfield::AlignRight, {100, 93.75}},
                            {"1", QVTextfield::AlignLeft, {0, 0}}};
    for (int i = 0; i < 3; ++i) {
        QVTextfield &label = field(shapes.at(2 + i));
        EXPECT_EQ(*label.text(), labels[i].channel);
        EXPECT_EQ(channelOf(shapes.at(2 + i)), labels[i].channel);
        EXPECT_EQ(label.alignment(), labels[i].alignment) << i;
        EXPECT_EQ(label.referencePoint(), labels[i].reference) << i;
    }
    EXPECT_DOUBLE_EQ(minX(shapes.at(4)->bounds()), 0);
    EXPECT_DOUBLE_EQ(maxX(shapes.at(3)->bounds()), 100);

    // Console mode: the group label is plain text and the channel labels show the console.
    options.consoleModeChanged(true);
    const auto console = QVGraphicCreationUtilities::mappedGraphicShapes(*document, *group("Front"), options);
    EXPECT_EQ(console.at(1)->className(), QVTextfield::ClassName);
    EXPECT_TRUE(dynamic_cast<QVChannelTextField &>(*console.at(2)).consoleMode());

    // A group whose channels have no instrument of that purpose copies nothing.
    const auto stray = QVGroupSummaryEntry::initWithGroup("Back");
    stray->addUse("Wash", "9");
    EXPECT_TRUE(QVGraphicCreationUtilities::mappedGraphicShapes(*document, *stray, options).isEmpty());
    // Nothing of the making is left to undo in the plot.
    EXPECT_FALSE(undo()->canUndo());
}

TEST_F(QVGroupSummaryBlockTest, TheListRunsBottomUpWithLabelsSpacedAsSet)
{
    light("Front", "Wash", "1");
    light("Front", "Wash", "2");
    light("Front", "Spot", "5");
    Options options;
    const QList<std::shared_ptr<QVShape>> shapes =
        QVGraphicCreationUtilities::graphicListShapes(*document, *group("Front"), options);
    ASSERT_EQ(shapes.size(), 6);
    QStringList texts;
    for (const auto &shape : shapes)
        texts << *field(shape).text();
    EXPECT_EQ(texts, (QStringList{"Front", "5", "Spot", "1", "2", "Wash"}));
    EXPECT_EQ(field(shapes.at(0)).referencePoint(), QPointF(0, 32));
    EXPECT_EQ(channelOf(shapes.at(0)), "1&2&5");
    EXPECT_EQ(shapes.at(2)->className(), QVTextfield::ClassName);
    for (int i = 1; i < 6; ++i) {
        EXPECT_EQ(field(shapes.at(i)).alignment(), QVTextfield::AlignLeft);
        EXPECT_DOUBLE_EQ(field(shapes.at(i)).referencePoint().y(), i < 3 ? 0 : 16) << i;
    }
    EXPECT_EQ(field(shapes.at(1)).referencePoint().x(), 0);
    EXPECT_EQ(field(shapes.at(3)).referencePoint().x(), 0);
    // Each next label starts 4 points after the box before it, kept to whole points.
    for (const int next : {2, 4, 5}) {
        const double gap = minX(shapes.at(next)->bounds()) - maxX(shapes.at(next - 1)->bounds());
        EXPECT_GT(gap, 3) << next;
        EXPECT_LE(gap, 4) << next;
        EXPECT_EQ(minX(shapes.at(next)->bounds()), std::trunc(minX(shapes.at(next)->bounds())));
    }
    // With another line spacing the group's label still sits one spacing above the last purpose.
    options.listYFieldChanged(24);
    const auto spaced = QVGraphicCreationUtilities::graphicListShapes(*document, *group("Front"), options);
    EXPECT_DOUBLE_EQ(field(spaced.at(3)).referencePoint().y(), 24);
    EXPECT_EQ(field(spaced.at(0)).referencePoint(), QPointF(0, 48));
    // The list's channel labels are never in console mode.
    options.consoleModeChanged(true);
    const auto again = QVGraphicCreationUtilities::graphicListShapes(*document, *group("Front"), options);
    EXPECT_FALSE(dynamic_cast<QVChannelTextField &>(*again.at(1)).consoleMode());
}

TEST_F(QVGroupSummaryBlockTest, TheClipboardHoldsOnlyTheShapesWhichPasteWithTheirChannels)
{
    lightAt("Front", "Wash", "1", -100, 100);
    lightAt("Front", "Spot", "5", 100, 300);
    PasteViewStandIn view;
    view.layer = layer();
    QVSelectionManager &selection = *QVSelectionManager::selectionManagerOf(*document);
    selection.setCurrentView(&view);
    UserDefaults::standard().setBool(true, QVValueTextField::IncrementPastedKey);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    // Text: nothing is copied and the caller copies text.
    Options::createSharedSummaryBockOptions()->copyTypeChanged(Options::CopyText);
    EXPECT_FALSE(QVGraphicCreationUtilities::copyGroupSummaryBlockWithQVDocument(*document, *group("Front")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_FALSE(UserDefaults::standard().boolForKey(QVValueTextField::IncrementPastedKey));

    for (const int type : {int(Options::CopyMappedGraphic), int(Options::CopyList)}) {
        Options::sharedGroupSummaryBlockOptions()->copyTypeChanged(type);
        ASSERT_TRUE(QVGraphicCreationUtilities::copyGroupSummaryBlockWithQVDocument(*document, *group("Front")));
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        ASSERT_TRUE(data);
        EXPECT_EQ(data->formats(), QStringList{QVClipFormat::ShapesType}) << type;

        const qsizetype before = layer()->objects().size();
        selection.paste(data);
        QStringList channels;
        for (qsizetype i = before; i < layer()->objects().size(); ++i)
            if (const QString channel = channelOf(layer()->objects().at(i)); !channel.isEmpty())
                channels << channel;
        channels.sort();
        EXPECT_EQ(channels, (QStringList{"1", "1&5", "5"})) << type;
        EXPECT_EQ(layer()->objects().size() - before, type == Options::CopyMappedGraphic ? 4 : 5);
    }

    selection.setCurrentView(nullptr);

    QVGraphicCreationUtilities::copyStyledTextAreaWithString(QStringLiteral("Notes"));
    const auto pasted = QVSelectionManager::shapesFromPasteboard(QGuiApplication::clipboard()->mimeData());
    ASSERT_TRUE(pasted && pasted->size() == 1);
    const auto *area = dynamic_cast<const QVTextarea *>(pasted->at(0).get());
    ASSERT_TRUE(area);
    EXPECT_EQ(area->text().string(), "Notes");
    EXPECT_EQ(area->size(), QSizeF(100, 100));
}

TEST_F(QVGroupSummaryBlockTest, OptionsStartFromTheDefaultsOrTheStoredKeys)
{
    UserDefaults &defaults = UserDefaults::standard();
    {
        // No plot: the imperial texts; every key but console mode is written.
        Options options;
        EXPECT_TRUE(options.copyMappedGraphic());
        EXPECT_FALSE(options.getFocus() || options.createInConsoleMode());
        EXPECT_EQ(options.locationOption(), Options::CombinedLocation);
        EXPECT_EQ(options.graphicSize(), 100);
        EXPECT_EQ(options.graphicOption(), Options::WidthFixed);
        EXPECT_EQ((QStringList{options.slString(), options.srString(), options.dsString(), options.usString()}),
                  (QStringList{"16'-0\"", "-16'-0\"", "0'-0\"", "30'-0\""}));
        EXPECT_EQ(options.listXSpacing(), 4);
        EXPECT_EQ(options.listYSpacing(), 16);
        EXPECT_EQ(defaults.stringForKey(Options::UpstageDefault), "30'-0\"");
        EXPECT_EQ(defaults.integerForKey(Options::CopyTypeDefault), 1);
        EXPECT_FALSE(defaults.hasValueForKey(Options::ConsoleModeDefault));

        options.mapTypeChanged(1);
        options.consoleModeChanged(true);
        options.graphicSizeChanged(150);
        options.listYFieldChanged(20);
    }
    // The next instance reads what the last one wrote.
    Options again;
    EXPECT_TRUE(again.getFocus() && again.createInConsoleMode());
    EXPECT_EQ(again.graphicSize(), 150);
    EXPECT_EQ(again.listYSpacing(), 20);
    EXPECT_EQ(again.usString(), "30'-0\"");

    // Reset with a metric plot: the metric extents.
    CurrentPlot metric(QStringLiteral("Scale Meters"));
    again.resetSettings();
    EXPECT_EQ((QStringList{again.slString(), again.srString(), again.dsString(), again.usString()}),
              (QStringList{"5m", "-5m", "0m", "10m"}));
    EXPECT_EQ(defaults.stringForKey(Options::StageLeftDefault), "5m");
    EXPECT_FALSE(again.createInConsoleMode());
}

TEST_F(QVGroupSummaryBlockTest, ExtentsTypedAreLengthsOfTheCurrentPlot)
{
    Options options;
    // Without a plot the text stays as typed.
    EXPECT_EQ(options.extentFieldChanged(Options::StageLeft, "10"), "10");
    CurrentPlot feet(QStringLiteral("Scale Feet"));
    EXPECT_EQ(options.slFieldChanged("10"), "10'-0\"");
    EXPECT_EQ(options.slString(), "10'-0\"");
    EXPECT_EQ(UserDefaults::standard().stringForKey(Options::StageLeftDefault), "10'-0\"");
    EXPECT_EQ(options.usFieldChanged("5'6\""), "5'-6\"");
    EXPECT_EQ(Options::regularizeString("3m"), "9'-10.25\"");
}

TEST_F(QVGroupSummaryBlockTest, TheSharedOptionsLiveUntilTheirPanelCloses)
{
    EXPECT_FALSE(Options::sharedGroupSummaryBlockOptions());
    light("Front", "Wash", "1");
    QVGraphicCreationUtilities::copyGroupSummaryBlockWithQVDocument(*document, *group("Front"));
    Options *shared = Options::sharedGroupSummaryBlockOptions();
    ASSERT_TRUE(shared);
    QVGraphicCreationUtilities::copyGroupSummaryBlockWithQVDocument(*document, *group("Front"));
    EXPECT_EQ(Options::sharedGroupSummaryBlockOptions(), shared);
    shared->windowWillClose();
    EXPECT_FALSE(Options::sharedGroupSummaryBlockOptions());
}
