// Label styles, images, transforms, focus translation, channel locations and find over layers.
// Guards: a style question is answered by the first label in document order (bottom layer first,
// hidden layers too), and the two levels answer differently when nobody has one; transforms move
// each section layer along its own axis; find examines every object once and the last selected
// one last.

#include "DrawingFakes.h"

#include "shapes/QVGroup.h"
#include "shapes/QVImage.h"

#include <gtest/gtest.h>

namespace
{
// A light with label colours and styles by key.
class StyledLight : public FakeLight, public QVInfoLabelsOwnerRole
{
public:
    // The keys of these two tables decide which labels the light has: a key missing from both
    // means no label, and no change made through the role adds one.
    QHash<QString, Color> colors;
    QHash<QString, qint64> styles;
    QVShapeRef label = plainShape();
    QPointF focus;
    QString use;

    StyledLight() : FakeLight(QStringLiteral("FOH"), QStringLiteral("1")) {}
    void addInfoFieldForKey(const QString &key, QVShapeList &list) override
    {
        // One label object stands for whichever key is asked, so a test can tell by pointer which
        // lights added to the list.
        if (colors.contains(key))
            list.append(label);
    }
    std::optional<Color> strokeColorForKey(const QString &key) const override
    {
        // An empty optional says that this light has no label for the key, which is different from
        // a label with some default colour.
        return colors.contains(key) ? std::optional<Color>(colors.value(key)) : std::nullopt;
    }
    void changeStrokeColor(const std::optional<Color> &color, const QString &key) override
    {
        // A change without a colour, or for a key the light does not have, is dropped. Without the
        // second check, operator[] would insert the key and give the light a label it never had.
        if (color && colors.contains(key))
            colors[key] = *color;
    }
    qint64 fieldStyleForKey(const QString &key) const override { return styles.value(key, NotFound); }
    void changeFieldStyle(qint64 style, const QString &key) override
    {
        if (styles.contains(key))
            styles[key] = style;
    }
    // Moves add up instead of replacing the focus, so a light reached twice by one request would
    // show twice the distance.
    void translateFocusByX(double dx, double dy, double scale) override { focus += QPointF(dx, dy) * scale; }
    QPointF focusForBeam() const override { return focus; }
    QPointF locationForBeam() const override { return location(); }
};

// Colour and style go in under the same key, so one light answers both questions and a test can
// check either to see who was asked first.
std::shared_ptr<StyledLight> styledLight(const QString &key, const Color &color, qint64 style)
{
    auto light = std::make_shared<StyledLight>();
    light->colors.insert(key, color);
    light->styles.insert(key, style);
    return light;
}
} // namespace

TEST(QVLayerFieldStylesTest, NoLabelForTheKey)
{
    LayerFixture f;
    f.layer(0).addObject(plainShape());
    // This light has a label, but for another key. The search for "color" must pass over both it
    // and the plain shape before it.
    f.layer(0).addObject(styledLight(QStringLiteral("chan"), Color::blackColor(), 4));
    const QString key = QStringLiteral("color");
    EXPECT_FALSE(f.layer(0).strokeColorForKey(key));
    EXPECT_FALSE(f.layer(0).fontForKey(key));
    // The layer says NotFound where the manager, asked the same question below, says 0. Callers of
    // the two levels therefore cannot share one check for a missing style.
    EXPECT_EQ(f.layer(0).fieldStyleForKey(key), NotFound);
    EXPECT_FALSE(f.manager->strokeColorForKey(key));
    EXPECT_FALSE(f.manager->fontForKey(key));
    EXPECT_EQ(f.manager->fieldStyleForKey(key), 0);
}

TEST(QVLayerFieldStylesTest, FirstLabelInDocumentOrderAnswersAndChangesReachAll)
{
    LayerFixture f({"bottom", "top"});
    const QString key = QStringLiteral("chan");
    // Each light gets a different pure colour, blue, red or green, so reading a single component
    // of the answer tells which light gave it.
    auto top = styledLight(key, Color(0, 0, 1), 7);
    auto hiddenLow = styledLight(key, Color(1, 0, 0), 3);
    auto inGroup = styledLight(key, Color(0, 1, 0), 5);
    f.layer(1).addObject(top);
    f.layer(0).addObject(std::make_shared<FakeGroupShape>(QVShapeList{inGroup}));
    f.layer(0).addObject(hiddenLow);
    f.layer(0).setShow(false);

    // The group's member comes first in the bottom layer, hidden or not.
    EXPECT_EQ(f.manager->strokeColorForKey(key)->greenComponent(), 1);
    // Replacing the objects takes the group and its green member out, which leaves the hidden red
    // light as the first label from the bottom.
    f.layer(0).set_objects({hiddenLow});
    EXPECT_EQ(f.manager->strokeColorForKey(key)->redComponent(), 1);
    // The style comes from the same light as the colour: 3 from the hidden bottom layer, not 7
    // from the shown top one.
    EXPECT_EQ(f.manager->fieldStyleForKey(key), 3);

    f.manager->changeStrokeColor(Color(0.5, 0.5, 0.5), key);
    f.manager->changeFieldStyle(9, key);
    // The top light checks the colour change and the hidden one the style change, so together they
    // show that changes go past the first label and into hidden layers.
    EXPECT_EQ(top->colors.value(key).redComponent(), 0.5);
    EXPECT_EQ(hiddenLow->styles.value(key), 9);
    QVShapeList labels;
    f.manager->addInfoFieldForKey(key, labels);
    EXPECT_EQ(labels, (QVShapeList{hiddenLow->label, top->label}));
}

TEST(QVLayerFieldStylesTest, TransformMovesPlanAndEachSectionAlongItsAxis)
{
    // For a move of (10, 20), the side section takes the plan's y as its horizontal shift, 20, and
    // the front section takes the plan's x, 10. Reversing a section negates its shift, and neither
    // section moves vertically.
    struct Case {
        bool reversed;
        QPointF plan, side, front;
    } cases[] = {{false, {10, 20}, {20, 0}, {10, 0}}, {true, {10, 20}, {-20, 0}, {-10, 0}}};
    for (const Case &c : cases) {
        LayerFixture f;
        auto plan = plainShape(), side = plainShape(), front = plainShape();
        f.layer(0).addObject(plan);
        f.manager->sideSectionLayer()->addObject(side);
        f.manager->frontSectionLayer()->addObject(front);
        f.manager->sideSectionLayer()->setReversed(c.reversed);
        f.manager->frontSectionLayer()->setReversed(c.reversed);
        // A scale of 1 leaves only the offset to be seen in the results.
        f.manager->transformCoordinatesByScale(1, 10, 20);
        EXPECT_EQ(plan->location(), c.plan) << c.reversed;
        EXPECT_EQ(side->location(), c.side) << c.reversed;
        EXPECT_EQ(front->location(), c.front) << c.reversed;
    }
}

TEST(QVLayerFieldStylesTest, FocusAndImageRequestsReachTopLevelObjectsOnly)
{
    LayerFixture f;
    auto top = std::make_shared<StyledLight>(), grouped = std::make_shared<StyledLight>();
    auto image = std::make_shared<QVImage>(), groupedImage = std::make_shared<QVImage>();
    auto rotated = std::make_shared<QVImage>(), sectionImage = std::make_shared<QVImage>();
    for (const auto &picture : {image, groupedImage, rotated, sectionImage}) {
        picture->init();
        picture->setImage(QImage(4, 4, QImage::Format_ARGB32));
    }
    // The turned image is there for the last check: asking for the default cache mode does not
    // take it off NeverCacheMode, while the unturned image goes back.
    rotated->setRotation(30);
    f.layer(0).set_objects(
        {top, image, rotated, std::make_shared<FakeGroupShape>(QVShapeList{grouped, groupedImage})});
    f.manager->sideSectionLayer()->addObject(sectionImage);

    f.manager->translateAllFocusPointsByX(5, 6);
    EXPECT_EQ(top->focus, QPointF(5, 6));
    // The light inside the group keeps its focus at the origin, because the request does not go
    // down into groups.
    EXPECT_EQ(grouped->focus, QPointF(0, 0));

    f.manager->setImagesCacheMode(QVImage::NeverCacheMode);
    EXPECT_EQ(image->imageCacheMode(), QVImage::NeverCacheMode);
    // Unlike the grouped image, one lying directly in a section layer is reached.
    EXPECT_EQ(sectionImage->imageCacheMode(), QVImage::NeverCacheMode);
    EXPECT_EQ(groupedImage->imageCacheMode(), QVImage::DefaultCacheMode);
    f.manager->setImagesCacheMode(QVImage::DefaultCacheMode);
    EXPECT_EQ(image->imageCacheMode(), QVImage::DefaultCacheMode);
    EXPECT_EQ(rotated->imageCacheMode(), QVImage::NeverCacheMode);
}

namespace
{
struct Options : QVChannelLocationOptions {
    bool focus = false;
    bool getFocus() const override { return focus; }
};

// Gathers points in the order they are offered, so the list also shows the order in which layers
// and objects were visited.
struct Collector : QVChannelLocationCollector {
    bool single = false;
    QList<QPointF> points;
    bool addPoint(const QPointF &point, const QString &, const QVChannelLocationOptions &) override
    {
        points.append(point);
        // Returning true ends the search after the first point; false lets it go on to the
        // remaining lights.
        return single;
    }
};

// A null channel or use leaves the key out of the light's info altogether, which is not the same
// as storing an empty text.
std::shared_ptr<StyledLight> channelLight(const QString &chan, const QString &use, const QPointF &at)
{
    auto light = std::make_shared<StyledLight>();
    if (!chan.isNull())
        light->info.insert(QStringLiteral("chan"), chan);
    if (!use.isNull())
        light->info.insert(QStringLiteral("use"), use);
    light->setLocation(at);
    // The focus lies one point off the location on both axes, so a result shows which was used:
    // (10, 10) is the location and (11, 11) the focus of the same light.
    light->focus = at + QPointF(1, 1);
    return light;
}
} // namespace

TEST(QVLayerFieldStylesTest, ChannelLocations)
{
    LayerFixture f({"bottom", "top"});
    // The top layer's light is added first but expected second, so the order found comes from the
    // layers and not from the order of adding.
    f.layer(1).addObject(channelLight("7", "wash", {30, 30}));
    f.layer(0).addObject(channelLight("7", "spot", {5, 5}));
    f.layer(0).addObject(channelLight("7", QString(), {6, 6}));
    f.layer(0).addObject(channelLight("7", "wash", {10, 10}));
    Options options;
    Collector all;
    f.manager->addToLocations(all, "7", "wash", options);
    EXPECT_EQ(all.points, (QList<QPointF>{{10, 10}, {30, 30}}));

    Collector first;
    first.single = true;
    // From here on the points are focus points, so the light at (10, 10) is expected as (11, 11).
    options.focus = true;
    f.manager->addToLocations(first, "7", "wash", options);
    EXPECT_EQ(first.points, QList<QPointF>{QPointF(11, 11)});

    // A missing purpose is the empty one; a missing channel or purpose asked for finds nothing.
    Collector unnamed;
    // The empty text matches the light stored without a use at (6, 6), whose focus is (7, 7). The
    // "spot" and "wash" lights stay out.
    f.manager->addToLocations(unnamed, "7", "", options);
    EXPECT_EQ(unnamed.points, QList<QPointF>{QPointF(7, 7)});
    Collector none;
    // QString() is null, not just empty, and that difference decides the result: "" found a light
    // above, while null finds none.
    f.manager->addToLocations(none, "7", QString(), options);
    f.manager->addToLocations(none, QString(), "wash", options);
    EXPECT_TRUE(none.points.isEmpty());
}

namespace
{
class FindableShape : public QVShape, public QVFindableRole
{
public:
    QString tag;
    CallLog *log;
    bool matches = false;
    FindableShape(const QString &name, CallLog *calls) : tag(name), log(calls)
    {
        placeShape(*this, {0, 0, 5, 5});
    }
    // The tag is logged before the answer is given, so the log lists each object examined, whether
    // it matched or not.
    bool isFoundUsingContext(QVFindContext &) override
    {
        log->entries << tag;
        return matches;
    }
};

// Plays both kinds of search: with finishAtMatch set it stops at the first match, and without it
// the walk goes on and gathers all matches.
class Finder : public QVFindContext
{
public:
    bool onlyCurrent = false;
    QVShape *lastFound = nullptr;
    bool finishAtMatch = true;
    QList<QVShape *> matches;
    bool shouldSearchOnlyCurrentLayer() const override { return onlyCurrent; }
    QVShape *lastFoundObject() const override { return lastFound; }
    bool shouldFinishWithFoundObject(QVShape *object) override
    {
        matches.append(object);
        // Only a search that stops remembers its match, which gives the next search its starting
        // place. A find-all leaves the earlier value alone, so a test must reset it by hand.
        if (finishAtMatch)
            lastFound = object;
        return finishAtMatch;
    }
    QString searchField() const override { return QStringLiteral("All"); }
    bool shouldReplaceWhenFound() const override { return false; }
    QString replaceString() const override { return {}; }
    bool stringMatchesFindString(const QString &, const QString &) const override { return false; }
};

// Tags must be unique across the layers, since the table keeps one shape per tag and a repeated
// tag would hide the earlier shape.
struct FindFixture : PlotFixture {
    QHash<QString, std::shared_ptr<FindableShape>> shapes;
    // Layers of tagged objects, bottom first; the bottom layer current.
    explicit FindFixture(const QList<QStringList> &layers) : PlotFixture(int(layers.size()))
    {
        for (qsizetype i = 0; i < layers.size(); ++i)
            for (const QString &tag : layers.at(i)) {
                auto shape = std::make_shared<FindableShape>(tag, &log);
                shapes.insert(tag, shape);
                layer(i).addObject(shape);
            }
        manager->setIndexOfCurrentLayer(0);
    }
    QStringList find(Finder &finder)
    {
        // Clearing first makes the returned list cover this one walk only.
        log.entries.clear();
        manager->doFindUsingContext(finder);
        return log.entries;
    }
};
} // namespace

TEST(QVLayerFieldStylesTest, FindInAnEmptyPlotDoesNothing)
{
    FindFixture f(QList<QStringList>{QStringList()});
    auto outside = plainShape();
    // The selected object belongs to no layer. The selection holds plain pointers, so the local
    // variable must keep the object alive to the end of the test.
    f.document.selection = {outside.get()};
    Finder finder;
    EXPECT_TRUE(f.find(finder).isEmpty());
    // With nothing to examine, even the step that empties the selection is left out, so the user's
    // selection survives.
    EXPECT_EQ(f.document.deselects, 0);
    EXPECT_EQ(f.document.soloRequests, 0);
    EXPECT_EQ(f.document.selection.size(), 1);
}

TEST(QVLayerFieldStylesTest, FindWalksEveryObjectOnceAndTheLastSelectedLast)
{
    FindFixture f({{"a", "b"}, {"c", "d"}});
    Finder finder;
    // No match: every object examined once, the selection emptied, solo selection stays off.
    EXPECT_EQ(f.find(finder), (QStringList{"a", "b", "c", "d"}));
    EXPECT_TRUE(f.document.selection.isEmpty());
    EXPECT_FALSE(f.document.solo);

    // The walk starts at "a" and stops at "b", so "c" and "d" are not examined. The finder now
    // remembers "b" for the next search.
    f.shapes["b"]->matches = true;
    EXPECT_EQ(f.find(finder), (QStringList{"a", "b"}));
    EXPECT_EQ(f.document.selection, QList<QVShape *>{f.shapes["b"].get()});
    EXPECT_TRUE(f.document.solo);
    // Find again: after the last selected object, wrapping round, that object last.
    EXPECT_EQ(f.find(finder), (QStringList{"c", "d", "a", "b"}));
    EXPECT_EQ(f.document.selection, QList<QVShape *>{f.shapes["b"].get()});

    // Limited to the current layer, the walk wraps within it.
    finder.onlyCurrent = true;
    // With no match the whole walk can be seen: it starts after "b", wraps to "a" and ends at "b"
    // without entering the upper layer.
    f.shapes["b"]->matches = false;
    EXPECT_EQ(f.find(finder), (QStringList{"a", "b"}));

    // Find all: every match selected, the first object of the walk counted once.
    finder.onlyCurrent = false;
    finder.finishAtMatch = false;
    // The remembered object and the selection can both set the starting place, so both are cleared
    // to make the walk begin at "a" again.
    finder.lastFound = nullptr;
    f.document.selection.clear();
    for (const char *tag : {"a", "c"})
        f.shapes[tag]->matches = true;
    // Earlier searches already put their matches in this list.
    finder.matches.clear();
    EXPECT_EQ(f.find(finder), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(finder.matches, (QList<QVShape *>{f.shapes["a"].get(), f.shapes["c"].get()}));
}

TEST(QVLayerFieldStylesTest, FindAfterASelectedGroupStartsAtItsSpecialObjectOrAfterIt)
{
    FindFixture f({{"a"}});
    auto g1 = std::make_shared<FindableShape>("g1", &f.log),
         g2 = std::make_shared<FindableShape>("g2", &f.log);
    auto d = std::make_shared<FindableShape>("d", &f.log);
    auto group = std::make_shared<QVGroup>();
    // The members log their own tags, so the log shows where the walk goes into the group.
    group->initWithArray({g1, g2});
    f.layer(0).addObject(group);
    f.layer(0).addObject(d);
    Finder finder;

    f.document.selection = {group.get()};
    // Without a special object the selected group does not shift the start: the walk runs from "a"
    // to "d" in plain document order.
    EXPECT_EQ(f.find(finder), (QStringList{"a", "g1", "g2", "d"}));
    group->setSpecialObject(g2);
    // Selected anew because a search without a match empties the selection. With g2 as special
    // object the walk starts after it, at "d", and comes to g2 last.
    f.document.selection = {group.get()};
    EXPECT_EQ(f.find(finder), (QStringList{"d", "a", "g1", "g2"}));
}
