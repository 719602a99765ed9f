// Guards the tool defaults as the inspector writes them: the palette's current tool picks the one
// key a writer touches, the readers of other tools keep theirs, colours keep their alpha, the
// line-style pop-up maps both ways (anything outside its table reads as the solid style), and
// the layers table follows the natural-order toggle.
#include "../document/LayerFakes.h"
#include "ToolPaletteFake.h"

#include "document/QVLayersTableModel.h"
#include "document/QVToolPalette.h"
#include "inspector/QVInspector.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace
{

using Palette = ToolPaletteFake;

// The keys written while it lives, in order.
struct WrittenKeys {
    QStringList keys;
    // The callback writes through this, so an instance must stay where it was built. The list is
    // declared before the token because members are initialised in order, and it has to exist
    // before the first notification can append to it.
    ObserverToken token = NotificationCenter::defaultCenter().addObserver(
        nullptr, UserDefaults::DidChangeNotification, nullptr,
        [this](const Notification &n) { keys << n.userInfo.value(UserDefaults::KeyUserInfoKey).toString(); });
    // Each table row builds its own recorder. Without the removal, the observers of earlier rows
    // would still be called and would append to lists that are gone.
    ~WrittenKeys() { NotificationCenter::defaultCenter().removeObserver(token); }
};

// Replaces the hook that a toggle of the natural order reaches with a counter, so the test can
// check that it runs once for each toggle.
class CountingInspector : public QVInspector
{
public:
    int indicatorUpdates = 0;

protected:
    void setupLayersTableSortIndicator() override { ++indicatorUpdates; }
};

} // namespace

TEST(QVToolDefaultsTest, EachWriterStoresOnlyTheKeyOfTheCurrentTool)
{
    using Write = std::function<void(const QVToolPalette *)>;
    // The writers are wrapped to one signature so that a table row can pair any of them with any
    // tool. The values are arbitrary, as the table checks only which key was written.
    const Write lineStyle = [](const QVToolPalette *p) { QVInspector::setLineStyle(5, p); };
    const Write width = [](const QVToolPalette *p) { QVInspector::setStrokeWidth(2.5f, p); };
    const Write fill = [](const QVToolPalette *p) { QVInspector::setDrawFill(true, p); };
    const Write stroke = [](const QVToolPalette *p) { QVInspector::setDrawStroke(true, p); };
    const Write fillColor = [](const QVToolPalette *p) { QVInspector::setFillColor(Color(1, 0, 0, 1), p); };
    struct Case {
        const char *what;
        Write write;
        int tool; // -1: no palette
        const char *key;
    } const cases[] = {
        {"line style", lineStyle, QVToolPalette::LightTool, "lnStyle4sym"},
        {"line style", lineStyle, QVToolPalette::PositionTool, "lnStyle4position"},
        {"line style", lineStyle, QVToolPalette::OvalTool, "lnStyle"},
        {"line style", lineStyle, -1, "lnStyle"},
        {"width", width, QVToolPalette::LightTool, "stWidth4sym"},
        {"width", width, QVToolPalette::PositionTool, "stWidth4position"},
        {"width", width, QVToolPalette::ArrowTool, "stWidth"},
        {"fill", fill, QVToolPalette::LightTool, "drawFl4sym"},
        {"fill", fill, QVToolPalette::PositionTool, "drawFl"},
        {"stroke", stroke, QVToolPalette::LightTool, "drawSt4sym"},
        {"stroke", stroke, QVToolPalette::RectangleTool, "drawSt"},
        {"fill colour", fillColor, QVToolPalette::LightTool, "flColor4sym"},
        {"fill colour", fillColor, QVToolPalette::TextTool, "flColor"},
    };
    // The recorder starts after the palette is built and ends with the row, so it sees one write
    // only. Comparing with a one-item list fails on a wrong key and also on a second key. A
    // position, for example, has its own key for line style and width but shares "drawFl" with the
    // plain shapes.
    for (const Case &c : cases) {
        const Palette palette(c.tool);
        const WrittenKeys written;
        // A row with -1 hands over a null pointer, not a palette whose tool is -1, so it covers
        // the writer's null case, which falls to the general key.
        c.write(c.tool < 0 ? nullptr : &palette);
        EXPECT_EQ(written.keys, QStringList{QString::fromLatin1(c.key)}) << c.what << " tool " << c.tool;
    }

    // What the readers of each tool then see.
    UserDefaults::useInMemoryStoreForTesting();
    // The temporary owner lives until the end of the full statement, so the raw pointer is valid
    // during the call and dangles afterwards.
    QVInspector::setLineStyle(5, std::make_unique<Palette>(QVToolPalette::LightTool).get());
    // The 5 just written went to "lnStyle4sym", yet the reader for this tool still answers solid.
    EXPECT_EQ(QVInspector::lineStyleForType(QVToolPalette::LightTool), 0) << "new instruments stay solid";
    // This also needs the fresh store: the table above wrote 5 to "lnStyle", which is the key the
    // rectangle reads.
    EXPECT_EQ(QVInspector::lineStyleForType(QVToolPalette::RectangleTool), 0);
    QVInspector::setStrokeWidth(3, std::make_unique<Palette>(QVToolPalette::PositionTool).get());
    // Written after the position's 3 on purpose: if the two tools shared a key, the position would
    // now read 1.
    QVInspector::setStrokeWidth(1, std::make_unique<Palette>(QVToolPalette::RectangleTool).get());
    EXPECT_EQ(QVInspector::strokeWidthForType(QVToolPalette::PositionTool), 3);
    EXPECT_EQ(QVInspector::strokeWidthForType(QVToolPalette::RectangleTool), 1);

    QVInspector::setBeamTransparency(0.25f);
    EXPECT_FLOAT_EQ(QVInspector::beamTransparency(), 0.25f);
    EXPECT_EQ(QVInspector::modeForDocumentResize(), 0) << "nothing stored";
}

TEST(QVToolDefaultsTest, ATranslucentColourComesBackForItsToolOnly)
{
    const Palette symbol(QVToolPalette::LightTool);
    // All four components differ, so a swapped channel or an alpha that came back as 1 breaks the
    // equality.
    const Color translucent(0.2, 0.4, 0.6, 0.35);
    QVInspector::setStrokeColor(translucent, &symbol);
    EXPECT_EQ(QVInspector::strokeColorForType(QVToolPalette::LightTool), translucent);
    // The write above touched only the symbol's stroke key, so the rectangle still gets the
    // defaults: black for stroke, white for fill.
    EXPECT_EQ(QVInspector::strokeColorForType(QVToolPalette::RectangleTool), Color::blackColor());
    EXPECT_EQ(QVInspector::fillColorForType(QVToolPalette::RectangleTool), Color::whiteColor());

    const Palette rectangle(QVToolPalette::RectangleTool);
    QVInspector::setFillColor(translucent, &rectangle);
    // The oval has no key of its own and reads the general one that the rectangle wrote, while the
    // symbol's fill below stays at its default.
    EXPECT_EQ(QVInspector::fillColorForType(QVToolPalette::OvalTool), translucent);
    EXPECT_EQ(QVInspector::fillColorForType(QVToolPalette::LightTool), Color::whiteColor());
}

TEST(QVToolDefaultsTest, LineStyleMenuMapsBothWaysAndOutsideTheTableToSolid)
{
    // The position in the array is the menu index and the value is the stored style. Styles 11 to
    // 13 sit right after 1, so the numbers drift apart: index 5 holds style 2, and style 2 must
    // lead back to index 5. Style 10 has no item of its own.
    const qint64 styles[] = {0, 1, 11, 12, 13, 2, 3, 4, 5, 6, 7, 8, 9};
    for (qint64 index = 0; index < 13; ++index) {
        EXPECT_EQ(QVInspector::lineStyleForMenuIndex(index), styles[index]) << index;
        EXPECT_EQ(QVInspector::menuIndexForLineStyle(styles[index]), index) << styles[index];
    }
    // So the mapping cannot be reversed for 10: it shows item 1, and item 1 stands for style 1.
    EXPECT_EQ(QVInspector::menuIndexForLineStyle(10), 1) << "style 10 shows the item of style 1";

    // A pop-up index or a style from a file or the preferences that the table does not hold.
    for (qint64 outside : {qint64(-1), qint64(13), qint64(99), std::numeric_limits<qint64>::max()})
        EXPECT_EQ(QVInspector::lineStyleForMenuIndex(outside), 0) << outside;
    // The limits differ from those for an index: 13 is a valid style, shown at item 4, so 14 is
    // the first one above the table, while index 13 is already one past the last item, 12.
    for (qint64 outside : {qint64(-1), qint64(14), qint64(1000), std::numeric_limits<qint64>::min()})
        EXPECT_EQ(QVInspector::menuIndexForLineStyle(outside), 0) << outside;

    UserDefaults &defaults = UserDefaults::standard();
    // Stored directly, value first and key second, to bypass setLineStyle and imitate a number
    // that was already in the preferences.
    defaults.setInteger(10, QStringLiteral("lnStyle"));
    EXPECT_EQ(QVInspector::lineStyleMenuIndexForType(QVToolPalette::LineTool), 1);
    defaults.setInteger(99, QStringLiteral("lnStyle"));
    defaults.setInteger(-4, QStringLiteral("lnStyle4position"));
    EXPECT_EQ(QVInspector::lineStyleForType(QVToolPalette::LineTool), 0);
    EXPECT_EQ(QVInspector::lineStyleForType(QVToolPalette::PositionTool), 0);
    EXPECT_EQ(QVInspector::lineStyleMenuIndexForType(QVToolPalette::LineTool), 0);
    // The reader replaces an unknown style only in its answer. It must not write the 0 back, or a
    // mere look at the setting would change it.
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("lnStyle")), 99) << "the stored value is kept";
}

TEST(QVToolDefaultsTest, NaturalLayerOrderTogglesBackAndTheLayersTableFollows)
{
    // The layers need different names, and more than one of them, or the first row would look the
    // same in both orders.
    LayerFixture f({"A", "B", "C"});
    QVLayersTableModel table(f.manager);
    CountingInspector inspector;
    // The starting order is read, not assumed, so the test holds for either setting, and the
    // second toggle puts back what was there.
    const bool before = QVInspector::useNaturalLayerOrder();
    const QString firstRow = table.layerAtRow(0)->name();

    inspector.toggleNaturalLayerOrder();
    EXPECT_NE(QVInspector::useNaturalLayerOrder(), before);
    EXPECT_NE(table.layerAtRow(0)->name(), firstRow);
    inspector.toggleNaturalLayerOrder();
    EXPECT_EQ(QVInspector::useNaturalLayerOrder(), before);
    EXPECT_EQ(table.layerAtRow(0)->name(), firstRow);
    EXPECT_EQ(inspector.indicatorUpdates, 2);
}
