#pragma once

#include <QString>

#include <optional>

// What texts answer in common with numbers, and emptiness tests that callers apply to values
// that may be absent: for an absent text both tests answer false.
namespace ZQStringAdditions
{

inline QString stringValue(const QString &s)
{
    return s;
}

inline bool isEmptyString(const std::optional<QString> &s)
{
    return s && s->isEmpty();
}

inline bool isNotEmptyString(const std::optional<QString> &s)
{
    return s && !s->isEmpty();
}

} // namespace ZQStringAdditions
