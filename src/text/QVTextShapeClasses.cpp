#include "text/QVTextShapeClasses.h"

#include "shapes/QVLineShape.h"
#include "shapes/QVShapeFactory.h"
#include "text/QVDimensionLine.h"
#include "text/QVDimensionTextField.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"
#include "text/QVTextfield.h"

void registerTextShapeClasses()
{
    if (QVShapeFactory::isRegistered(QStringLiteral("QVTextfield")))
        return;
    QVTextfield::registerArchiveTypes();
    QVShapeFactory::registerShapeClass<QVTextfield>(QStringLiteral("QVTextfield"));
    QVShapeFactory::registerShapeClass<QVDimensionTextField>(QStringLiteral("QVDimensionTextField"));
    QVShapeFactory::registerShapeClass<QVDimensionLine>(QStringLiteral("QVDimensionLine"));
    QVShapeFactory::registerShapeClass<QVInfoTextField>(QStringLiteral("QVInfoTextField"));
    QVShapeFactory::registerCarriedClass(QStringLiteral("QVInfoTextFields"),
                                         [] { return std::make_shared<QVInfoTextFields>(); });
    QVLineShape::setDimensionLineMaker([] { return std::make_shared<QVDimensionLine>(); });
}
