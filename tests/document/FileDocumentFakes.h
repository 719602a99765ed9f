// A plot with one text and a size, written by both formats, for testing the reading and
// writing that QVFileDocument does around them.
#pragma once

#include "document/QVFileDocument.h"
#include "foundation/ZQXMLObject.h"
#include "platform/UndoManager.h"

#include <QList>
#include <QString>

class FakeFileDocument : public QVFileDocument
{
public:
    FakeFileDocument() { undo.setGroupsByEvent(false); }

    // Each edit is one undo step that puts the old text back.
    void edit(const QString &newText)
    {
        const QString old = text;
        undo.registerUndoWithTarget(this, [this, old] { edit(old); });
        text = newText;
    }
    void editTimes(int count)
    {
        for (int i = 0; i < count; ++i)
            edit(QStringLiteral("edit %1").arg(i));
    }
    int undoableSteps()
    {
        int steps = 0;
        while (undo.canUndo() && undo.undo())
            ++steps;
        return steps;
    }

    UndoManager *undoManager() const override { return &undo; }
    const void *documentNotificationObject() const override { return this; }
    bool qvclosing() const override { return closing; }
    void setQvclosing(bool value) override { closing = value; }

    QString text = QStringLiteral("plot");
    QSizeF size{720, 540};
    bool closing = false;
    bool failXML = false;
    QStringList windowCalls;
    mutable UndoManager undo;

protected:
    QVariantMap documentDictionary() override
    {
        return {{QStringLiteral("text"), text}, {QStringLiteral("width"), size.width()}};
    }
    QSet<QString> documentArchiveClasses() const override { return {}; }
    bool setupDocumentWithDictionary(const QVariantMap &dictionary, QString *reason) override
    {
        if (!dictionary.contains(QStringLiteral("text"))) {
            *reason = QStringLiteral("no text");
            return false;
        }
        text = dictionary.value(QStringLiteral("text")).toString();
        size = QSizeF(dictionary.value(QStringLiteral("width")).toDouble(), size.height());
        return true;
    }
    ZQXMLObjectPtr xmlObject() override
    {
        if (failXML)
            return nullptr;
        ZQXMLObjectPtr root = ZQXMLObject::objectWithIdent(QStringLiteral("qvplot"));
        root->addChildWithIdent(QStringLiteral("text"), text);
        return root;
    }
    bool loadXMLData(const QByteArray &data) override
    {
        const ZQXMLObjectPtr root = ZQXMLObject::rootWithData(data);
        if (!root || root->ident() != QLatin1String("qvplot"))
            return false;
        const ZQXMLObjectPtr child = root->oneForQuery(QStringLiteral("<qvplot><text>"));
        text = child ? child->data().value_or(QString()) : QString();
        undo.disableUndoRegistration();
        return true;
    }
    QSizeF documentSize() const override { return size; }

    void disableSelection() override { windowCalls << QStringLiteral("disableSelection"); }
    void resetSelection() override { windowCalls << QStringLiteral("resetSelection"); }
    void closeAuxiliaryWindows() override { windowCalls << QStringLiteral("closeAuxiliaryWindows"); }
    void inspectorDocumentWillClose() override { windowCalls << QStringLiteral("documentWillClose"); }
    void setupPlanTab(void *) override { windowCalls << QStringLiteral("setupPlanTab"); }
};
