// What a beam can be handed to besides a text: a 3-D model and a Collada exporter. The program
// has neither; a caller that builds one implements these.
#pragma once

#include "foundation/QVPoint3d.h"
#include "platform/Color.h"

#include <QtGlobal>

#include <optional>

// A 3-D model fed with beams. The beam's hand-over gives it nothing yet.
class QVBeamModel
{
public:
    virtual ~QVBeamModel() = default;
};

// Collects lights for a Collada document: each light goes to the library first, then its
// instance is placed. Points arrive in feet relative to the export's reference point.
class QVColladaExporter
{
public:
    virtual ~QVColladaExporter() = default;
    virtual void addNewLightToLibraryWithAngle(double angle, const std::optional<Color> &color, double level,
                                               double candela, qint64 flags) = 0;
    virtual void addInstanceOfCurrentLightWithLocation(const QVPoint3d &location, const QVPoint3d &focus,
                                                       qint64 flags) = 0;
};
