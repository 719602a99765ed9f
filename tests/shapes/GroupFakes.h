// Stand-ins for the members a group meets from later subsystems, and a layer whose insertions
// and removals are undoable, as the document's layers are.
#pragma once

#include "ShapeFakes.h"
#include "shapes/QVGroup.h"

#include <QHash>
#include <QStringList>

class UndoableLayer : public FakeLayer
{
public:
    QList<qint64> leftAt;   // offsets of calls that stepped out of a group
    QStringList operations; // "begin", "remove", "end" in the order they came
    void beginGroupOperation() override { operations << "begin"; }
    void endGroupOperation() override { operations << "end"; }

    void insertObject(const std::shared_ptr<QVShape> &object, qint64 at) override
    {
        if (list.indexIn(object.get()) != NotFound)
            return;
        undo.registerUndoWithTarget(this, [this, object] { removeObject(object); });
        FakeLayer::insertObject(object, at);
    }
    void removeObject(const std::shared_ptr<QVShape> &object) override
    {
        const qint64 at = list.indexIn(object.get());
        if (at == NotFound)
            return;
        undo.registerUndoWithTarget(this, [this, object, at] { insertObject(object, at); });
        operations << "remove";
        FakeLayer::removeObject(object);
        object->wasRemoved();
    }
    std::shared_ptr<QVShape> nextObjectAfter(const QVShape *, qint64 offset, bool) override
    {
        leftAt.append(offset);
        return nullptr;
    }
};

// A light's label set, counting what it is asked.
class FakeLabelSet : public QVLabelsRole
{
public:
    int pathsCreated = 0;
    void createPathsForFieldStyles() override { ++pathsCreated; }
    bool cullEmptyFields() override { return false; }
};

class FakeLight : public QVShape, public QVLightRole, public QVInfoLabelsOwnerRole, public QVFocusRole
{
public:
    QVariantMap info;
    QVShape *hungOn = nullptr;
    int culled = 0;
    FakeLabelSet labels;
    // Label colour by key, and what the label-location calls did, in order.
    QHash<QString, Color> labelColors;
    QStringList calls;
    QVariantMap focus;

    bool shouldAddLightToList(const QString &ifKey, bool ifNotEmpty) const override
    {
        if (ifKey.isNull())
            return true;
        if (!info.contains(ifKey))
            return false;
        return !ifNotEmpty || !info.value(ifKey).toString().isEmpty();
    }
    QString infoForKey(const QString &key) const override { return info.value(key).toString(); }
    QVShape *position() const override { return hungOn; }
    void cullEmptyLabels() override { ++culled; }
    QVLabelsRole *fields() override { return &labels; }

    // The label of a key stands for itself in lists.
    void addInfoFieldForKey(const QString &key, QList<std::shared_ptr<QVShape>> &list) override
    {
        if (labelColors.contains(key))
            list.append(shared_from_this());
    }
    std::optional<Color> strokeColorForKey(const QString &key) const override
    {
        return labelColors.contains(key) ? std::optional<Color>(labelColors.value(key)) : std::nullopt;
    }
    void changeStrokeColor(const std::optional<Color> &color, const QString &key) override
    {
        if (color && labelColors.contains(key))
            labelColors[key] = *color;
    }
    // Placing labels grows the light: its size stands for the room its labels take.
    void resetDefaultInfoLocations() override
    {
        calls << "reset";
        setSize(QSizeF(1, 1));
    }
    void setDefaultInfoLocationForKey(const QString &key) override { calls << "default " + key; }
    void pasteInfoLocationForKey(const QString &key, const QVariantMap &store) override
    {
        calls << "paste " + key;
    }
    void pasteInfoLocationsFrom(const QVariantMap &store) override
    {
        calls << "paste";
        setSize(store.value("size").toSizeF());
    }
    void copyFocusInfoTo(QVariantMap &record) const override { record = focus; }
    void setFocusInfoWith(const QVariantMap &record) override { focus = record; }
    void setFocusDeltaWith(const QVariantMap &record, int how) override
    {
        focus = record;
        focus["how"] = how;
    }
};

class FakePosition : public QVShape, public QVPositionRole
{
public:
    int updates = 0;
    bool shouldAddPositionToList() const override { return true; }
    void updateLightsByMatchingLocation() override { ++updates; }
    void cullEmptyLabels() override {}
};

class FakeLine : public QVShape, public QVLineRole
{
};

// An instrument's label: never grouped.
class FakeLabel : public QVShape
{
public:
    bool isGroupable() const override { return false; }
};

// A shape seen in section views, which logs its drawing under a name.
class FakeSectionShape : public QVShape
{
public:
    QString name;
    QStringList *log = nullptr;
    QRectF sectionBounds{0, 0, 10, 10};

    bool canDrawInSection() const override { return true; }
    QRectF boundsInSectionLayer(QVShapeSectionLayer *) const override { return sectionBounds; }
    void drawWithSection(QPainter &, QVShapeSectionLayer *, const QRectF &) override { log->append(name); }
};

inline std::shared_ptr<QVGroup> makeGroup(const QVGroup::ShapeList &members)
{
    auto group = std::make_shared<QVGroup>();
    group->initWithArray(members);
    return group;
}
