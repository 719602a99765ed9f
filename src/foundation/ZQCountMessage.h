// A message that tells a count, in the words that agree with it: "1 fixture changed nothing",
// but "0 fixtures" and "2 fixtures changed nothing". Both texts take the count as %1; further
// arguments fill %2 on, in order.
#pragma once

#include <QString>

#include <utility>

class ZQCountMessage
{
public:
    ZQCountMessage(QString one, QString many) : m_one(std::move(one)), m_many(std::move(many)) {}

    // The text for the count, its arguments not yet filled (a key for a string table).
    const QString &form(qint64 count) const { return count == 1 ? m_one : m_many; }

    template <typename... More> QString arg(qint64 count, const More &...more) const
    {
        return fill(form(count), count, more...);
    }

    // The form given (a translation of form(count)) filled as arg fills it.
    template <typename... More> static QString fill(const QString &form, qint64 count, const More &...more)
    {
        QString text = form.arg(count);
        ((text = text.arg(more)), ...);
        return text;
    }

private:
    QString m_one;
    QString m_many;
};
