// What a 3-D model renderer would draw an instrument's beam from: hanging and focus points,
// the model data and gobo, the type that holds the model pattern, the oval-beam figures and the
// world space. No renderer reads it yet.
#pragma once

#include "foundation/QVPoint3d.h"

#include <QMap>
#include <QString>

#include <optional>

class QVKey;
class QVShapeWorld;

class QVGLModelLightDataSource
{
public:
    // Model-data entries by their one-letter key.
    using ModelData = QMap<QString, QString>;

    virtual ~QVGLModelLightDataSource() = default;
    virtual QVPoint3d locationForBeam3d() const = 0;
    virtual QVPoint3d focusForBeam3d() const = 0;
    virtual std::optional<ModelData> modelDataDictionary() const = 0;
    virtual QString goboString() const = 0;
    // The key that holds the instrument's type.
    virtual QVKey *modelPatternSource() const = 0;
    virtual bool useOvalBeamMask() const = 0;
    virtual double ovalBeamRatio() const = 0;
    virtual double ovalBeamRotation() const = 0;
    virtual QVShapeWorld *world() const = 0;
};
