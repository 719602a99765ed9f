// A document window's inspector without the window, for the tab tests: a real document with a
// selection that applies the tabs' edits to its shapes as one undo step (as the canvas's
// selection manager does) and records the instrument types chosen for it, the tool palette
// fake, the pane and a window that counts redraws and commands.
#pragma once

#include "../../database/KeyTestSupport.h"
#include "../ToolPaletteFake.h"
#include "InspectorPaneDriving.h"

#include "document/QVDocument.h"
#include "document/QVDocumentSelection.h"
#include "document/QVLayer.h"
#include "inspector/QVInspector.h"
#include "inspector/QVSelectionProperty.h"
#include "inspector/ui/QVInspectorView.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UndoGuards.h"
#include "platform/UndoManager.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

// Edits are logged in order in one list and then passed to each selected shape, so a test can
// check both what the pane sent and what the shapes became.
class ApplyingSelection : public QVDocumentSelection
{
public:
    using QVDocumentSelection::QVDocumentSelection;
    QList<std::pair<QString, QVariant>> sent;
    QStringList chosenTypes;

    // The log entry is made even when nothing is selected; in that case no shape changes.
    void setSelectionPropertyObject(const QVariant &value, const QString &key) override
    {
        sent.append({key, value});
        // The group stays open until the method returns, so an edit of three shapes is undone in
        // one step. Without a document there is no undo manager and the group gets null.
        UndoGroup group(document() ? document()->undoManager() : nullptr);
        const auto property = QVSelectionProperty::propertyWith(value, key);
        for (const auto &object : selection())
            object->setWithSelectionProperty(*property);
    }
    void setWithSelectionProperty(const QVShapeSelectionProperty &property) override
    {
        // Unpacked and sent through the method above, so an edit is logged once whichever way it
        // arrives.
        setSelectionPropertyObject(property.object(), property.key());
    }
    void setWithInfoProperty(const QVShapeSelectionProperty &property) override
    {
        // Repeats the steps for information fields, because shapes take these through a different
        // method.
        sent.append({property.key(), property.object()});
        UndoGroup group(document() ? document()->undoManager() : nullptr);
        for (const auto &object : selection())
            object->setWithInfoProperty(property);
    }
    bool selectedKeyIDChanged(const QVKeyEntry &entry) override
    {
        // Only the type's ID is kept and the shapes stay as they are; true is answered whatever
        // the entry.
        chosenTypes << entry.keyID();
        return true;
    }
    // The two mapping commands carry no value, so they are logged with an invalid one beside the
    // edits, which keeps their order visible.
    void mapPositionsToVertical() override { sent.append({QStringLiteral("mapVertical"), QVariant()}); }
    void mapPositionsToAsDrawn() override { sent.append({QStringLiteral("mapAsDrawn"), QVariant()}); }
};

// A position or instrument as the inspector sees one: information fields it holds (undoable),
// a map-points flag, an intensity and an instrument type.
class FakeFixture : public QVShape, public QVPositionRole
{
public:
    QVariantMap info;
    bool mapped = false;
    double intensity = 50;
    QString keyID;
    QVariant getObjectForKey(const QString &key) const override
    {
        // An empty ID falls through to the base class, so a fixture without a type answers as a
        // plain shape does.
        if (key == QStringLiteral("id") && !keyID.isEmpty())
            return keyID;
        if (key == QVPositionRole::MapPointsProperty)
            return mapped;
        if (key == QStringLiteral("intensity"))
            return intensity;
        return QVShape::getObjectForKey(key);
    }
    bool setObject(const QVariant &value, const QString &key) override
    {
        if (key == QVPositionRole::MapPointsProperty) {
            mapped = value.toBool();
            return true;
        }
        return QVShape::setObject(value, key);
    }
    void getInfoProperty(QVShapeSelectionProperty &property) const override
    {
        // A field that is not held gets no reply at all, which differs from a reply with an empty
        // value.
        if (info.contains(property.key()))
            property.replyWithObject(info.value(property.key()));
    }
    void setWithInfoProperty(const QVShapeSelectionProperty &property) override
    {
        const QString key = property.key();
        // Copied before the insert below, since the undo step has to restore the earlier value;
        // for a field not held yet this is an invalid value.
        const QVariant old = info.value(key);
        if (UndoManager *undo = undoManager())
            undo->registerUndoWithTarget(this, [this, key, old] { info.insert(key, old); });
        info.insert(key, property.object());
    }
};

struct CountingWindow : QVInspector::Window {
    int redraws = 0;
    QStringList sent;
    void redrawPlan() override { ++redraws; }
    bool sendAction(const QString &action) override
    {
        sent << action;
        return false;
    }
};

// Tests act through the helpers, which find controls by outlet name, and then check the
// selection's log, the shapes or the window's counts.
class InspectorTabFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureSharedFieldDatabase();
        Dialogs::setShared(&dialogs);
        // Must come before the document is made, so that its selection manager is an
        // ApplyingSelection; selection() relies on that.
        QVDocument::setSelectionManagerMaker(
            [](QVDocument *document) { return std::make_shared<ApplyingSelection>(document); });
        document = std::make_shared<QVDocument>();
        document->setKey(std::make_shared<QVKey>());
        document->setTools(&tools);
        inspector.setPane(&view);
        inspector.setWindow(&window);
        inspector.setCurrentDocument(document.get());
        view.setInspector(&inspector);
        // Comes last, when the pane, window and document are set and the view knows its inspector.
        inspector.awakeFromNib();
    }
    void TearDown() override
    {
        // The inspector lets go while the document still exists. The maker and the shared dialogs
        // are global and would outlive this test, and the dialogs object dies with the fixture, so
        // both are reset.
        inspector.documentWillClose();
        QVDocument::setSelectionManagerMaker(nullptr);
        Dialogs::setShared(nullptr);
    }

    // The cast is unchecked and holds only because SetUp installed the maker.
    ApplyingSelection &selection() const { return static_cast<ApplyingSelection &>(*document->selectionManager()); }
    QVLayer &layer() const { return *document->currentLayer(); }

    // A shape in the current layer.
    std::shared_ptr<QVShape> addShape()
    {
        auto shape = std::make_shared<QVShape>();
        shape->setLocation(QPointF(10, 10));
        shape->setSize(QSizeF(40, 20));
        // The shape is added but not selected; a test calls select() for that.
        layer().addObject(shape);
        return shape;
    }
    void select(const QList<std::shared_ptr<QVShape>> &objects) { selectAsTheCanvas(selection(), objects); }
    template <class T> T *control(const char *name) const { return paneControl<T>(view, name); }
    void type(const char *name, const QString &text) { typeIntoPane(view, name, text); }
    void slide(const char *name, int value) { slidePaneControl(view, name, value); }
    // One undo step of the document.
    void undo()
    {
        // Queued work is finished before the undo, and run again afterwards so that the pane has
        // caught up when the test looks at it.
        RunLoop::runUntilIdle();
        document->undoManager()->undo();
        RunLoop::runUntilIdle();
    }

    // Members are destroyed in reverse order, so the inspector goes before the view, window and
    // document it was given, and the document goes before the tools it points to. Keep this order
    // when adding members.
    ScriptedDialogs dialogs;
    ToolPaletteFake tools;
    std::shared_ptr<QVDocument> document;
    CountingWindow window;
    QVInspectorView view;
    QVInspector inspector;
};
