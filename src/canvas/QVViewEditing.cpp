// In-place text editing: which object is edited and which editor lies over it. The text objects
// build and read back their editors; the view installs them and ends the editing.

#include "canvas/QVView.h"

#include "document/QVDocumentSelection.h"
#include "platform/FontManager.h"
#include "platform/UndoManager.h"
#include "shapes/QVFieldEditor.h"
#include "shapes/QVShape.h"
#include "text/QVTextfield.h"

std::shared_ptr<QVFieldEditor> QVView::makeFieldEditor(int kind, const QRectF &frame)
{
    if (_editorMaker)
        if (std::shared_ptr<QVFieldEditor> editor = _editorMaker(kind, frame))
            return editor;
    return std::make_shared<QVPlainFieldEditor>(QVFieldEditor::Kind(kind), frame);
}

void QVView::setEditingField(QVShape *field)
{
    _editingField = field;
    _editingFieldRef = field ? field->weak_from_this() : std::weak_ptr<QVShape>();
}

void QVView::setEditingField(QVShape *field, const std::shared_ptr<QVFieldEditor> &editor)
{
    setEditingField(field);
    _fieldEditor = editor;
    _fieldEditorInstalled = editor != nullptr;
    if (editor) {
        setFieldEditorFrame(editor->frame(), editor->kind() == QVFieldEditor::RichTextView);
        // The selection is empty while editing: the font panel shows and changes the editor's.
        FontManager::sharedFontManager().setSelectedFont(editor->selectedFont(), false);
    }
    if (fieldEditorChanged)
        fieldEditorChanged(_fieldEditorInstalled ? editor.get() : nullptr);
    setNeedsDisplay();
}

void QVView::removeFieldEditor()
{
    if (!_fieldEditorInstalled)
        return;
    _fieldEditorInstalled = false;
    setFieldEditorFrame(std::nullopt);
    const QVDocumentSelection *selection = documentSelection();
    if (!selection || selection->selectionCount() == 0)
        FontManager::sharedFontManager().setSelectedFont(QVTextfield::defaultFont(), false);
    if (fieldEditorChanged)
        fieldEditorChanged(nullptr);
    setNeedsDisplay();
}

void QVView::startEditingField(QVShape *field, const QPointF &point)
{
    if (!field)
        return;
    // The step may outlive the view (a document can go after its window's canvas or before it),
    // so it checks the view's token instead of the view reaching the document when it goes.
    if (UndoManager *undo = undoManager())
        undo->registerUndoWithTarget(this, [this, alive = std::weak_ptr<int>(_alive)] {
            if (alive.lock())
                endEditing();
        });
    if (QVDocumentSelection *selection = documentSelection())
        selection->deselectAllSendChange(false);
    field->startEditingInQVView(this, point);
}

void QVView::endEditing()
{
    if (QVShape *field = _editingField) {
        // Cleared first: reading the editor back may end the editing again through its delegate.
        const std::shared_ptr<QVShape> kept = _editingFieldRef.lock();
        const bool owned = kept || _editingFieldRef.owner_before(std::weak_ptr<QVShape>()) ||
                           std::weak_ptr<QVShape>().owner_before(_editingFieldRef);
        setEditingField(nullptr);
        // An object that is gone has nothing to read back, and its editor must not call it.
        if (kept || !owned) {
            field->endEditingInQVView(this);
        } else if (_fieldEditor) {
            _fieldEditor->setDelegate(nullptr);
            _fieldEditor->setChangeDelegate(nullptr);
        }
    }
    setEditingField(nullptr);
    removeFieldEditor();
}
