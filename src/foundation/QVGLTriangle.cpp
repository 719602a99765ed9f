/*
 * Writes and reads the text of a triangle whose vertices each carry a normal, as eighteen numbers
 * in one fixed order that both directions must share.
 */
#include "foundation/QVGLTriangle.h"

#include "foundation/ZQStringUtilities.h"

void QVGLTriangle::appendToMutableString(QString &text) const
{
    QStringList items;
    // An empty slot is written as zeros, so it reads back as a point at the origin, no longer
    // empty.
    for (size_t i = 0; i < 3; ++i)
        items << _vertex[i].value_or(QVPoint3d()).stringValue()
              << _normal[i].value_or(QVPoint3d()).stringValue();
    text += items.join(QLatin1String(", "));
}

bool QVGLTriangle::setupWithArray(const QStringList &pieces)
{
    if (pieces.size() != 18)
        return false;
    const auto point = [&pieces](int at) {
        return QVPoint3d(static_cast<float>(fileNumber(pieces.at(at))),
                         static_cast<float>(fileNumber(pieces.at(at + 1))),
                         static_cast<float>(fileNumber(pieces.at(at + 2))));
    };
    for (int i = 0; i < 3; ++i) {
        // Each pair takes six numbers: vertex 1 starts at piece 6 and its normal at piece 9.
        _vertex[static_cast<size_t>(i)] = point(6 * i);
        _normal[static_cast<size_t>(i)] = point(6 * i + 3);
    }
    return true;
}
