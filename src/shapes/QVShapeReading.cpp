/*
 * Collects what goes wrong while a plot is read, without passing a collector through the readers.
 * Each scope object puts itself on top of a per-thread chain, and the static calls write to the
 * innermost one. When a scope ends, its counts and refusal move to the next outer scope, so the
 * outermost must be queried before it is destroyed. The counts can then be turned into a message,
 * and a separate walk checks how deeply groups nest.
 */
#include "shapes/QVShapeReading.h"

#include "shapes/QVGroup.h"

#include <QList>

#include <algorithm>

namespace
{

thread_local QVShapeReading *innermost = nullptr;

} // namespace

QVShapeReading::QVShapeReading(bool adopted) : m_outer(innermost), m_adopted(adopted)
{
    innermost = this;
    if (!PictureBudget::current())
        m_pictures.emplace();
}

QVShapeReading::~QVShapeReading()
{
    // Scopes must end in reverse order of their creation, on the same thread, or this would
    // restore the wrong one.
    innermost = m_outer;
    if (!m_outer)
        return;
    for (auto it = m_unread.cbegin(); it != m_unread.cend(); ++it)
        m_outer->m_unread[it.key()] += it.value();
    // A reason the outer scope already holds wins over the inner one.
    if (m_outer->m_refusal.isEmpty())
        m_outer->m_refusal = m_refusal;
}

void QVShapeReading::noteUnreadClass(const QString &className)
{
    if (innermost)
        ++innermost->m_unread[className.isEmpty() ? QStringLiteral("(no class)") : className];
}

void QVShapeReading::noteDroppedCharacters(qint64 count)
{
    if (innermost && count > 0)
        innermost->m_unread[DroppedCharactersKey] += count;
}

bool QVShapeReading::connectsOnAdoption()
{
    // Only the innermost scope's flag counts; an outer adopted scope does not carry over.
    return innermost && innermost->m_adopted;
}

void QVShapeReading::refuse(const QString &reason)
{
    if (innermost && innermost->m_refusal.isEmpty())
        innermost->m_refusal = reason;
}

namespace
{

// Whether a shape nested `depth` groups deep (itself counted when it is one) holds a group past
// the limit; the walk goes no deeper than the limit.
bool nestsPast(const QVShape &shape, int depth)
{
    const auto *group = dynamic_cast<const QVGroup *>(&shape);
    if (!group)
        return false;
    // Depth starts at 1 for the outermost group, so a group at exactly MaxReadDepth still passes.
    if (depth > QVGroup::MaxReadDepth)
        return true;
    return std::any_of(group->objects().begin(), group->objects().end(),
                       [depth](const auto &member) { return member && nestsPast(*member, depth + 1); });
}

} // namespace

bool QVShapeReading::nestsTooDeeply(const QVShape &shape)
{
    return nestsPast(shape, 1);
}

QString QVShapeReading::nestedTooDeeplyReason()
{
    return QStringLiteral("groups are nested more than %1 deep.").arg(QVGroup::MaxReadDepth);
}

// Dropped characters count here too: 2 objects and 3 characters give 5, while message totals only
// the objects.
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
        if (it.key() == DroppedCharactersKey)
            continue;
        classes.append({it.key(), it.value()});
        total += it.value();
    }
    const qsizetype dropped = unread.value(DroppedCharactersKey);
    const QString damaged = dropped == 1
                                ? QStringLiteral("This plot is damaged: 1 character was dropped")
                                : QStringLiteral("This plot is damaged: %1 characters were dropped").arg(dropped);
    if (total == 0)
        return dropped > 0 ? damaged : QString();
    // The map iterates in key order and the sort is stable, so classes with equal counts stay
    // sorted by name.
    std::stable_sort(classes.begin(), classes.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    QStringList parts;
    for (const auto &[name, count] : classes)
        parts << QStringLiteral("%1 %2").arg(count).arg(name);
    const QString objects = QStringLiteral("%1 %2 could not be read: %3")
                                .arg(total)
                                .arg(total == 1 ? QStringLiteral("object") : QStringLiteral("objects"))
                                .arg(parts.join(QStringLiteral(", ")));
    return dropped > 0 ? objects + QStringLiteral(". ") + damaged : objects;
}
