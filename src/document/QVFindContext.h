// What the find-and-replace walk and the objects it examines ask of the find panel.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QVShape;

class QVFindContext
{
public:
    // The search field that stands for every value.
    static inline const QString AllFields = QStringLiteral("All");

    virtual ~QVFindContext() = default;

    // The walk
    virtual bool shouldSearchOnlyCurrentLayer() const = 0;
    // The object found last while it is still in the document, or none.
    virtual QVShape *lastFoundObject() const = 0;
    // Told of every match; true ends the search.
    virtual bool shouldFinishWithFoundObject(QVShape *object) = 0;

    // The candidates: the information key searched ("All" for every value), the replacement and
    // the panel's own matching rule.
    virtual QString searchField() const = 0;
    virtual bool shouldReplaceWhenFound() const = 0;
    virtual QString replaceString() const = 0;
    virtual bool stringMatchesFindString(const QString &text, const QString &symbolID) const = 0;

    // The test of an object with an information dictionary: the searched key, or for "All" its
    // keys in turn until the first match; a match is replaced when asked. The keys are taken
    // first, as replacing may change the dictionary.
    bool findInInfo(const QStringList &keys, const QString &symbolID,
                    const std::function<QString(const QString &)> &infoForKey,
                    const std::function<void(const QString &, const QString &)> &setInfo)
    {
        const auto foundIn = [&](const QString &key) {
            const QString text = infoForKey(key);
            if (text.isNull() || !stringMatchesFindString(text, symbolID))
                return false;
            if (shouldReplaceWhenFound())
                setInfo(replaceString(), key);
            return true;
        };
        const QString field = searchField();
        if (field != AllFields)
            return foundIn(field);
        for (const QString &key : keys)
            if (foundIn(key))
                return true;
        return false;
    }
};
