// Stand-ins for the document, instruments, positions, groups and other objects layers hold.
#pragma once

#include "document/QVDocumentInfo.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerDocument.h"
#include "document/QVLayerManager.h"
#include "../foundation/StatusRecorder.h"
#include "NotificationRecorder.h"

#include "foundation/ZQStatusReporter.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"

#include <QHash>
#include <QStringList>
#include <QUuid>

#include <cmath>
#include <limits>

// Gives a layer manager the document it asks for, without views or selection. Two of its callbacks
// leave a trace: resetSelection counts in selectionResets and removingObject appends to removed.
// The other callbacks do nothing, and closing is a plain switch for a test to set.
class FakeLayerDocument : public QVLayerDocument
{
public:
    UndoManager undo;
    std::unique_ptr<QVDocumentWorldSpace> space = QVDocumentWorldSpace::qvdocumentWorldSpace();
    std::unique_ptr<QVDocumentInfo> info = QVDocumentInfo::qvdocumentInfo();
    std::shared_ptr<QVLayerManager> manager;
    int selectionResets = 0;
    // Raw pointers that own nothing: compare them by address, and dereference one only while the
    // test itself still holds that shape.
    QList<QVShape *> removed;
    bool closing = false;

    // Undo groups are then not tied to the event loop, so a test decides where each one begins and
    // ends.
    FakeLayerDocument() { undo.setGroupsByEvent(false); }

    QRectF documentBounds() const override { return {}; }
    QVShapeView *sectionViewForSide(int) const override { return nullptr; }
    void offsetSelectionByX(double, double, QVShapeView *) override {}
    // The getter is const but callers register undo through it, hence the cast. That is legal as
    // long as the fake itself is not declared const.
    UndoManager *undoManager() const override { return const_cast<UndoManager *>(&undo); }
    QVDocumentWorldSpace *world() const override { return space.get(); }
    const QVDocumentInfo *documentInfo() const override { return info.get(); }
    QVShapeView *view() const override { return nullptr; }
    bool qvclosing() const override { return closing; }
    void resetSelection() override { ++selectionResets; }
    void deselectObjectsInLayer(const QVLayer &) override {}
    void removingObject(QVShape *object) override { removed.append(object); }
    void refreshAllViews() override {}
    void setLayerManager(const std::shared_ptr<QVLayerManager> &m) override { manager = m; }
};


// A script for label culling: the test sets empty to choose the answer, and culled counts how
// often the question was asked.
class FakeLabels : public QVLabelsRole
{
public:
    bool empty = false;
    int culled = 0;
    void createPathsForFieldStyles() override {}
    bool cullEmptyFields() override
    {
        ++culled;
        return empty;
    }
};

// The names of the manager's layers, in order.
inline QStringList layerNames(const QVLayerManager &manager)
{
    QStringList list;
    for (const QVLayerRef &layer : manager.layers())
        list.append(layer->name());
    return list;
}

// init() comes first, so whatever geometry it sets up is replaced by rect and not the other way
// round.
inline void placeShape(QVShape &shape, const QRectF &rect)
{
    shape.init();
    shape.setLocation(rect.topLeft());
    shape.setSize(rect.size());
}

// Reads like a fixture from its info table, so a test changes hang, num or another key there and
// the role methods follow at once.
class FakeLight : public QVShape, public QVLightRole
{
public:
    QHash<QString, QString> info;
    QString uuid;
    // Not owned: the test keeps the position alive. Null means the light hangs on nothing.
    QVShape *hungOn = nullptr;
    FakeLabels labels;
    int initialValues = 0;

    // Each light gets a fresh random uuid, so two lights with the same hang and num can still be
    // told apart.
    FakeLight(const QString &hang, const QString &num, const QRectF &rect = {0, 0, 10, 10})
    {
        placeShape(*this, rect);
        info.insert(QStringLiteral("hang"), hang);
        info.insert(QStringLiteral("num"), num);
        uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    QString className() const override { return QStringLiteral("FakeLight"); }
    // The answer falls in three steps. A null key takes every light. A key other than hang must be
    // in info. Then ifNotEmpty refuses a missing or empty value. A light whose hang was removed is
    // therefore listed under "hang" when ifNotEmpty is false and refused when it is true.
    bool shouldAddLightToList(const QString &key, bool ifNotEmpty) const override
    {
        if (key.isNull())
            return true;
        if (key != QLatin1String("hang") && !info.contains(key))
            return false;
        return !(ifNotEmpty && info.value(key).isEmpty());
    }
    QString infoForKey(const QString &key) const override { return info.value(key); }
    QVShape *position() const override { return hungOn; }
    // Hang "SL 2" and num "5" give "SL 2#5". Only a missing hang entry gives a null string; an
    // empty one still gives "#5".
    QString IDForOwner() const override
    {
        return info.contains(QStringLiteral("hang"))
                   ? info.value(QStringLiteral("hang")) + QLatin1Char('#') + info.value(QStringLiteral("num"))
                   : QString();
    }
    QString uuidString() const override { return uuid; }
    void setInitialValuesForNew(bool) override { ++initialValues; }
    void adjustForFileVersion(double) override {}
    QVLabelsRole *fields() override { return &labels; }
};

class FakePosition : public QVShape, public QVPositionRole
{
public:
    QString pname;
    FakeLabels labels;
    int initialValues = 0;

    FakePosition(const QString &name, const QRectF &rect)
    {
        placeShape(*this, rect);
        pname = name;
    }
    QString className() const override { return QStringLiteral("FakePosition"); }
    bool shouldAddPositionToList() const override { return true; }
    // Knows the single key "pname"; other keys read as a null string.
    QString infoForKey(const QString &key) const override
    {
        return key == QLatin1String("pname") ? pname : QString();
    }
    void setInitialValuesForNew(bool) override { ++initialValues; }
    QVLabelsRole *fields() override { return &labels; }
};

// Both a shape and a container. Adding or removing a member changes the list alone: no container
// link is set on the member, and the group's own rectangle stays as it was built.
class FakeGroupShape : public QVShape, public QVGroupRole, public QVShapeContainer
{
public:
    QVShapeList members;
    bool emptyAfterCull = false;

    explicit FakeGroupShape(QVShapeList list = {}) : members(std::move(list))
    {
        placeShape(*this, {0, 0, 10, 10});
    }
    QString className() const override { return QStringLiteral("FakeGroup"); }
    QVShapeList groupObjects() const override { return members; }
    void createPathsForFieldStyles() override {}
    bool cullEmptyFields() override { return emptyAfterCull; }
    // Another base declares this method too, so the override settles which one answers. The
    // qualified call is needed: an unqualified one would call itself forever.
    QVShapeContainer *container() const override { return QVShape::container(); }
    QVShapeLayer *layer() const override { return QVShape::layer(); }
    void addObject(const std::shared_ptr<QVShape> &o) override { members.append(o); }
    // The index is ignored and the object goes to the end, so do not test insertion order with
    // this fake.
    void insertObject(const std::shared_ptr<QVShape> &o, qint64) override { members.append(o); }
    void removeObject(const std::shared_ptr<QVShape> &o) override { members.removeOne(o); }
    bool containsObject(const QVShape *o) const override { return indexOfObject(o) != NotFound; }
    // Compares addresses and gives the first match, so a member listed twice is found at its lower
    // index.
    qint64 indexOfObject(const QVShape *o) const override
    {
        for (qsizetype i = 0; i < members.size(); ++i)
            if (members.at(i).get() == o)
                return i;
        return NotFound;
    }
    // Enters at the first member; leaving the group is not needed here.
    std::shared_ptr<QVShape> nextObjectAfter(const QVShape *, qint64, bool) override
    {
        // An empty group gives null, as first() must not be called on an empty list.
        return members.isEmpty() ? nullptr : members.first();
    }
};

class FakeInfoLabel : public QVShape, public QVInfoLabelRole
{
public:
    FakeInfoLabel() { placeShape(*this, {0, 0, 5, 5}); }
    QString className() const override { return QStringLiteral("FakeInfoLabel"); }
};

class FakePathShape : public QVShape, public QVPathShapeRole
{
public:
    bool valid = true;
    explicit FakePathShape(bool isValid) : valid(isValid) { placeShape(*this, {0, 0, 5, 5}); }
    QString className() const override { return QStringLiteral("FakePathShape"); }
    bool testForValidCGFloatsInElements() const override { return valid; }
};

inline std::shared_ptr<QVShape> plainShape(const QRectF &rect = {0, 0, 10, 10})
{
    auto shape = std::make_shared<QVShape>();
    placeShape(*shape, rect);
    return shape;
}

// A manager owned by a fake document, with layers named as given (bottom first).
struct LayerFixture {
    // Declared before manager, so it is destroyed after it: the fixture lets go of the manager
    // while the owner it points to still exists.
    FakeLayerDocument document;
    std::shared_ptr<QVLayerManager> manager = QVLayerManager::layerManager();

    // A new manager already has layer 0, so the first name renames it and only the later names add
    // layers. With an empty list, value(0) gives a null name where at(0) would be out of range.
    explicit LayerFixture(const QStringList &names = {QStringLiteral("untitled")})
    {
        manager->layerAtIndex(0)->setName(names.value(0));
        for (qsizetype i = 1; i < names.size(); ++i) {
            auto layer = std::make_shared<QVLayer>();
            layer->setName(names.at(i));
            manager->addLayer(layer);
        }
        // The owner is set once the layers stand, and the undo stack is then emptied, so a test
        // finds only the actions it caused itself.
        manager->setOwner(&document);
        document.undo.removeAllActions();
    }
    // Dereferences without a check: the index has to be that of an existing layer.
    QVLayer &layer(qint64 index) { return *manager->layerAtIndex(index); }
    QVLayerRef layerRef(qint64 index) { return manager->layers().at(index); }
};

// Hand-written elements one to a line, as plot files have them.
inline ZQXMLObjectPtr parseXML(QString text)
{
    // Breaks the line between touching tags, so "<a><b>x</b></a>" becomes three lines. An empty
    // element "<a></a>" is split as well and then holds a newline. The text is taken by value, so
    // the caller's copy stays unchanged.
    text.replace(QStringLiteral("><"), QStringLiteral(">\n<"));
    return ZQXMLObject::rootWithString(text);
}
