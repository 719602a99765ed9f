// Guards what outlives a group: a position queued for renumbering while it stood in a group is
// passed over once the group has left its layer, whichever way it left, also after the undo
// history has let the group go.
#include "ClipboardStandIns.h"

#include "canvas/QVSelectionManager.h"
#include "shapes/QVGroup.h"

#include <algorithm>
#include <functional>

namespace
{

class QueuedPositionTest : public PasteFixture
{
protected:
    // A pipe "LX1" with a labelled instrument on it, numbered, queued for numbering again: a
    // second instrument was removed from it without the command's renumbering.
    void hangPipe()
    {
        pipe = newPosition(QStringLiteral("LX1"), QPointF(100, 300), QPointF(400, 300));
        light = lightOn(pipe.get(), QPointF(200, 300));
        light->setInfo(QStringLiteral("12"), QStringLiteral("chan"));
        light->addInfoTextFieldForKey(QStringLiteral("chan"));
        auto removed = lightOn(pipe.get(), QPointF(300, 300));
        pipe->autoNumber();
        // Numbered from the right: the instrument that stays is unit 2 until the pipe is
        // numbered again.
        EXPECT_EQ(light->infoForKey(QVLightRole::UnitNumberKey), QStringLiteral("2"));
        layer()->removeObject(removed);
    }
    // The pipe and its instrument grouped through the Group command, as one undo step, in the
    // layer given.
    std::shared_ptr<QVGroup> groupPipe(QVLayer *in)
    {
        view.layer = in;
        select({pipe, light});
        selection().group();
        RunLoop::runUntilIdle();
        view.layer = layer();
        return std::dynamic_pointer_cast<QVGroup>(selection().lastSelectedObject());
    }
    bool queued(const QVShape *position) const
    {
        const std::optional<QVShapeList> &queue = layer()->positionstoupdate();
        return queue && std::any_of(queue->begin(), queue->end(),
                                    [position](const QVShapeRef &each) { return each.get() == position; });
    }

    std::shared_ptr<QVPosition> pipe;
    std::shared_ptr<QVLight> light;
};

} // namespace

// Reproduces a read of freed memory: the queue still named the pipe, the pipe still named its
// group as container, and the next numbering asked that container for its layer.
TEST_F(QueuedPositionTest, APositionWhoseGroupLeftIsPassedOverOnceTheHistoryLetsTheGroupGo)
{
    struct Way {
        const char *name;
        bool inAnotherLayer;
        // Whether the pipe is back in the layer afterwards, numbered.
        bool back;
        std::function<void(const std::shared_ptr<QVGroup> &)> leave;
    } ways[] = {
        {"removed from its layer", false, false,
         [this](const std::shared_ptr<QVGroup> &group) { layer()->removeObject(group); }},
        {"deleted on a section sheet", false, false,
         [this](const std::shared_ptr<QVGroup> &group) {
             view.section = true;
             select({group});
             selection().deleteSelection();
             view.section = false;
         }},
        {"Group undone", false, true,
         [this](const std::shared_ptr<QVGroup> &) { EXPECT_TRUE(undo()->undo()); }},
        {"its layer deleted", true, false,
         [this](const std::shared_ptr<QVGroup> &group) {
             auto *other = dynamic_cast<QVLayer *>(group->layer());
             ASSERT_TRUE(other && other != layer());
             document->layerManager()->removeLayer(other->shared_from_this());
         }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        hangPipe();
        QVLayer *in = layer();
        if (way.inAnotherLayer) {
            auto other = std::make_shared<QVLayer>();
            document->layerManager()->addLayer(other);
            in = other.get();
        }
        settle();
        std::shared_ptr<QVGroup> group = groupPipe(in);
        ASSERT_TRUE(group);
        way.leave(group);
        RunLoop::runUntilIdle();
        ASSERT_TRUE(queued(pipe.get()));
        const std::weak_ptr<QVGroup> left = group;
        group.reset();
        selection().deselectAllSendChange(false);
        // A rescale of the drawing clears the history; a save trims it.
        undo()->removeAllActions();
        ASSERT_TRUE(left.expired());

        // A new pipe's name numbers every queued position.
        newPosition(QStringLiteral("LX2"), QPointF(100, 500), QPointF(400, 500));
        EXPECT_FALSE(layer()->positionstoupdate());
        if (way.back) {
            EXPECT_EQ(pipe->container(), static_cast<QVShapeContainer *>(layer()));
            EXPECT_EQ(light->infoForKey(QVLightRole::UnitNumberKey), QStringLiteral("1"));
        } else {
            EXPECT_EQ(pipe->container(), nullptr) << "the group let go leaves its members no link";
        }

        for (const auto &object : QVShapeList(layer()->objects()))
            layer()->removeObject(object);
        while (document->layerManager()->layers().size() > 1)
            document->layerManager()->removeLayerAtIndex(1);
        settle();
    }
}
