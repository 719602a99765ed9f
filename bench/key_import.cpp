// A key file of many ordinary instrument types brought into a plot as Key > Import… brings it:
// the file read within the key files' bound, a key made from it, and the key merged into the
// plot's key as one step (setNewKey). Then the same file a second time, when every type is
// already in the plot and each incoming type meets its own. Prints the time of each step and the
// process's peak resident memory; each count runs in a process of its own, so that each peak is
// its own.
//
//   bench_key_import                 1,000, 10,000 and 40,000 types
//   bench_key_import 200000          one count
#include "GeneratedPlots.h"
#include "RunMeasures.h"

#include "database/QVDatabaseManager.h"
#include "database/QVKey.h"
#include "document/QVDocument.h"
#include "foundation/ZQXMLObject.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace
{

// Profile spots of the shipped kind, each with its own identifier, name and beam; written piece
// by piece so that making the file does not raise the peak being measured.
bool writeKeyFile(const QString &path, int types)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<key>\n");
    for (int i = 0; i < types; ++i) {
        out.write(QStringLiteral("<kentry>\n<kind>ers</kind>\n<id>G%1</id>\n<name>S%1</name>\n"
                                 "<fname>Profile spot %1</fname>\n<sid>1</sid>\n<lamp>HPL 575</lamp>\n"
                                 "<watts>575</watts>\n<beam>%2</beam>\n<frame>6.25</frame>\n</kentry>\n")
                      .arg(i)
                      .arg(10 + i % 40)
                      .toUtf8());
    }
    out.write("<filevers>3.500000</filevers>\n</key>\n");
    return out.error() == QFileDevice::NoError;
}

// One import of the file into the plot: the seconds of the read, of the key made from it and of
// the merge; false when the file was refused.
bool import(QVDocument &plot, const QString &path, double seconds[3])
{
    QString reason;
    ZQXMLObjectPtr root;
    seconds[0] =
        secondsOf([&] { root = ZQXMLObject::rootFromFilename(path, QVKey::MaximumFileBytes, &reason); });
    if (!root) {
        std::printf("refused: %s\n", qPrintable(reason));
        return false;
    }
    QVKeyPtr key;
    seconds[1] = secondsOf([&] { key = QVKey::keyWithXMLObject(*root); });
    root.reset();
    seconds[2] = secondsOf([&] { plot.setNewKey(key); });
    return true;
}

int runOne(int types)
{
    setUpInstrumentPlots();
    // Types already in the plot are kept as they are, without a question.
    UserDefaults::standard().setInteger(1, QStringLiteral("keyentry_replacement_option"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("generated.qvkey"));
    if (!writeKeyFile(path, types))
        return 1;
    const double fileMB = double(QFile(path).size()) / 1e6;
    auto plot = generated::emptyPlot(1);
    const qsizetype before = plot->key()->entries().size();
    double first[3] = {}, again[3] = {};
    if (!import(*plot, path, first) || !import(*plot, path, again))
        return 1;
    const qsizetype added = plot->key()->entries().size() - before;
    std::printf("%6d types %6.1f MB  read %6.3f s  key %6.3f s  merge %6.3f s  total %6.3f s | again: merge "
                "%6.3f s total %6.3f s | %s | peak %5.0f MiB\n",
                types, fileMB, first[0], first[1], first[2], first[0] + first[1] + first[2], again[2],
                again[0] + again[1] + again[2], added == types ? "all added once" : "NOT all added once",
                peakResidentMiB());
    std::fflush(stdout);
    return added == types ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1) {
        QGuiApplication app(argc, argv);
        return runOne(std::max(1, std::atoi(argv[1])));
    }
    QCoreApplication app(argc, argv);
    int failed = 0;
    for (const int types : {1'000, 10'000, 40'000}) {
        QProcess one;
        one.setProcessChannelMode(QProcess::ForwardedChannels);
        one.start(QString::fromLocal8Bit(argv[0]), {QString::number(types)});
        if (!one.waitForFinished(-1) || one.exitStatus() != QProcess::NormalExit || one.exitCode() != 0)
            ++failed;
    }
    return failed == 0 ? 0 : 1;
}
