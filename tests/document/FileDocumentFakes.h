// A plot with one text and a size, written by both formats, for testing the reading and
// writing that QVFileDocument does around them.
#pragma once

#include "document/QVDocumentWorldSpace.h"
#include "document/QVFileDocument.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"

#include <QList>
#include <QString>

// Keeps its state in public fields so that tests can set and check it directly; the base class
// calls the overrides for content, path, change count and window work.
class FakeFileDocument : public QVFileDocument
{
public:
    // Grouping by event is off so that edits made in quick succession stay separate steps, which
    // the count in undoableSteps() depends on.
    FakeFileDocument() { undo.setGroupsByEvent(false); }

    // Each edit is one undo step that puts the old text back.
    void edit(const QString &newText)
    {
        // The old text is copied before the change and captured by value. Undoing calls edit()
        // again, which registers the reverse edit in its turn and so makes redo possible.
        const QString old = text;
        undo.registerUndoWithTarget(this, [this, old] { edit(old); });
        text = newText;
    }
    void editTimes(int count)
    {
        for (int i = 0; i < count; ++i)
            edit(QStringLiteral("edit %1").arg(i));
    }
    // Counts by really undoing, so afterwards the text is back at its oldest state and nothing is
    // left to undo. Check the text before calling this.
    int undoableSteps()
    {
        int steps = 0;
        while (undo.canUndo() && undo.undo())
            ++steps;
        return steps;
    }

    UndoManager *undoManager() const override { return &undo; }
    const void *notificationObject() const override { return this; }
    QVDocumentWorldSpace *world() const override { return space.get(); }
    QString fileName() const override { return path; }
    void setFileName(const QString &p) override { path = p; }
    void updateChangeCount(int change) override
    {
        // A change of 2 resets the count, 1 takes one off and other values add one: 0, 0, 1 gives
        // 1, and a following 2 gives 0. The count may fall below zero, which still reads as
        // edited.
        changeCount = change == 2 ? 0 : changeCount + (change == 1 ? -1 : 1);
    }
    bool isDocumentEdited() const override { return changeCount != 0; }

    std::optional<QByteArray> documentArchiveData(QString *error) override
    {
        // Only the width is stored; loadArchiveData() supplies the fixed height of 540 itself.
        return KeyedArchiver::archivedData(
            QVariant(QVariantMap{{QStringLiteral("text"), text},
                                 {QStringLiteral("width"), space->documentSize().width()}}),
            error);
    }
    bool loadArchiveData(const QByteArray &data, QString *error, bool needsPageSize) override
    {
        const KeyedUnarchiver::Result result = KeyedUnarchiver::unarchivedObject(data, {});
        const QVariantMap dictionary = result.value.toMap();
        const double width = dictionary.value(QStringLiteral("width")).toDouble();
        // The checks come before any assignment, so a refused archive leaves the text and size as
        // they were. A missing width reads as 0 and matters only when a page size is needed.
        if (!result.ok() || !dictionary.contains(QStringLiteral("text")) || (needsPageSize && width <= 0)) {
            if (error)
                *error = !result.ok() ? result.error
                         : dictionary.contains(QStringLiteral("text"))
                             ? QStringLiteral("The plot from the address has no size.")
                             : QStringLiteral("no text");
            return false;
        }
        text = dictionary.value(QStringLiteral("text")).toString();
        space->setDocumentSize(QSizeF(width, 540));
        return true;
    }
    QByteArray documentContentsAsXMLData(QString *) override
    {
        // Empty data stands for a failed write; the error text is left untouched.
        if (failXML)
            return QByteArray();
        ZQXMLObjectPtr root = ZQXMLObject::objectWithIdent(QStringLiteral("qvplot"));
        root->addChildWithIdent(QStringLiteral("text"), text);
        // Read at each write, so a test can switch the prolog off or on between two saves.
        const bool skip = UserDefaults::standard().boolForKey(QStringLiteral("qvx_skip_xml_prolog"));
        return root->nsdataWithDocType(skip ? std::optional<QString>(QStringLiteral("NO_PROLOG"))
                                            : std::nullopt);
    }
    bool loadXMLData(const QByteArray &data, QString *error, qint64 = 0) override
    {
        const ZQXMLObjectPtr root = ZQXMLObject::rootWithData(data);
        if (!root || root->ident() != QLatin1String("qvplot")) {
            if (error)
                *error = QStringLiteral("not a plot");
            return false;
        }
        const ZQXMLObjectPtr child = root->oneForQuery(QStringLiteral("<qvplot><text>"));
        // A plot without <text> loads with an empty text, whereas the archive reader refuses one.
        // The XML carries no size, so the current one stays.
        text = child ? child->data().value_or(QString()) : QString();
        return true;
    }

    QString text = QStringLiteral("plot");
    // Built by a lambda called at once, so the world has its 720 by 540 size as soon as the
    // document exists.
    std::unique_ptr<QVDocumentWorldSpace> space = [] {
        auto world = QVDocumentWorldSpace::qvdocumentWorldSpace();
        world->setDocumentSize(QSizeF(720, 540));
        return world;
    }();
    QString path;
    int changeCount = 0;
    bool failXML = false;
    // The window hooks below append their names here, so a test can check their order as well as
    // whether they ran.
    QStringList windowCalls;
    // Mutable because undoManager() is const but has to hand out a pointer that can be changed
    // through.
    mutable UndoManager undo;

protected:
    void disableSelection() override { windowCalls << QStringLiteral("disableSelection"); }
    void resetSelection() override { windowCalls << QStringLiteral("resetSelection"); }
    void closeAuxiliaryWindows() override { windowCalls << QStringLiteral("closeAuxiliaryWindows"); }
    void inspectorDocumentWillClose() override { windowCalls << QStringLiteral("documentWillClose"); }
    void setupPlanTab(void *) override { windowCalls << QStringLiteral("setupPlanTab"); }
};
