// The class factory of drawable objects: turns a <shape> element or an archived record into an
// object of the class it names. Only the drawable classes of the program may be registered, and
// only registered ones are ever made, so a file or the pasteboard cannot choose any other class.
#pragma once

#include "platform/Archivable.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QVShape;
class QVShapeContainer;
class ZQXMLObject;

class QVShapeFactory
{
public:
    // Makes a blank, default-constructed object of one class.
    using Maker = std::function<std::shared_ptr<QVShape>()>;

    QVShapeFactory() = delete;

    // Every drawable class name of the file formats, registered or not.
    static const QStringList &drawableClassNames();
    static bool isDrawableClassName(const QString &className);

    // Registers a drawable class for both <shape> elements and keyed archives. False, and
    // nothing registered, for a name that is not a drawable class name.
    static bool registerShapeClass(const QString &className, Maker maker);
    template <class T> static bool registerShapeClass(const QString &className)
    {
        return registerShapeClass(className, [] { return std::make_shared<T>(); });
    }
    static bool isRegistered(const QString &className);
    // A blank object of a registered class, or none.
    static std::shared_ptr<QVShape> newShapeOfClass(const QString &className);

    // The <shape> element's class, read by that class from the element with the container set;
    // none without a <class> child or for a class that is not registered.
    static std::shared_ptr<QVShape> shapeWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container);

    // The classes that are no drawable object but travel inside drawable objects' archives
    // (an instrument's label set and identifier), registered or not.
    static const QStringList &carriedClassNames();
    // Registers one of them for archives. False, and nothing registered, for any other name.
    static bool registerCarriedClass(const QString &className, std::function<ArchivableRef()> maker);

    // The class names a keyed-archive reader of shapes may allow: the registered drawable
    // classes and the registered carried ones. Colours, paths and styled text travel as value
    // types and need no entry.
    static QSet<QString> archiveAllowList();

    // Registers the classes of this folder and the value types shape archives carry; the
    // folders above register theirs with their own functions, all called from src/app. The program calls it
    // at start-up (the static library keeps no self-registration); the lookups above call it too, so the base
    // classes are there whoever asks first. Registration happens on the main thread, before documents are
    // read.
    static void registerShapeClasses();
};
