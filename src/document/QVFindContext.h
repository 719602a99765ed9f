// What the find-and-replace walk and the objects it examines ask of the find panel.
#pragma once

#include <QString>

class QVShape;

class QVFindContext
{
public:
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
};
