// The windows the sharing server may serve: plot windows, torn-off section windows and report
// windows join while they are open and leave when they close. The server answers only from this
// list, never by a path of its own. Windows are kept in the order they joined (the window list's
// order); each entry says what the window is, its title now and how it answers.
#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

class QVSharingConnection;
class QVTabController;

class QVSharedWindows
{
public:
    enum class Kind { Plot, Section, Report };
    using GetAnswer = std::function<void(QVSharingConnection &connection, const QString &path)>;
    using PostAnswer = std::function<void(QVSharingConnection &connection, const QString &path,
                                          const QMap<QString, QString> &args)>;

    struct Entry {
        Kind kind = Kind::Plot;
        std::function<QString()> title;
        GetAnswer get;
        // Empty for a window that answers no POST.
        PostAnswer post;
        // A plot window's lines of the gateway page; the others get one link made for them.
        std::function<void(QString &html)> appendGatewayHTMLDataToString;
    };

    // A window joins once (joining again replaces its entry in place) and leaves when it closes.
    static void join(const void *window, Entry entry);
    static void leave(const void *window);
    static bool contains(const void *window);
    // A copy, so that an answer may open or close windows while the caller walks it.
    static QList<Entry> windows();
    // The first window, in list order, whose title is exactly the name and that passes the test.
    static std::optional<Entry> firstWindowTitled(const QString &name,
                                                  const std::function<bool(const Entry &)> &test = {});

    // A title or label as a path: percent-escaped, a "?" too, which would start a query.
    static QString pathText(const QString &text);
    // The same as a link on the gateway page, safe inside a quoted attribute.
    static QString hrefText(const QString &text);

    // How a report answers, in a window of its own or as a tab of a plot window: the application
    // registers its report controllers' answers here (they live above this layer). A GET answer
    // says false when the tab answers none.
    using TabGetAnswer =
        std::function<bool(QVTabController &tab, QVSharingConnection &connection, const QString &path)>;
    using TabPostAnswer = std::function<void(QVTabController &tab, QVSharingConnection &connection,
                                             const QString &path, const QMap<QString, QString> &args)>;
    static void setReportAnswers(TabGetAnswer get, TabPostAnswer post);
    static bool answerForTab(QVTabController &tab, QVSharingConnection &connection, const QString &path);
    static void answerPostForTab(QVTabController &tab, QVSharingConnection &connection, const QString &path,
                                 const QMap<QString, QString> &args);
    // A report window's entry: its answers go to the registered ones. The caller sets its title.
    static Entry reportWindowEntry(QVTabController &window);
};
