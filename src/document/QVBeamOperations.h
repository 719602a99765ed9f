// Beams, instrument levels and model export, as layers and the layer manager answer them: this
// system keeps no beams and drives no instrument levels, so every operation answers nothing and
// changes nothing. They exist so that the canvas menus, scripts and the document may send them
// at any time. Channel levels by channel string reach the channel text fields: QVLayer and
// QVLayerManager answer setLevel and setChannelLevelsFromDictionary themselves; clearing device
// colours is the selection's (the canvas's selection manager).
#pragma once

#include <QByteArray>
#include <QPointF>
#include <QVariant>

class QVBeamOperations
{
public:
    bool hasBeams() const { return false; }
    double illuminationAtPoint(const QPointF &, qint64 normalOption) const { return 0.0; }
    void updateBeams() {}
    void selectAllBeams() {}
    void clearBeams() {}
    void clearBeamsAndChannels() {}
    void disconnectBeams() {}
    void clearDevices() {}
    void makeLEDBeams() {}
    void writeToGLFaces(const QVariant &faces, const QVariant &atPoint, qint64 options, double scale) {}
    void updateModel(const QVariant &model, const QVariant &atPoint) {}
    void addBeamsToColladaExporter(const QVariant &exporter, const QVariant &refPoint, qint64 flags) {}
    void setLevelsFromLevelArray(const QByteArray &levels, qint32 limit, qint32 offset) {}
    void setLevelsFromDimmerRefs(const QVariant &refs) {}
    void setDimmer(qint64 dimmer, double level) {}
};
