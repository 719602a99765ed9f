// What a shape needs of the plan canvas or a section view. The thumbnailer and tests use inert
// or recording stand-ins.
#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRectF>

#include <memory>
#include <optional>

class QVFieldEditor;
class QVShape;
class QVShapeSectionLayer;

class QVShapeView
{
public:
    virtual ~QVShapeView() = default;

    // The world's flip flag; false for a view without a document.
    virtual bool isFlipped() const = 0;
    // The view settings' zoom factor.
    virtual double zoom() const = 0;
    virtual void setNeedsDisplayInRect(const QRectF &rect) = 0;
    // The grid point when the view snaps to the grid, else the point itself.
    virtual QPointF snapPoint(const QPointF &point) const = 0;
    // The grid point whatever the snap setting.
    virtual QPointF snappedPoint(const QPointF &point) const = 0;
    // The section layer shown, in a section view; none in the plan canvas.
    virtual QVShapeSectionLayer *sectionLayer() const { return nullptr; }
    // The object whose text is being edited in place (a group while one of its members is);
    // none when editing ends.
    virtual void setEditingField(QVShape *field) {}

    // In-place editing. A view without editing makes no editor, and a text object then edits
    // nothing.
    // The installed editor; it stays after editing ends until it is replaced.
    virtual QVFieldEditor *fieldEditor() const { return nullptr; }
    // A new editor of that kind over the frame (document points), not yet installed.
    virtual std::shared_ptr<QVFieldEditor> makeFieldEditor(int kind, const QRectF &frame) { return nullptr; }
    // Installs the editor over the object and gives it the keyboard.
    virtual void setEditingField(QVShape *field, const std::shared_ptr<QVFieldEditor> &editor) {}
    // Takes the editor off the view and gives the keyboard back to the view.
    virtual void removeFieldEditor() {}
    // Ends the editing under way, reading the editor back into its object.
    virtual void endEditing() {}

    // A PDF picture of the object alone; none where the view draws no pictures or drawing failed.
    virtual std::optional<QByteArray> pdfDataForShape(QVShape *shape) { return std::nullopt; }
};
