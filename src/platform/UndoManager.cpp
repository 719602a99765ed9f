/*
 * Collects inverse actions into nested groups and keeps finished top-level groups as steps on an
 * undo stack and a redo stack. A registration lands in the innermost open group; closing a group
 * hands its actions to the parent or, at the top level, pushes a step. Undo and redo share one
 * replay routine, which pops a step, runs it backwards and gathers what the actions register into
 * a step for the opposite stack. The open groups and the undoing and redoing flags decide where a
 * closing group goes, so their order of change matters.
 */
#include "platform/UndoManager.h"

#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"

#include <QCoreApplication>
#include <QtDebug>

#include <algorithm>
#include <deque>
#include <vector>

namespace
{

struct Registration {
    const void *target;
    UndoManager::Action action;
};

// A step, or a group still being built. Inner groups are merged into their parent as they
// close: they only ever undo together with it.
struct Group {
    // Kept in order of registration; replay walks it from the back, so that the latest change is
    // reversed first.
    std::vector<Registration> actions;
    // Read only from the outermost group: an inner group's name is lost when its actions merge
    // into the parent.
    QString actionName;
    bool automatic = false; // opened by grouping by event
};

} // namespace

struct UndoManager::Impl : std::enable_shared_from_this<UndoManager::Impl> {
    UndoManager *owner = nullptr;
    std::deque<Group> undoStack; // most recent at the back
    std::deque<Group> redoStack;
    std::vector<Group> openGroups; // the top-level group first
    int disableCount = 0;
    int levels = 0;
    bool groupsByEvent = true;
    bool undoing = false;
    bool redoing = false;
    // Keeps at most one closing callback queued, however many groups open and close during the
    // event.
    bool eventEndScheduled = false;

    void post(const QString &name, const QVariantMap &userInfo = {})
    {
        NotificationCenter::defaultCenter().post(name, owner, userInfo);
    }

    // Drops steps from the front, the oldest: with 3 levels and 5 steps, the first two go.
    void trim(std::deque<Group> &stack)
    {
        if (levels <= 0)
            return;
        while (stack.size() > size_t(levels))
            stack.pop_front();
    }

    void openGroup(bool automatic)
    {
        Group group;
        group.automatic = automatic;
        openGroups.push_back(std::move(group));
        post(DidOpenUndoGroupNotification);
        if (automatic)
            scheduleEventEnd();
    }

    void closeGroup()
    {
        post(WillCloseUndoGroupNotification);
        // Taken off the list before the stacks change, so observers of the closing notification
        // already see the lower grouping level.
        Group group = std::move(openGroups.back());
        openGroups.pop_back();
        // Worked out before the actions are moved away. Closing an inner group with two actions
        // reports false; closing the outer group that received them reports true. An empty
        // top-level group leaves no step.
        const bool step = openGroups.empty() && !group.actions.empty();
        if (!openGroups.empty()) {
            auto &parent = openGroups.back().actions;
            parent.insert(parent.end(), std::make_move_iterator(group.actions.begin()),
                          std::make_move_iterator(group.actions.end()));
            // A gesture's group has closed inside the event's group: that one may close now.
            if (openGroups.size() == 1 && openGroups.front().automatic)
                scheduleEventEnd();
        } else if (!group.actions.empty()) {
            // While redoing, the undoing flag is off, so the collected inverses go back to the
            // undo stack.
            std::deque<Group> &stack = undoing ? redoStack : undoStack;
            stack.push_back(std::move(group));
            trim(stack);
        }
        post(DidCloseUndoGroupNotification, {{ClosedStepKey, step}});
    }

    // The automatic group closes once control is back in the event loop, unless an explicit
    // group is still open inside it.
    void scheduleEventEnd()
    {
        // Without an application object no callback is queued, and the automatic group stays open
        // until something closes it explicitly, such as undo().
        if (eventEndScheduled || !QCoreApplication::instance())
            return;
        eventEndScheduled = true;
        // Weak, so a queued callback neither keeps the state alive nor touches it after the
        // manager has gone.
        std::weak_ptr<Impl> weak = shared_from_this();
        RunLoop::performOnMain([weak] {
            auto self = weak.lock();
            if (!self)
                return;
            self->eventEndScheduled = false;
            if (self->openGroups.size() == 1 && self->openGroups.front().automatic && !self->undoing &&
                !self->redoing)
                self->closeGroup();
        });
    }

    // Looks at each level, because actions in an inner group have not reached the top-level group
    // yet.
    bool hasOpenStep() const
    {
        return !openGroups.empty() && !undoing && !redoing &&
               std::any_of(openGroups.begin(), openGroups.end(),
                           [](const Group &g) { return !g.actions.empty(); });
    }

    // Runs one step backwards, collecting what its actions register into the opposite step.
    bool replay(std::deque<Group> &from, bool &flag, const QString &will, const QString &did)
    {
        if (undoing || redoing)
            return false;
        // Must precede the test for an empty stack: the step still being built is the one undo()
        // should take.
        if (openGroups.size() == 1)
            closeGroup();
        if (!openGroups.empty()) {
            qWarning("UndoManager: cannot undo or redo while an inner group is open");
            return false;
        }
        if (from.empty())
            return false;
        post(will);
        // Moved out before it runs, so an action that clears or trims the stacks cannot destroy
        // the list being walked.
        Group step = std::move(from.back());
        from.pop_back();
        flag = true;
        openGroup(false);
        openGroups.front().actionName = step.actionName;
        try {
            // Actions A then B run as B, A. Their inverses register in that order, so the opposite
            // step runs A's inverse first and restores the original sequence.
            for (auto it = step.actions.rbegin(); it != step.actions.rend(); ++it)
                it->action();
        } catch (...) {
            // The inverses collected so far are discarded with the groups, and the closing
            // notification of the replay is not posted.
            flag = false;
            openGroups.clear();
            throw;
        }
        while (!openGroups.empty()) // groups an action left open belong to this step
            closeGroup();
        // Cleared only after the groups have closed, since closeGroup() picks the destination
        // stack by the undoing flag.
        flag = false;
        post(did);
        return true;
    }
};

// Has to be owned by a shared_ptr, because scheduleEventEnd() calls shared_from_this().
UndoManager::UndoManager() : d(std::make_shared<Impl>())
{
    d->owner = this;
}

UndoManager::~UndoManager() = default;

void UndoManager::registerUndoWithTarget(const void *target, Action action)
{
    if (d->disableCount > 0 || !action)
        return;
    // Reached only by accepted registrations: one dropped while disabled leaves the redo steps
    // intact.
    if (!d->undoing && !d->redoing)
        d->redoStack.clear();
    if (d->openGroups.empty()) {
        if (!d->groupsByEvent) {
            d->openGroup(false);
            d->openGroups.back().actions.push_back({target, std::move(action)});
            d->closeGroup();
            return;
        }
        d->openGroup(true);
    }
    d->openGroups.back().actions.push_back({target, std::move(action)});
}

void UndoManager::beginUndoGrouping()
{
    // The explicit group then sits at level 2, and ending it leaves the automatic group at level 1
    // to take in later changes of the same event.
    if (d->openGroups.empty() && d->groupsByEvent)
        d->openGroup(true);
    d->openGroup(false);
}

void UndoManager::endUndoGrouping()
{
    if (d->openGroups.empty()) {
        qWarning("UndoManager: endUndoGrouping without an open group");
        return;
    }
    d->closeGroup();
}

int UndoManager::groupingLevel() const
{
    return int(d->openGroups.size());
}

bool UndoManager::groupsByEvent() const
{
    return d->groupsByEvent;
}

void UndoManager::setGroupsByEvent(bool groupsByEvent)
{
    d->groupsByEvent = groupsByEvent;
}

void UndoManager::setActionName(const QString &actionName)
{
    // A replayed step keeps the name it was done under; its actions name nothing.
    if (d->undoing || d->redoing)
        return;
    if (!d->openGroups.empty())
        d->openGroups.front().actionName = actionName;
    else if (!d->undoStack.empty())
        d->undoStack.back().actionName = actionName;
}

QString UndoManager::undoActionName() const
{
    if (d->hasOpenStep())
        return d->openGroups.front().actionName;
    return d->undoStack.empty() ? QString() : d->undoStack.back().actionName;
}

QString UndoManager::redoActionName() const
{
    return d->redoStack.empty() ? QString() : d->redoStack.back().actionName;
}

bool UndoManager::canUndo() const
{
    return !d->undoStack.empty() || d->hasOpenStep();
}

bool UndoManager::canRedo() const
{
    return !d->redoStack.empty();
}

bool UndoManager::undo()
{
    return d->replay(d->undoStack, d->undoing, WillUndoChangeNotification, DidUndoChangeNotification);
}

bool UndoManager::redo()
{
    return d->replay(d->redoStack, d->redoing, WillRedoChangeNotification, DidRedoChangeNotification);
}

void UndoManager::disableUndoRegistration()
{
    ++d->disableCount;
}

void UndoManager::enableUndoRegistration()
{
    // A surplus enable is ignored; a count of -1 would let the next disable bring it to 0, which
    // means enabled.
    if (d->disableCount > 0)
        --d->disableCount;
}

bool UndoManager::isUndoRegistrationEnabled() const
{
    return d->disableCount == 0;
}

bool UndoManager::isUndoing() const
{
    return d->undoing;
}

bool UndoManager::isRedoing() const
{
    return d->redoing;
}

int UndoManager::levelsOfUndo() const
{
    return d->levels;
}

void UndoManager::setLevelsOfUndo(int levels)
{
    // Negative limits become 0, no limit. A lower limit discards the excess steps at once.
    d->levels = std::max(0, levels);
    d->trim(d->undoStack);
    d->trim(d->redoStack);
}

void UndoManager::removeAllActions()
{
    d->undoStack.clear();
    d->redoStack.clear();
    // The groups are emptied but stay open, so that pending endUndoGrouping() calls still find
    // their match.
    for (Group &group : d->openGroups)
        group.actions.clear();
    d->disableCount = 0;
}

void UndoManager::removeAllActionsWithTarget(const void *target)
{
    auto strip = [target](Group &group) {
        std::erase_if(group.actions, [target](const Registration &r) { return r.target == target; });
    };
    for (auto *stack : {&d->undoStack, &d->redoStack}) {
        for (Group &group : *stack)
            strip(group);
        // A step stripped of its last action is removed, else undo() would spend a call on doing
        // nothing. Open groups stay even when empty, as their ends are still to come.
        std::erase_if(*stack, [](const Group &g) { return g.actions.empty(); });
    }
    for (Group &group : d->openGroups)
        strip(group);
}
