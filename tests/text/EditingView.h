// A canvas that edits text objects in place with the headless editor, as the plan canvas does
// without widgets, and types into it as the platform's control reports typing. It shows the
// page flipped or not, as it is given, at a zoom.
#pragma once

#include "shapes/QVFieldEditor.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeView.h"

#include <memory>
#include <utility>

class EditingView : public QVShapeView
{
public:
    std::shared_ptr<QVFieldEditor> editor;
    QVShape *editing = nullptr;
    bool installed = false;
    bool flipped = false;
    double zoomFactor = 1;

    explicit EditingView(bool pageFlipped = false) : flipped(pageFlipped) {}

    bool isFlipped() const override { return flipped; }
    double zoom() const override { return zoomFactor; }
    void setNeedsDisplayInRect(const QRectF &) override {}
    QPointF snapPoint(const QPointF &point) const override { return point; }
    QPointF snappedPoint(const QPointF &point) const override { return point; }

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
