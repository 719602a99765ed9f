// A find panel for tests: one searched key ("All" for every value), a plain "contains" rule
// (an empty search matches empty values) and an optional replacement.
#pragma once

#include "document/QVFindContext.h"

class FindPanel : public QVFindContext
{
public:
    QString field = QStringLiteral("All");
    QString find;
    QString replacement;
    bool replace = false;

    bool shouldSearchOnlyCurrentLayer() const override { return false; }
    QVShape *lastFoundObject() const override { return nullptr; }
    bool shouldFinishWithFoundObject(QVShape *) override { return true; }
    QString searchField() const override { return field; }
    bool shouldReplaceWhenFound() const override { return replace; }
    QString replaceString() const override { return replacement; }
    bool stringMatchesFindString(const QString &text, const QString &) const override
    {
        return find.isEmpty() ? text.isEmpty() : text.contains(find);
    }
};
