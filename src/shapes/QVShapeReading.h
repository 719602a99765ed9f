#pragma once

#include "platform/PictureDecoding.h"

#include <QMap>
#include <QString>

#include <optional>

class QVShape;

// Around the reading of one plot, on the reading thread: what the shape readers could not
// take. Objects of a class no reader can create are counted by class (a newer file, a subsystem
// not built in), wherever they stand (a layer, a group, a label set), so that the plot can say
// what it lost instead of dropping it without a word; so are the characters the XML parser
// dropped from a damaged text. An object too damaged to read, or groups nested deeper than
// either plot format takes, refuse the whole plot. Scopes nest: an inner one hands what it saw
// to the outer one when it ends. Outside any PictureBudget, a scope holds the plot's own, so
// that the pictures it reads are decoded only within PictureBudget::plotBytes.
class QVShapeReading
{
public:
    // adopted: what is read joins a document that connects every object when it adopts them.
    explicit QVShapeReading(bool adopted = false);
    ~QVShapeReading();
    QVShapeReading(const QVShapeReading &) = delete;
    QVShapeReading &operator=(const QVShapeReading &) = delete;

    // The entry of unreadClasses() that counts dropped characters, not objects.
    static inline const QString DroppedCharactersKey = QStringLiteral("(dropped characters)");

    // All three do nothing outside a scope (a clipping read on its own).
    static void noteUnreadClass(const QString &className);
    static void noteDroppedCharacters(qint64 count);
    static void refuse(const QString &reason);
    // Whether the innermost scope reads for a document that connects its objects on adoption.
    static bool connectsOnAdoption();

    // The one limit of both plot formats, read and written: a shape holding groups nested more
    // than QVGroup::MaxReadDepth deep (itself counted) is neither read nor written.
    static bool nestsTooDeeply(const QVShape &shape);
    // "groups are nested more than 256 deep.", to follow a colon.
    static QString nestedTooDeeplyReason();

    const QMap<QString, qsizetype> &unreadClasses() const { return m_unread; }
    qsizetype unreadCount() const;
    // The first reason given to refuse the plot; empty while it reads.
    const QString &refusal() const { return m_refusal; }

    // "12 objects could not be read: 10 QVLight, 2 QVPosition", largest count first; dropped
    // characters as "This plot is damaged: 3 characters were dropped", after the objects.
    static QString message(const QMap<QString, qsizetype> &unread);

private:
    QMap<QString, qsizetype> m_unread;
    QString m_refusal;
    QVShapeReading *m_outer;
    bool m_adopted;
    std::optional<PictureBudget> m_pictures;
};
