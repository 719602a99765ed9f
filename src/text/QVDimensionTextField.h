// QVDimensionTextField: the length label of a dimension line. The line owns it, draws it and
// hands it every move; it is never a member of a layer or a group, and its context (document,
// undo manager, views) is its line's.
#pragma once

#include "text/QVTextfield.h"

class QVDimensionLine;

class QVDimensionTextField : public QVTextfield
{
public:
    static inline const QString ClassName = QStringLiteral("QVDimensionTextField");
    QString className() const override { return ClassName; }
    std::shared_ptr<QVShape> newInstance() const override;

    // Empty text in the label font of 9 points, centred, stroke and fill on, default colours.
    void initWithDefaults() override;

    // The owning line, set by the line's setLabel.
    QVDimensionLine *line() const { return _line; }
    void setLine(QVDimensionLine *line) { _line = line; }
    // The line's layer once attached.
    QVShapeLayer *layer() const override;
    QVShape *drawnBy() const override;
    // Asks the line to drop this label (undoable).
    void wasRemoved() override;
    bool isPastable() const override { return false; }
    bool isGroupable() const override { return false; }

    // Inside the label's box, not grown by the stroke width.
    bool containsPoint(const QPointF &point, QVShapeView *view) const override;
    // Mirrors the box; the text never ends upside down.
    void mirrorAboutX(double x) override;
    void mirrorAboutY(double y) override;
    // A font picked for one label goes to every length label of the document.
    void changeFont(const QFont &font) override;

private:
    QVDimensionLine *_line = nullptr;
};
