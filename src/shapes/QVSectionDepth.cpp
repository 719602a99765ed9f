/*
 * Reads the depth of shapes through their QVSectionDepthRole and orders them by it. A missing role
 * and a NaN depth both become an empty optional, and the comparison builds on that to stay
 * consistent for sorting. Merging sorts the new tail alone, so the part before it must already be
 * in order for the same section layer.
 */
#include "shapes/QVSectionDepth.h"

#include "platform/Geometry.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"
#include "shapes/QVShapeSectionLayer.h"

#include <algorithm>
#include <cmath>

std::optional<double> sectionDepthOf(const QVShape &object, QVShapeSectionLayer *sectionLayer)
{
    const auto *role = dynamic_cast<const QVSectionDepthRole *>(&object);
    if (!role)
        return std::nullopt;
    const double depth = role->z2DForSectionLayer(sectionLayer);
    if (std::isnan(depth))
        return std::nullopt;
    return depth;
}

bool sectionDepthLess(const QVShape *a, const QVShape *b, QVShapeSectionLayer *sectionLayer)
{
    const std::optional<double> da = sectionDepthOf(*a, sectionLayer);
    const std::optional<double> db = sectionDepthOf(*b, sectionLayer);
    if (!da || !db)
        return da.has_value() && !db.has_value();
    return *da < *db;
}

void mergeBySectionDepth(std::vector<QVShape *> &list, size_t from, QVShapeSectionLayer *sectionLayer)
{
    const auto less = [sectionLayer](const QVShape *a, const QVShape *b) {
        return sectionDepthLess(a, b, sectionLayer);
    };
    // A start index past the end is cut to the list's size, which leaves an empty tail. With from
    // 3 and five shapes, the last two are sorted and then merged into the first three.
    const auto middle = list.begin() + std::ptrdiff_t(std::min(from, list.size()));
    std::stable_sort(middle, list.end(), less);
    std::inplace_merge(list.begin(), middle, list.end(), less);
}

double sectionDepthOfBounds(const QRectF &b, QVShapeSectionLayer *sectionLayer)
{
    // Without a section layer the lowest y is used, as for an unreversed front view.
    if (!sectionLayer)
        return minY(b);
    if (sectionLayer->isFront())
        return sectionLayer->isReversed() ? maxY(b) : minY(b);
    return sectionLayer->isReversed() ? minX(b) : maxX(b);
}
