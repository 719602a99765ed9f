#include "instruments/QVInstrumentShapeClasses.h"

#include "foundation/ZQUUID.h"
#include "instruments/QVLight.h"
#include "shapes/QVShapeFactory.h"
#include "text/QVTextShapeClasses.h"

void registerInstrumentShapeClasses()
{
    // Instruments carry their labels.
    registerTextShapeClasses();
    if (QVShapeFactory::isRegistered(QVLight::ClassName))
        return;
    QVShapeFactory::registerShapeClass<QVLight>(QVLight::ClassName);
    QVShapeFactory::registerCarriedClass(QStringLiteral("ZQUUID"), [] { return std::make_shared<ZQUUID>(); });
}
