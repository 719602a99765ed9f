#pragma once

#include <QMap>
#include <QString>

// Around the reading of one plot, on the reading thread: what the shape readers could not
// take. Objects of a class no reader can create are counted by class (a newer file, a subsystem
// not built in), so that the plot can say what it lost instead of dropping it without a word;
// an object too damaged to read refuses the whole plot. Scopes nest: an inner one hands what it
// saw to the outer one when it ends.
class QVShapeReading
{
public:
    // adopted: what is read joins a document that connects every object when it adopts them.
    explicit QVShapeReading(bool adopted = false);
    ~QVShapeReading();
    QVShapeReading(const QVShapeReading &) = delete;
    QVShapeReading &operator=(const QVShapeReading &) = delete;

    // Both do nothing outside a scope (a clipping read on its own).
    static void noteUnreadClass(const QString &className);
    static void refuse(const QString &reason);
    // Whether the innermost scope reads for a document that connects its objects on adoption.
    static bool connectsOnAdoption();

    const QMap<QString, qsizetype> &unreadClasses() const { return m_unread; }
    qsizetype unreadCount() const;
    // The first reason given to refuse the plot; empty while it reads.
    const QString &refusal() const { return m_refusal; }

    // "12 objects could not be read: 10 QVLight, 2 QVPosition", largest count first.
    static QString message(const QMap<QString, qsizetype> &unread);

private:
    QMap<QString, qsizetype> m_unread;
    QString m_refusal;
    QVShapeReading *m_outer;
    bool m_adopted;
};
