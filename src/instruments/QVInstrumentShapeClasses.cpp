#include "instruments/QVInstrumentShapeClasses.h"

#include "instruments/QVLight.h"
#include "shapes/QVShapeFactory.h"

void registerInstrumentShapeClasses()
{
    if (QVShapeFactory::isRegistered(QStringLiteral("QVLight")))
        return;
    QVShapeFactory::registerShapeClass<QVLight>(QStringLiteral("QVLight"));
}
