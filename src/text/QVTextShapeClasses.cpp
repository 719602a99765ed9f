#include "text/QVTextShapeClasses.h"

#include "shapes/QVLineShape.h"
#include "shapes/QVShapeFactory.h"
#include "text/QVDimensionLine.h"
#include "text/QVDimensionTextField.h"
#include "text/QVTextfield.h"

void registerTextShapeClasses()
{
    if (QVShapeFactory::isRegistered(QStringLiteral("QVTextfield")))
        return;
    QVTextfield::registerArchiveTypes();
    QVShapeFactory::registerShapeClass<QVTextfield>(QStringLiteral("QVTextfield"));
    QVShapeFactory::registerShapeClass<QVDimensionTextField>(QStringLiteral("QVDimensionTextField"));
    QVShapeFactory::registerShapeClass<QVDimensionLine>(QStringLiteral("QVDimensionLine"));
    QVLineShape::setDimensionLineMaker([] { return std::make_shared<QVDimensionLine>(); });
}
