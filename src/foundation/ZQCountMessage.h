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

    template <typename... More> QString arg(qint64 count, const More &...more) const
    {
        QString text = (count == 1 ? m_one : m_many).arg(count);
        ((text = text.arg(more)), ...);
        return text;
    }

private:
    QString m_one;
    QString m_many;
};
