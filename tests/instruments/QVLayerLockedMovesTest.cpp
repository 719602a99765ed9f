// A locked object moves with the page when the page flips or its size change moves the drawing,
// and every undo and redo of that step puts it where an unlocked twin goes, still locked: the
// lock is lifted and set again by steps of their own, so the replayed moves never meet it.

#include "InstrumentFixture.h"

#include "document/QVDocumentWorldSpace.h"
#include "shapes/QVGroup.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVOvalShape.h"
#include "shapes/QVPathShape.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace
{

// One way of changing the page. The name ends up in failure messages and in the generated test
// name, and run makes the change on the fixture's document.
struct PageMove {
    const char *name;
    std::function<void(QVDocument &)> run;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// PageMove. Without it a failing parameter is printed as raw bytes.
void PrintTo(const PageMove &move, std::ostream *out)
{
    *out << move.name;
}

std::string rectText(const QRectF &r)
{
    return QStringLiteral("(%1, %2, %3 x %4)")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

class QVLayerLockedMovesTest : public InstrumentFixture, public ::testing::WithParamInterface<PageMove>
{
protected:
    // Two objects of one kind made alike, of which only the first is locked. The bounds in before
    // are taken ahead of the page change, so later checks can tell moved from not moved.
    struct Twins {
        const char *kind;
        std::shared_ptr<QVShape> locked, unlocked;
        QRectF before;
    };

    // Gives a shape its place and size without putting it on the layer, so that group() can hand
    // its members over before the group itself is added.
    static std::shared_ptr<QVShape> made(const std::shared_ptr<QVShape> &shape, const QRectF &rect)
    {
        shape->init();
        shape->setLocation(rect.topLeft());
        shape->setSize(rect.size());
        return shape;
    }
    std::shared_ptr<QVShape> placed(const std::shared_ptr<QVShape> &shape, const QRectF &rect)
    {
        layer()->addObject(made(shape, rect));
        return shape;
    }
    std::shared_ptr<QVShape> line(double y)
    {
        auto line = std::make_shared<QVLineShape>();
        line->init();
        line->setStart(QPointF(100, y));
        line->setEnd(QPointF(300, y + 40));
        layer()->addObject(line);
        return line;
    }
    std::shared_ptr<QVShape> path(double y)
    {
        auto shape = std::make_shared<QVPathShape>();
        shape->init();
        shape->setPath(squarePath(400, y, 30));
        layer()->addObject(shape);
        return shape;
    }
    std::shared_ptr<QVShape> light(double y)
    {
        auto light = newLight("S26");
        light->setLocation(QPointF(500, y));
        return light;
    }
    // Only the group goes on the layer. At y = 100 its members span x from 600 to 640 with a gap
    // between them, so the bounds of the group differ from those of either member.
    std::shared_ptr<QVShape> group(double y)
    {
        auto group = QVGroup::groupWithArray({made(std::make_shared<QVShape>(), QRectF(600, y, 20, 10)),
                                              made(std::make_shared<QVOvalShape>(), QRectF(630, y, 10, 10))},
                                             layer());
        layer()->addObject(group);
        return group;
    }

    // Makes both twins of a kind at y = 100, so they lie exactly on each other, while the kinds
    // stand side by side at different x. settle() comes after the making and the locking, so that
    // the undo in the test takes back the page change and not these.
    std::vector<Twins> makeTwins()
    {
        using Maker = std::function<std::shared_ptr<QVShape>(double)>;
        const std::pair<const char *, Maker> kinds[] = {
            {"rectangle",
             [this](double y) { return placed(std::make_shared<QVShape>(), QRectF(20, y, 40, 30)); }},
            {"line", [this](double y) { return line(y); }},
            {"path", [this](double y) { return path(y); }},
            {"instrument", [this](double y) { return light(y); }},
            {"group", [this](double y) { return group(y); }},
        };
        std::vector<Twins> twins;
        for (const auto &[kind, make] : kinds) {
            Twins pair{kind, make(100), make(100), {}};
            pair.locked->setLocked(true);
            pair.before = pair.locked->bounds();
            // The twins must start out equal; otherwise comparing their places after the step
            // would prove nothing.
            EXPECT_EQ(pair.before, pair.unlocked->bounds()) << kind;
            twins.push_back(pair);
        }
        settle();
        return twins;
    }

    // Each locked object lies where its twin does and is still locked.
    static void expectWithTwins(const std::vector<Twins> &twins, const char *step, bool moved)
    {
        for (const Twins &pair : twins) {
            SCOPED_TRACE(std::string(pair.kind) + ", " + step);
            EXPECT_TRUE(pair.locked->isLocked());
            EXPECT_FALSE(pair.unlocked->isLocked());
            EXPECT_EQ(pair.locked->bounds(), pair.unlocked->bounds())
                << "locked " << rectText(pair.locked->bounds()) << ", unlocked "
                << rectText(pair.unlocked->bounds());
            // Twins that both stayed put would also agree with each other, so the comparison with
            // the starting bounds shows that the step really moved them, or that undo brought them
            // back exactly.
            EXPECT_EQ(pair.locked->bounds() != pair.before, moved);
        }
    }
};

TEST_P(QVLayerLockedMovesTest, LockedObjectsFollowTheirUnlockedTwinsThroughUndoAndRedo)
{
    // A page of known size, not flipped, makes both moves change something: the flip starts from
    // false, and the drawing starts away from the page's corner.
    document->world()->setDocumentSize(QSizeF(1000, 800));
    document->world()->setFlip(false);
    const std::vector<Twins> twins = makeTwins();

    GetParam().run(*document);
    // Work left to the run loop has to finish before the bounds are read, here and after every
    // undo and redo.
    RunLoop::runUntilIdle();
    expectWithTwins(twins, "done", true);
    // The second round undoes a step that was itself redone, so what redo records for the next
    // undo is covered as well.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(undo()->undo());
        RunLoop::runUntilIdle();
        expectWithTwins(twins, "undone", false);
        ASSERT_TRUE(undo()->redo());
        RunLoop::runUntilIdle();
        expectWithTwins(twins, "redone", true);
    }
}

const PageMove pageMoves[] = {
    {"flip", [](QVDocument &document) { document.setFlip(true, true); }},
    // The page becomes the drawing's bounds: the drawing moves to its corner.
    {"page size", [](QVDocument &document) { document.setDocumentSizeToMatchContents(); }},
};

INSTANTIATE_TEST_SUITE_P(PageMoves, QVLayerLockedMovesTest, ::testing::ValuesIn(pageMoves),
                         [](const auto &info) {
                             std::string name = info.param.name;
                             // GoogleTest accepts no spaces in a parameter's test name, so "page
                             // size" becomes "page_size".
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

} // namespace
