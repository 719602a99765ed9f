// Depth of objects in a section view, for sorting them back to front.
#pragma once

#include <QRectF>

#include <optional>
#include <vector>

class QVShape;
class QVShapeSectionLayer;

// The object's depth in the section, or none when it has none (or it is not a number).
std::optional<double> sectionDepthOf(const QVShape &object, QVShapeSectionLayer *sectionLayer);

// A strict weak order by depth: objects without a depth order after all others and are
// equivalent among themselves, so sorts and binary insertions stay well defined.
bool sectionDepthLess(const QVShape *a, const QVShape *b, QVShapeSectionLayer *sectionLayer);

// Sorts the objects appended from index `from` on by depth and merges them into the sorted
// objects before it, each after its equals, so that equal depths keep the order of adding.
void mergeBySectionDepth(std::vector<QVShape *> &list, size_t from, QVShapeSectionLayer *sectionLayer);

// The depth of a flat object with these plan bounds: its nearest edge to the section's viewer
// (front: the lowest y, or highest when reversed; side: the highest x, or lowest when reversed).
double sectionDepthOfBounds(const QRectF &bounds, QVShapeSectionLayer *sectionLayer);
