// What the inspector asks of the controller of the beam-model data sheet ("ModelDataSheet"), which
// edits an instrument's "glr" text. The controller applies every change to the selection at once
// (the context's value set, then setWithInfoProperty) and on Cancel applies the text it began
// with again; the inspector only opens and ends the sheet. The sections' own controller answers
// this; until it is registered, QVModelDataTextController edits the text as it stands.
#pragma once

#include <QString>

#include <memory>

class QObject;
class QVDocumentSelection;
class QVSelectionInfoProperty;

class QVModelDataEditor
{
public:
    virtual ~QVModelDataEditor() = default;

    virtual void setupUsingString(const QString &text) = 0;
    // The information property whose value the sheet edits.
    virtual void setContext(const std::shared_ptr<QVSelectionInfoProperty> &property) = 0;
    // Not owned; the changes go to its selection.
    virtual void setSelectionManager(QVDocumentSelection *selection) = 0;
    // Shows the sheet modal to the window and waits: 1 after OK, 0 after Cancel.
    virtual int runSheet(QObject *window) = 0;
    // Ends an open sheet as its Cancel button does (the window is going).
    virtual void cancelClicked() = 0;
};
