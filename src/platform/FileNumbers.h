#pragma once

#include <QtGlobal>

#include <cmath>
#include <limits>
#include <utility>

// Numbers that come from files are finite and within what single precision holds, the
// precision plot files are read at: anything else (NaN, an infinity, 1e308) reads as 0, so that
// no geometry built from it overflows. Each replacement is counted on the reading thread;
// a reader opens a FileNumberCount around one file to learn how many of its numbers it lost.
// Conversions to integers saturate instead of being undefined.
namespace FileNumbers
{

constexpr double Limit = std::numeric_limits<float>::max();

inline bool inRange(double value)
{
    return std::isfinite(value) && std::fabs(value) <= Limit;
}

// Counts one number of the file being read that could not be kept.
void countReplacement();
// All replacements counted on this thread so far.
qint64 replacementsOnThisThread();

// The value, or 0 (counted) when it is not finite or out of range.
inline double checked(double value)
{
    if (inRange(value))
        return value;
    countReplacement();
    return 0.0;
}
inline float checkedFloat(double value)
{
    return static_cast<float>(checked(value));
}

// For writers: a number that is not finite is written as 0, never as "nan" or "inf".
inline double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

// The integer nearest below-or-at the value's magnitude (a cast), held at the type's limits;
// NaN gives 0.
template <typename T> T saturatingCast(double value)
{
    static_assert(std::numeric_limits<T>::is_integer);
    if (std::isnan(value))
        return 0;
    // The limits as doubles: max() may round up to a power of two, which no value may reach.
    constexpr double upper = static_cast<double>(std::numeric_limits<T>::max());
    constexpr double lower = static_cast<double>(std::numeric_limits<T>::min());
    if (value >= upper)
        return std::numeric_limits<T>::max();
    if (value <= lower)
        return std::numeric_limits<T>::min();
    return static_cast<T>(value);
}

// The value rounded half away from zero, then saturated.
template <typename T = int> T saturatingRound(double value)
{
    return saturatingCast<T>(std::round(value));
}

// Indices in files are 32-bit with -1 for none: an index that is negative or does not fit is
// written as none.
template <typename T> qint32 fileIndex(T index)
{
    static_assert(std::numeric_limits<T>::is_integer);
    return std::cmp_less(index, 0) || std::cmp_greater(index, std::numeric_limits<qint32>::max())
               ? -1
               : qint32(index);
}

// An index read from a file: any negative value is none.
template <typename T> T indexFromFile(qint64 value, T none)
{
    return value < 0 ? none : T(value);
}

} // namespace FileNumbers

// Counts the numbers replaced on this thread while it lives; scopes nest.
class FileNumberCount
{
public:
    FileNumberCount() : m_start(FileNumbers::replacementsOnThisThread()) {}
    qint64 replaced() const { return FileNumbers::replacementsOnThisThread() - m_start; }

private:
    qint64 m_start;
};
