#include "instruments/QVInstrumentShapeClasses.h"

#include "foundation/ZQUUID.h"
#include "instruments/QVLight.h"
#include "shapes/QVShapeFactory.h"
#include "text/QVKeyBlock.h"
#include "text/QVTextShapeClasses.h"

void registerInstrumentShapeClasses()
{
    // Instruments carry their labels.
    registerTextShapeClasses();
    // The key block's example is a new light of the selected type.
    QVKeyBlock::setExampleLightMaker(
        [](QVShapeContainer *container) -> std::shared_ptr<QVShape> { return QVLight::lightWithContainer(container); });
    if (QVShapeFactory::isRegistered(QVLight::ClassName))
        return;
    QVShapeFactory::registerShapeClass<QVLight>(QVLight::ClassName);
    QVShapeFactory::registerCarriedClass(QStringLiteral("ZQUUID"), [] { return std::make_shared<ZQUUID>(); });
}
