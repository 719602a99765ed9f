#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <type_traits>

// Records the inverse of every model change so that it can be undone, and the inverse of every
// undo so that it can be redone.
//
// A step is one top-level group. By default the manager groups by event: the first
// registration (or beginUndoGrouping) outside any group opens an automatic group that closes
// when control returns to the event loop, so everything one user event registers is one step.
// Explicit groups nest inside it, and a group that spans events (a mouse gesture) keeps the
// automatic group open until it closes. Headless code that wants the step closed calls
// RunLoop::runUntilIdle(); undo() closes an open step itself.
//
// An action runs with the manager undoing (or redoing); whatever it registers then forms the
// opposite step. Main thread only.
class UndoManager
{
public:
    using Action = std::function<void()>;

    // Posted through the default notification centre with the manager as object.
    static inline const QString DidOpenUndoGroupNotification =
        QStringLiteral("UndoManagerDidOpenUndoGroupNotification");
    static inline const QString WillCloseUndoGroupNotification =
        QStringLiteral("UndoManagerWillCloseUndoGroupNotification");
    static inline const QString DidCloseUndoGroupNotification =
        QStringLiteral("UndoManagerDidCloseUndoGroupNotification");
    // In its user info: true when the group closed a step that holds actions (a change to undo).
    static inline const QString ClosedStepKey = QStringLiteral("closedStep");
    static inline const QString WillUndoChangeNotification =
        QStringLiteral("UndoManagerWillUndoChangeNotification");
    static inline const QString DidUndoChangeNotification =
        QStringLiteral("UndoManagerDidUndoChangeNotification");
    static inline const QString WillRedoChangeNotification =
        QStringLiteral("UndoManagerWillRedoChangeNotification");
    static inline const QString DidRedoChangeNotification =
        QStringLiteral("UndoManagerDidRedoChangeNotification");

    UndoManager();
    ~UndoManager();
    UndoManager(const UndoManager &) = delete;
    UndoManager &operator=(const UndoManager &) = delete;

    // Records the inverse of a change. The target only identifies the action for
    // removeAllActionsWithTarget; the action keeps alive what it needs. Dropped while
    // registration is disabled. A registration that is neither undoing nor redoing clears the
    // redo steps.
    void registerUndoWithTarget(const void *target, Action action);
    // The one way model objects held by shared_ptr (shapes, layers, the layer manager, keys)
    // register the inverse of a change to themselves. A step holds a strong reference only to
    // what it must bring back (a removed shape or layer, captured by the action); the object it
    // changes is reached through a weak link, so a step whose object has gone does nothing and
    // no step keeps an object alive. An object no shared_ptr holds registers nothing. The target
    // is the object unless the step is filed under another (a label of a set, removed with it).
    template <class T>
    void registerUndoWithObject(T &object, std::type_identity_t<std::function<void(T &)>> action,
                                const void *target = nullptr)
    {
        auto weak = object.weak_from_this();
        if (weak.expired() || !action)
            return;
        registerUndoWithTarget(target ? target : &object, [weak, action = std::move(action)] {
            if (const auto alive = weak.lock())
                action(static_cast<T &>(*alive));
        });
    }

    void beginUndoGrouping();
    void endUndoGrouping();
    // Open groups, the automatic one included; 0 when none is open.
    int groupingLevel() const;
    bool groupsByEvent() const;
    // Without grouping by event, a registration outside any group is a step of its own.
    void setGroupsByEvent(bool groupsByEvent);

    // Names the step being built, else the last step that can be undone. A step keeps the name it
    // was done under through every undo and redo: names given while undoing or redoing (a setter
    // replayed by the undo that names its own edits) are ignored.
    void setActionName(const QString &actionName);
    QString undoActionName() const;
    QString redoActionName() const;

    bool canUndo() const;
    bool canRedo() const;
    // Undoes the most recent step, running its actions in reverse order; an open top-level group
    // is closed first. False when there is nothing to undo, when an inner group is still open,
    // and inside another undo or redo. An exception thrown by an action leaves the manager
    // neither undoing nor redoing, with no group open and without the failed step, and then
    // passes to the caller, who may clear or replace the manager.
    bool undo();
    bool redo();

    // Counted: registration resumes when every disable has been matched by an enable.
    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const;

    bool isUndoing() const;
    bool isRedoing() const;

    // The most steps kept on each stack, the oldest dropped first; 0 means no limit.
    int levelsOfUndo() const;
    void setLevelsOfUndo(int levels);

    // Empties both stacks (and any step being built) and ends a suspension of registration.
    void removeAllActions();
    void removeAllActionsWithTarget(const void *target);

private:
    struct Impl;
    std::shared_ptr<Impl> d;
};
