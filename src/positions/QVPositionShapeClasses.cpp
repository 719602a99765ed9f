#include "positions/QVPositionShapeClasses.h"

#include "platform/SharedState.h"
#include "positions/QVLine3d.h"
#include "positions/QVShape3d.h"
#include "shapes/QVShapeFactory.h"

namespace
{

// The key under which the conversion makers register their reset.
const int makersKey = 0;

} // namespace

void registerPositionShapeClasses()
{
    if (QVShapeFactory::isRegistered(QStringLiteral("QVLine3d")))
        return;
    QVShapeFactory::registerShapeClass<QVLine3d>(QStringLiteral("QVLine3d"));
    QVShapeFactory::registerShapeClass<QVShape3d>(QStringLiteral("QVShape3d"));
    QVLineShape::setLine3dMaker([](const QVShape &source) -> std::shared_ptr<QVShape> {
        auto line = std::make_shared<QVLine3d>();
        line->initWithDefaults();
        line->setWithLineShape(static_cast<const QVLineShape &>(source));
        return line;
    });
    QVShape::setShape3dMaker([](const QVShape &source) -> std::shared_ptr<QVShape> {
        auto shape = std::make_shared<QVShape3d>();
        shape->initWithDefaults();
        shape->setWithQVShape(source);
        return shape;
    });
    SharedState::addReset(&makersKey, [] {
        QVLineShape::setLine3dMaker({});
        QVShape::setShape3dMaker({});
    });
}
