#include "shapes/QVShapeReading.h"

#include <QList>

#include <algorithm>

namespace
{

thread_local QVShapeReading *innermost = nullptr;

} // namespace

QVShapeReading::QVShapeReading(bool adopted) : m_outer(innermost), m_adopted(adopted)
{
    innermost = this;
}

QVShapeReading::~QVShapeReading()
{
    innermost = m_outer;
    if (!m_outer)
        return;
    for (auto it = m_unread.cbegin(); it != m_unread.cend(); ++it)
        m_outer->m_unread[it.key()] += it.value();
    if (m_outer->m_refusal.isEmpty())
        m_outer->m_refusal = m_refusal;
}

void QVShapeReading::noteUnreadClass(const QString &className)
{
    if (innermost)
        ++innermost->m_unread[className.isEmpty() ? QStringLiteral("(no class)") : className];
}

bool QVShapeReading::connectsOnAdoption()
{
    return innermost && innermost->m_adopted;
}

void QVShapeReading::refuse(const QString &reason)
{
    if (innermost && innermost->m_refusal.isEmpty())
        innermost->m_refusal = reason;
}

qsizetype QVShapeReading::unreadCount() const
{
    qsizetype total = 0;
    for (const qsizetype count : m_unread)
        total += count;
    return total;
}

QString QVShapeReading::message(const QMap<QString, qsizetype> &unread)
{
    QList<std::pair<QString, qsizetype>> classes;
    qsizetype total = 0;
    for (auto it = unread.cbegin(); it != unread.cend(); ++it) {
        classes.append({it.key(), it.value()});
        total += it.value();
    }
    std::stable_sort(classes.begin(), classes.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    QStringList parts;
    for (const auto &[name, count] : classes)
        parts << QStringLiteral("%1 %2").arg(count).arg(name);
    return QStringLiteral("%1 %2 could not be read: %3")
        .arg(total)
        .arg(total == 1 ? QStringLiteral("object") : QStringLiteral("objects"))
        .arg(parts.join(QStringLiteral(", ")));
}
