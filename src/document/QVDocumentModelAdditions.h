// QVDocumentModelAdditions: the document's operations for a 3-D model view, beam export and
// console input. This system has none of these, but the canvas, the plot writers, the view
// settings, the window and the menus call several of them, so they stay callable and do nothing;
// those that answer something answer no object or false.
#pragma once

#include <QPointF>
#include <QString>
#include <QVariant>

class QVModelController;

class QVDocumentModelAdditions
{
public:
    virtual ~QVDocumentModelAdditions() = default;

    // The 3-D model window and its location marker
    QVModelController *modelController() const { return nullptr; }
    void setModelController(QVModelController *) {}
    void setModelPoint(const QPointF &) {}
    void updateModelPointX(const QVariant &) {}
    void updateModelPointY(const QVariant &) {}
    bool shouldShowModelLocation() const { return false; }
    void toggleConnectBeams() {}
    void updateBeams(const QVariant & = {}) {}
    void updateModelFaces() {}
    void showModel() {}
    void updateModel() {}
    virtual void updateBeamsInAuxWindows() {}

    // Beam and face export
    QVariant originForBeamExport() const { return {}; }
    void setExportBeamsFileTypeUsingIndex(qint64) {}
    void initExportPanelForBeams() {}
    void exportBeamsFileTypeChanged(const QVariant &) {}
    void doExportBeams() {}
    void exportBeamsPanelReturnedOK(const QVariant &) {}
    void exportBeamsPanelDidEnd(const QVariant &, qint64, const QVariant &) {}
    void exportBeamsAs(const QVariant &) {}
    virtual void exportBeamsToDefaultFile() {}
    void addBeamsToColladaExporter(const QVariant &) {}
    void exportBeamsToFile(const QString &) {}
    void writeBeamsToDAEFile(const QString &) {}
    QVariant qvglfaces() const { return {}; }
    void writeFacesToFile(const QString &) {}
    void writeFacesToColladaFile(const QString &) {}

    // Console input
    void DMXReceived(const QVariant &) {}
    void OSCDMXReceived(const QVariant &) {}
    void OSCQVChannelReceived(const QVariant &) {}
    void oscStopped(const QVariant & = {}) {}
    void qvchannelsReceived(const QVariant &) {}
};
