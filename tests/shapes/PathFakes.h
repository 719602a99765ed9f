// A document with the reshape-path mode, field selection and document-wide font changes the
// path shape and the dimension line ask for, and layers that share one undo manager.
#pragma once

#include "GroupFakes.h"

#include <QFont>

class PathDocument : public FakeDocument
{
public:
    bool reshape = false;
    bool fieldSelectionDisabled = false;
    // The layers a font change walks, as the layer manager does.
    QList<FakeLayer *> layers;

    bool reshapePathMode() const override { return reshape; }
    bool disableFieldSelection() const override { return fieldSelectionDisabled; }
    bool changeFont(const QFont &font, const QString &key) override
    {
        if (layers.isEmpty())
            return false;
        for (FakeLayer *layer : layers) {
            for (const auto &object : layer->list.objects)
                object->changeFont(font, key);
        }
        return true;
    }
};

// Insertions and removals are undoable; an insertion past the end is recorded, not clamped.
class PathLayer : public UndoableLayer
{
public:
    PathDocument doc;
    UndoManager *sharedUndo = nullptr;
    QList<qint64> insertedPastEnd;

    QVShapeDocument *document() const override { return const_cast<PathDocument *>(&doc); }
    UndoManager *undoManager() const override
    {
        return sharedUndo ? sharedUndo : const_cast<UndoManager *>(&undo);
    }
    void insertObject(const std::shared_ptr<QVShape> &object, qint64 at) override
    {
        if (at > static_cast<qint64>(list.objects.size()))
            insertedPastEnd.append(at);
        if (list.indexIn(object.get()) != NotFound)
            return;
        undoManager()->registerUndoWithTarget(this, [this, object] { removeObject(object); });
        FakeLayer::insertObject(object, at);
    }
    void removeObject(const std::shared_ptr<QVShape> &object) override
    {
        const qint64 at = list.indexIn(object.get());
        if (at == NotFound)
            return;
        undoManager()->registerUndoWithTarget(this, [this, object, at] { insertObject(object, at); });
        FakeLayer::removeObject(object);
        object->wasRemoved();
    }
};
