/*
 * Keeps a process-wide list of the windows open to sharing and passes requests for a report tab to
 * handlers installed from outside. Windows are keyed by address and kept in joining order. Entries
 * made by reportWindowEntry look the handlers up at each request, so these may be installed or
 * replaced after a window has joined.
 */
#include "document/QVSharedWindows.h"

#include "document/QVTabController.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/SharedInstance.h"
#include "platform/SharedState.h"

#include <utility>

namespace
{

using Joined = QList<std::pair<const void *, QVSharedWindows::Entry>>;

Joined &joined()
{
    static Joined list;
    return list;
}

struct ReportAnswers {
    QVSharedWindows::TabGetAnswer get;
    QVSharedWindows::TabPostAnswer post;
};
using Answers = SharedInstance<ReportAnswers>;

} // namespace

void QVSharedWindows::join(const void *window, Entry entry)
{
    if (!window)
        return;
    Joined &list = joined();
    for (auto &[key, existing] : list)
        if (key == window) {
            // Joining again swaps the entry but keeps the window's place, which decides who wins
            // in firstWindowTitled.
            existing = std::move(entry);
            return;
        }
    list.append({window, std::move(entry)});
    SharedState::addReset(&list, [] { joined().clear(); });
}

void QVSharedWindows::leave(const void *window)
{
    joined().removeIf([window](const auto &item) { return item.first == window; });
}

bool QVSharedWindows::contains(const void *window)
{
    for (const auto &item : std::as_const(joined()))
        if (item.first == window)
            return true;
    return false;
}

QList<QVSharedWindows::Entry> QVSharedWindows::windows()
{
    // Callers get copies, so they can join or drop windows while walking the result.
    QList<Entry> entries;
    entries.reserve(joined().size());
    for (const auto &item : std::as_const(joined()))
        entries.append(item.second);
    return entries;
}

std::optional<QVSharedWindows::Entry>
QVSharedWindows::firstWindowTitled(const QString &name, const std::function<bool(const Entry &)> &test)
{
    // Entries without a title function are skipped, and among equal titles the earliest joined
    // that passes the test wins.
    for (const Entry &entry : windows())
        if (entry.title && entry.title() == name && (!test || test(entry)))
            return entry;
    return std::nullopt;
}

QString QVSharedWindows::pathText(const QString &text)
{
    // The question mark is replaced last; done earlier, the % of its %3F could itself be encoded.
    return encodePercentEncoding(text).replace(QLatin1Char('?'), QLatin1String("%3F"));
}

QString QVSharedWindows::hrefText(const QString &text)
{
    return HTMLSafeString(pathText(text));
}

void QVSharedWindows::setReportAnswers(TabGetAnswer get, TabPostAnswer post)
{
    Answers::set(std::make_shared<ReportAnswers>(ReportAnswers{std::move(get), std::move(post)}));
}

bool QVSharedWindows::answerForTab(QVTabController &tab, QVSharingConnection &connection, const QString &path)
{
    const auto &answers = Answers::get();
    // False also when no handler is installed, so the caller can tell that nothing was answered.
    return answers && answers->get && answers->get(tab, connection, path);
}

void QVSharedWindows::answerPostForTab(QVTabController &tab, QVSharingConnection &connection,
                                       const QString &path, const QMap<QString, QString> &args)
{
    if (const auto &answers = Answers::get(); answers && answers->post)
        answers->post(tab, connection, path, args);
}

// The handlers hold the window by reference, so it must outlive the entry and its copies.
QVSharedWindows::Entry QVSharedWindows::reportWindowEntry(QVTabController &window)
{
    Entry entry;
    entry.kind = Kind::Report;
    entry.get = [&window](QVSharingConnection &connection, const QString &path) {
        answerForTab(window, connection, path);
    };
    entry.post = [&window](QVSharingConnection &connection, const QString &path,
                           const QMap<QString, QString> &args) {
        answerPostForTab(window, connection, path, args);
    };
    return entry;
}
