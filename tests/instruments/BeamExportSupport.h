// Shared by the beam export tests: a Collada exporter that records its calls, and POV-Ray run
// on a small scene around light_source text.
#pragma once

#include "InstrumentFixture.h"

#include "instruments/QVBeam.h"
#include "instruments/QVBeamExportTargets.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

struct RecordingColladaExporter : QVColladaExporter {
    struct Light {
        double angle;
        std::optional<Color> color;
        double level, candela;
        qint64 flags;
    };
    struct Instance {
        QVPoint3d location, focus;
        qint64 flags;
    };
    void addNewLightToLibraryWithAngle(double angle, const std::optional<Color> &color, double level,
                                       double candela, qint64 flags) override
    {
        lights.push_back({angle, color, level, candela, flags});
        order += u'L';
    }
    void addInstanceOfCurrentLightWithLocation(const QVPoint3d &location, const QVPoint3d &focus,
                                               qint64 flags) override
    {
        instances.push_back({location, focus, flags});
        order += u'I';
    }
    std::vector<Light> lights;
    std::vector<Instance> instances;
    QString order;
};

struct PovRun {
    int exitCode = -1;
    QString output;
};

// Renders the lights in a scene with a camera looking down at a floor from the side, at the size,
// into the file (a temporary one when empty). POV-Ray must be installed.
inline PovRun renderWithPovRay(const QString &lights, int width, int height, QString imagePath = QString())
{
    PovRun run;
    const QString povray = QStandardPaths::findExecutable(QStringLiteral("povray"));
    EXPECT_FALSE(povray.isEmpty()) << "povray is not installed (scripts/install-deps)";
    if (povray.isEmpty())
        return run;
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    QFile scene(dir.filePath(QStringLiteral("scene.pov")));
    EXPECT_TRUE(scene.open(QIODevice::WriteOnly));
    scene.write("#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n"
                "camera { location <0, 3000, -3000> look_at <0, 0, 0> angle 60 }\n"
                "plane { y, 0 pigment { color rgb <1, 1, 1> } }\n");
    scene.write(lights.toUtf8());
    scene.close();
    // Named within the scene's folder, the working one: POV-Ray's options take no path that holds
    // a space, and the temporary folder's path may.
    if (imagePath.isEmpty())
        imagePath = QStringLiteral("scene.png");
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(povray, {QStringLiteral("+Iscene.pov"), QStringLiteral("+O") + imagePath,
                           QStringLiteral("+W%1").arg(width), QStringLiteral("+H%1").arg(height),
                           QStringLiteral("-D"), QStringLiteral("+FN"), QStringLiteral("+WT2")});
    if (!process.waitForFinished(120000))
        return run;
    run.output = QString::fromLocal8Bit(process.readAll());
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}
