#include "positions/QVPositionShapeClasses.h"

#include "platform/SharedState.h"
#include "positions/QVLine3d.h"
#include "positions/QVPathPosition.h"
#include "positions/QVPosition.h"
#include "positions/QVShape3d.h"
#include "shapes/QVShapeFactory.h"
#include "text/QVTextShapeClasses.h"

namespace
{

// The key under which the conversion makers register their reset.
const int makersKey = 0;

} // namespace

void registerPositionShapeClasses()
{
    // Positions carry their labels.
    registerTextShapeClasses();
    if (QVShapeFactory::isRegistered(QStringLiteral("QVLine3d")))
        return;
    QVShapeFactory::registerShapeClass<QVLine3d>(QStringLiteral("QVLine3d"));
    QVShapeFactory::registerShapeClass<QVPosition>(QStringLiteral("QVPosition"));
    QVShapeFactory::registerShapeClass<QVPathPosition>(QVPathPosition::ClassName);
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
    // A converted line is connected to its container while it is copied, then gets a new
    // position's values and takes the line's place.
    QVLineShape::setPositionMaker([](const QVShape &source) -> std::shared_ptr<QVShape> {
        auto position = std::make_shared<QVPosition>();
        position->initWithDefaults();
        position->setWithLineShape(static_cast<const QVLineShape &>(source));
        position->setInitialValuesForNew(true);
        return position;
    });
    // Any other shape converts into a path position along its outline, mapping its height along x.
    QVShape::setPathPositionMaker([](const QVShape &source) -> std::shared_ptr<QVShape> {
        auto position = std::make_shared<QVPathPosition>();
        position->initWithDefaults();
        position->setWithBasicShape(source);
        position->setInitialValuesForNew(true);
        return position;
    });
    SharedState::addReset(&makersKey, [] {
        QVLineShape::setLine3dMaker({});
        QVLineShape::setPositionMaker({});
        QVShape::setPathPositionMaker({});
        QVShape::setShape3dMaker({});
    });
}
