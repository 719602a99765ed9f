// What a group needs of members that belong to later subsystems: lights, positions, line
// shapes and shapes with a depth in a section view. Those classes adopt these roles; the group
// finds them with dynamic_cast.
#pragma once

#include <QString>

class QVShape;
class QVShapeSectionLayer;

class QVLightRole
{
public:
    virtual ~QVLightRole() = default;
    // The light's information value for a key, as shown in its labels.
    virtual QString infoForKey(const QString &key) const = 0;
    // The position the light hangs on, or none.
    virtual const QVShape *hangingPosition() const = 0;
    // Drops the empty labels of the light's label set.
    virtual void cullEmptyLabels() = 0;
    virtual void createPathsForFieldStyles() = 0;
};

class QVPositionRole
{
public:
    virtual ~QVPositionRole() = default;
    // Hangs the lights whose location matches the position.
    virtual void updateLightsByMatchingLocation() = 0;
    virtual void cullEmptyLabels() = 0;
};

// Line shapes and their subclasses: a line of zero length is dropped from a group after loading.
class QVLineRole
{
public:
    virtual ~QVLineRole() = default;
};

// A shape's depth in a front or side section, by which section views order their drawing.
class QVSectionDepthRole
{
public:
    virtual ~QVSectionDepthRole() = default;
    virtual double z2DForSectionLayer(QVShapeSectionLayer *sectionLayer) const = 0;
};
