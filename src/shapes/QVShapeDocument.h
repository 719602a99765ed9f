// What a shape needs of its document.
#pragma once

#include <QList>
#include <QRectF>
#include <QString>

class QFont;
class QVShape;
class QVShapeSelection;
class QVShapeView;

class QVShapeDocument
{
public:
    virtual ~QVShapeDocument() = default;

    // The plan canvas's bounds; the zero rect when the document has no canvas.
    virtual QRectF documentBounds() const = 0;
    // The section view of the open front (0) or side (1) section window, or none.
    virtual QVShapeView *sectionViewForSide(int side) const = 0;
    // Moves the whole selection in that view (the selection manager does the work).
    virtual void offsetSelectionByX(double dx, double dy, QVShapeView *view) = 0;

    // The field database's human-readable name of a property key, used as an undo action name.
    virtual QString humanKeyForGraphicKey(const QString &key) const { return key; }
    // The document's selection manager; none while the document has none.
    virtual QVShapeSelection *selectionManager() const { return nullptr; }
    // The scripting list "shapes": every object of the layer manager that is a shape.
    virtual QList<const QVShape *> shapes() const { return {}; }
    // The scripting list "lines": the same list as "shapes".
    virtual QList<const QVShape *> lines() const { return {}; }

    // The document's reshape-path mode: path shapes show a handle on every point and handle drags
    // on pictures crop them.
    virtual bool reshapePathMode() const { return false; }
    // The view settings' option: a click on a label selects its owner, the alternate click the
    // label.
    virtual bool disableFieldSelection() const { return false; }
    // Hands a font change under the key to every object of every layer (groups pass it to their
    // members). False when the document cannot reach its layers, so that the caller applies the
    // change where it can.
    virtual bool changeFont(const QFont &font, const QString &key) { return false; }
    // The view setting that draws PDF pictures from their pages instead of a screen bitmap.
    virtual bool fullPDFQuality() const { return false; }
};
