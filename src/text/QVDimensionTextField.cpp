/*
 * Behaves as a text field that leans on its line: layer, drawing owner and removal go through the
 * back pointer, which is null while the label is unattached. Fonts are offered to the document
 * first, so that all length labels can change together.
 */
#include "text/QVDimensionTextField.h"

#include "shapes/QVShapeDocument.h"
#include "text/QVDimensionLine.h"

namespace
{

constexpr double kLabelFontSize = 9;

} // namespace

std::shared_ptr<QVShape> QVDimensionTextField::newInstance() const
{
    return std::make_shared<QVDimensionTextField>();
}

void QVDimensionTextField::initWithDefaults()
{
    // Not the text tool's defaults: every length label starts alike.
    initForCodeWithFontSize(kLabelFontSize);
}

QVShapeLayer *QVDimensionTextField::layer() const
{
    return _line ? _line->layer() : QVTextfield::layer();
}

QVShape *QVDimensionTextField::drawnBy() const
{
    return _line;
}

void QVDimensionTextField::wasRemoved()
{
    QVTextfield::wasRemoved();
    // removeLabel unlinks this label, so the pointer is null afterwards, and its undo step keeps
    // the label alive.
    if (_line)
        _line->removeLabel();
}

bool QVDimensionTextField::containsPoint(const QPointF &point, QVShapeView *) const
{
    return pointInRect(point, bounds());
}

void QVDimensionTextField::mirrorAboutX(double x)
{
    mirrorUprightAboutX(x);
}

void QVDimensionTextField::mirrorAboutY(double y)
{
    mirrorUprightAboutY(y);
}

void QVDimensionTextField::changeFont(const QFont &font)
{
    const QString &key = QVDimensionLine::DimensionFontKey;
    // A true result means the document has passed the font on, and nothing is left to do here.
    if (QVShapeDocument *document = qvdocument(); document && document->changeFont(font, key))
        return;
    // A document that cannot reach its layers: at least this label changes.
    if (_line)
        _line->changeFont(font, key);
    else
        remainCenteredSetFont(font);
}
