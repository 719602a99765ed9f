// A canvas that edits text objects in place with the headless editor, as the plan canvas does
// without widgets, and types into it as the platform's control reports typing.
#pragma once

#include "shapes/ShapeFakes.h"

#include "shapes/QVFieldEditor.h"

#include <memory>
#include <utility>

class EditingView : public FakeView
{
public:
    std::shared_ptr<QVFieldEditor> editor;
    QVShape *editing = nullptr;
    bool installed = false;

    QVFieldEditor *fieldEditor() const override { return editor.get(); }
    std::shared_ptr<QVFieldEditor> makeFieldEditor(int kind, const QRectF &frame) override
    {
        return std::make_shared<QVPlainFieldEditor>(QVFieldEditor::Kind(kind), frame);
    }
    void setEditingField(QVShape *field, const std::shared_ptr<QVFieldEditor> &made) override
    {
        editing = field;
        editor = made;
        installed = true;
    }
    void removeFieldEditor() override { installed = false; }
    void endEditing() override
    {
        if (QVShape *field = std::exchange(editing, nullptr))
            field->endEditingInQVView(this);
        installed = false;
    }
    // Types into the editor as the platform's control reports it.
    void type(const QString &text)
    {
        editor->setText(text);
        editor->textDidChange();
    }
};
