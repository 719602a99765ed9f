// Helpers of the colour library tests: entries and libraries from XML text, stand-in archives.
#pragma once

#include "common/ArchiveStandIn.h"
#include "foundation/QtPrinters.h"
#include "foundation/ZQXMLObject.h"
#include "libraries/QVColorLibrary.h"
#include "platform/KeyedArchiver.h"

#include <QFile>
#include <QVariantMap>

#include <optional>

inline void PrintTo(const Color &c, std::ostream *os)
{
    *os << '(' << c.redComponent() << ", " << c.greenComponent() << ", " << c.blueComponent() << ", "
        << c.alphaComponent() << ')';
}

// The file text of elements written on one line: the reader wants an element that holds
// others to end its line.
inline QString fileText(const QString &text)
{
    return QString(text).replace(QStringLiteral("><"), QStringLiteral(">\n<")) + QLatin1Char('\n');
}

inline ZQXMLObjectPtr parseXML(const QString &text)
{
    return ZQXMLObject::rootWithString(fileText(text));
}

inline QVColorEntryPtr entryFromXML(const QString &text)
{
    const auto root = parseXML(text);
    return root ? QVColorEntry::colorEntryWithXMLObject(*root) : nullptr;
}

// <color> elements of a name, a full name and an fcolor.
inline QString colorXML(const QString &name, const QString &fullName = QString(),
                        const QString &fcolor = QStringLiteral("1,0,0"))
{
    return QStringLiteral("<color><cname>%1</cname><full_cname>%2</full_cname><fcolor>%3</fcolor></color>")
        .arg(name, fullName, fcolor);
}

inline QString libraryXML(const QStringList &colors)
{
    return QStringLiteral("<color_library>%1</color_library>").arg(colors.join(QString()));
}

inline std::shared_ptr<QVColorLibrary> libraryFromXML(const QString &text)
{
    return QVColorLibrary::libraryWithXMLData(fileText(text).toUtf8());
}

inline QStringList namesOf(const QVColorEntryList &entries)
{
    QStringList names;
    for (const auto &entry : entries)
        names << entry->name();
    return names;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The archive of one object of that class name holding only these keys.
inline std::optional<QByteArray> archivedStandIn(const QString &className, const QVariantMap &values)
{
    return KeyedArchiver::archivedData(ArchivableRef(std::make_shared<ArchiveStandIn>(values, className)));
}

// Irreflexive, asymmetric, transitive, and with transitive incomparability: what std::sort needs.
template <class List, class Less> bool isStrictWeakOrder(const List &items, Less less)
{
    const auto equivalent = [&](const auto &a, const auto &b) { return !less(a, b) && !less(b, a); };
    for (const auto &a : items) {
        if (less(a, a))
            return false;
        for (const auto &b : items) {
            if (less(a, b) && less(b, a))
                return false;
            for (const auto &c : items) {
                if (less(a, b) && less(b, c) && !less(a, c))
                    return false;
                if (equivalent(a, b) && equivalent(b, c) && !equivalent(a, c))
                    return false;
            }
        }
    }
    return true;
}
