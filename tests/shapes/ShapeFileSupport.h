// One drawable object through both plot formats, for the tests of the shape classes: its
// <shape> element read back, its keyed archive written and read with the shape readers'
// allow-list, a damaged archive made of given keys, and an element's child tags.
#pragma once

#include "../common/ArchiveStandIn.h"

#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeFactory.h"

#include <QByteArray>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

template <class T> std::shared_ptr<T> readShape(const QString &text, QVShapeContainer *container)
{
    const ZQXMLObjectPtr xml = ZQXMLObject::rootWithString(text);
    return xml ? std::dynamic_pointer_cast<T>(QVShape::shapeWithXMLObject(*xml, container)) : nullptr;
}

inline QByteArray archivedShape(const std::shared_ptr<QVShape> &shape)
{
    return KeyedArchiver::archivedData(ArchivableRef(shape)).value_or(QByteArray());
}

template <class T> std::shared_ptr<T> unarchivedShape(const QByteArray &data, QString *error = nullptr)
{
    return KeyedUnarchiver::unarchivedObjectOfClass<T>(data, QVShapeFactory::archiveAllowList(), error);
}

// An archive of one object of the class holding only these keys.
inline QByteArray archivedStandIn(const QVariantMap &keys, const QString &className)
{
    return KeyedArchiver::archivedData(ArchivableRef(std::make_shared<ArchiveStandIn>(keys, className)))
        .value_or(QByteArray());
}

// The keys of the first archived object of a class.
inline QStringList archivedKeys(const QByteArray &data, const QString &className)
{
    const QCborArray objects = QCborValue::fromCbor(data).toMap().value(QStringLiteral("$objects")).toArray();
    for (const QCborValue &record : objects) {
        const QCborMap map = record.toMap();
        if (map.value(QStringLiteral("$class")).toString() != className)
            continue;
        QStringList keys;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            if (it.key().toString() != QLatin1String("$class"))
                keys << it.key().toString();
        return keys;
    }
    return {};
}

// The text with one part replaced: its first occurrence, or its last for a closing tag; null when
// the text lacks it.
inline QString replacedOnce(const QString &text, const char *from, const char *to)
{
    const QString part = QString::fromLatin1(from);
    const qsizetype at = part.startsWith(QLatin1String("</")) ? text.lastIndexOf(part) : text.indexOf(part);
    return at < 0 ? QString() : QString(text).replace(at, part.size(), QString::fromLatin1(to));
}

// The text cut after every step-th line, each piece ending with a line end.
inline QStringList truncatedAtLines(const QString &text, qsizetype step)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    QStringList pieces;
    for (qsizetype keep = 1; keep < lines.size(); keep += step)
        pieces << QStringList(lines.mid(0, keep)).join(QLatin1Char('\n')) + QStringLiteral("\n");
    return pieces;
}

inline QStringList childTags(const ZQXMLObject &xml)
{
    QStringList tags;
    for (const ZQXMLObjectPtr &child : xml.children())
        tags << child->ident();
    return tags;
}
