/*
 * Keeps a table from class name to maker and uses it to build shapes from the <class> child of an
 * XML element. Registering a drawable class fills this table and the archive registry together,
 * while carried classes go to the archive registry and leave only their names here. Both kinds are
 * checked against fixed name lists first. The lookups register the base classes before they
 * search, so a caller need not do so, and the archive allow list is put together from the same two
 * tables.
 */
#include "shapes/QVShapeFactory.h"

#include "foundation/ZQXMLObject.h"
#include "platform/ArchiveRegistry.h"
#include "platform/BezierPath.h"
#include "platform/Color.h"
#include "platform/SharedState.h"
#include "platform/StyledText.h"
#include "shapes/QVCurveShape.h"
#include "shapes/QVFaceShape.h"
#include "shapes/QVGroup.h"
#include "shapes/QVImage.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVOvalShape.h"
#include "shapes/QVPathShape.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeReading.h"

#include <QHash>

namespace
{

// Created on first use, so a registration works however early in the program it runs.
QHash<QString, QVShapeFactory::Maker> &makers()
{
    static QHash<QString, QVShapeFactory::Maker> registered;
    return registered;
}

QSet<QString> &carriedClasses()
{
    static QSet<QString> registered;
    return registered;
}

} // namespace

const QStringList &QVShapeFactory::drawableClassNames()
{
    // Written into every file as <class>, so part of the file formats.
    static const QStringList names = {
        QStringLiteral("QVShape"),
        QStringLiteral("QVOvalShape"),
        QStringLiteral("QVLineShape"),
        QStringLiteral("QVCurveShape"),
        QStringLiteral("QVDimensionLine"),
        QStringLiteral("QVDimensionTextField"),
        QStringLiteral("QVPathShape"),
        QStringLiteral("QVImage"),
        QStringLiteral("QVFaceShape"),
        QStringLiteral("QVGroup"),
        QStringLiteral("QVLight"),
        QStringLiteral("QVBeam"),
        QStringLiteral("QVStripBeam"),
        QStringLiteral("QVPosition"),
        QStringLiteral("QVPathPosition"),
        QStringLiteral("QVLine3d"),
        QStringLiteral("QVShape3d"),
        QStringLiteral("QVTextfield"),
        QStringLiteral("QVTextarea"),
        QStringLiteral("QVInfoTextField"),
        QStringLiteral("QVChannelTextField"),
        QStringLiteral("QVCircuitTextField"),
        QStringLiteral("QVDocumentInfoTextField"),
        QStringLiteral("QVTitleBlock"),
        QStringLiteral("QVKeyBlock"),
    };
    return names;
}

bool QVShapeFactory::isDrawableClassName(const QString &className)
{
    return drawableClassNames().contains(className);
}

bool QVShapeFactory::registerShapeClass(const QString &className, Maker maker)
{
    if (!maker || !isDrawableClassName(className))
        return false;
    makers().insert(className, maker);
    // Registrations belong to a run of the program; each test makes its own.
    SharedState::addReset(&makers(), [] { makers().clear(); });
    // The registry gets its own copy of the maker, so archives and <shape> elements build the same
    // class in the same way. Registering a name again replaces the maker in the table above.
    ArchiveRegistry::registerClass(className, [maker]() -> ArchivableRef { return maker(); });
    return true;
}

const QStringList &QVShapeFactory::carriedClassNames()
{
    static const QStringList names = {QStringLiteral("QVInfoTextFields"), QStringLiteral("ZQUUID")};
    return names;
}

bool QVShapeFactory::registerCarriedClass(const QString &className, std::function<ArchivableRef()> maker)
{
    if (!maker || !carriedClassNames().contains(className))
        return false;
    carriedClasses().insert(className);
    SharedState::addReset(&carriedClasses(), [] { carriedClasses().clear(); });
    ArchiveRegistry::registerClass(className, std::move(maker));
    return true;
}

bool QVShapeFactory::isRegistered(const QString &className)
{
    registerShapeClasses();
    return makers().contains(className);
}

std::shared_ptr<QVShape> QVShapeFactory::newShapeOfClass(const QString &className)
{
    registerShapeClasses();
    // An unknown name yields an empty maker, which tests false, so the answer is none and not a
    // call on an empty function.
    const Maker maker = makers().value(className);
    return maker ? maker() : nullptr;
}

std::shared_ptr<QVShape> QVShapeFactory::shapeWithXMLObject(const ZQXMLObject &xml,
                                                            QVShapeContainer *container)
{
    const ZQXMLObjectPtr classNode = xml.childForQuery(QVShape::ShapeTag, QVShape::ClassTag);
    // Each object writes one <class>. A second one is an object whose start ran into this one
    // where damage took the tags between them: it is lost, and counted so.
    if (classNode) {
        for (const ZQXMLObjectPtr &child : xml.children())
            if (child != classNode && child->ident() == QVShape::ClassTag && !child->isAttribute())
                QVShapeReading::noteUnreadClass(child->data().value_or(QString()));
    }
    // A missing <class> and one without data both end as an empty name, which is refused and
    // counted like an unregistered class.
    const QString className = classNode ? classNode->data().value_or(QString()) : QString();
    std::shared_ptr<QVShape> shape = className.isEmpty() ? nullptr : newShapeOfClass(className);
    if (!shape) {
        // Counted, so that the plot being read can say what it could not take.
        QVShapeReading::noteUnreadClass(className);
        return nullptr;
    }
    // Stays in force until the element has been read in full; initWithXMLObject holds another one
    // of its own for the base part, inside this one.
    const QVShape::DeferredPath once(*shape);
    shape->initWithXMLObject(xml, container);
    return shape;
}

QSet<QString> QVShapeFactory::archiveAllowList()
{
    registerShapeClasses();
    QSet<QString> names;
    for (auto it = makers().constBegin(); it != makers().constEnd(); ++it)
        names.insert(it.key());
    names += carriedClasses();
    return names;
}

void QVShapeFactory::registerShapeClasses()
{
    // The base class is the first one registered below, so its presence stands for the whole set
    // and repeated calls cost one lookup. After a reset has emptied the table, the next call
    // registers everything again.
    if (makers().contains(QVShape::ClassName))
        return;
    Color::registerArchiveType();
    BezierPath::registerArchiveType();
    StyledText::registerArchiveType();
    registerShapeClass<QVShape>(QVShape::ClassName);
    registerShapeClass<QVOvalShape>(QVOvalShape::ClassName);
    registerShapeClass<QVLineShape>(QVLineShape::ClassName);
    registerShapeClass<QVCurveShape>(QVCurveShape::ClassName);
    registerShapeClass<QVFaceShape>(QVFaceShape::ClassName);
    registerShapeClass<QVGroup>(QVGroup::ClassName);
    registerShapeClass<QVImage>(QVImage::ClassName);
    registerShapeClass<QVPathShape>(QVPathShape::ClassName);
    // Gives QVShape its way to the path conversion in QVPathShape. It is set again with every full
    // registration.
    QVShape::setPathSplitter(
        [](const QVShape &shape) { return QVPathShape::convertPathToShapesWithShape(shape); });
}
