// QVOvalShape: the ellipse the oval tool draws, inscribed in the shape's rotated rectangle.
#pragma once

#include "shapes/QVShape.h"

class QVOvalShape : public QVShape
{
public:
    static inline const QString ClassName = QStringLiteral("QVOvalShape");
    QString className() const override { return ClassName; }
    std::shared_ptr<QVShape> newInstance() const override;
    int typeForDefaultInit() const override { return 3; }

    // The ellipse; only the dashes of styles 1, 11 and 12 apply.
    void createPath() override;
    // Inside the ellipse only: the corners of the box and the stroke do not count.
    bool containsPoint(const QPointF &point, QVShapeView *view) const override;
};
