// A large plot through the program's own save and open in both formats: saved as Save As saves
// it (saveToURL), opened again (readFromURL), and written back, which must give the same bytes.
// Prints each file's size, the XML's elements and depth, the time of each step and the process's
// peak resident memory. The plot is `shapes` rectangles, ovals and lines dealt to `layers` layers
// (default three; about 15 XML elements and 290 bytes of archive each).
//
//   bench_plot_limits [shapes] [xml|binary|both] [layers]
//                                                (default 20,000 shapes, both formats: seconds)
//   bench_plot_limits 1000000                    past the readers' old bounds (2,000,000 XML
//                                                elements, 256 MiB of archive): minutes, and
//                                                some gigabytes of memory and disk
//   bench_plot_limits 300000 both 300000         a shape on each of 300,000 layers, as a DXF
//                                                import of as many layers leaves: seconds
#include "GeneratedPlots.h"
#include "RunMeasures.h"

#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "foundation/ZQXMLObject.h"
#include "foundation/ZQXMLParser.h"
#include "platform/KeyedUnarchiver.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace
{

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int shapes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20'000;
    QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (only == QStringLiteral("both"))
        only.clear();
    const int layers = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    QTemporaryDir dir;
    std::unique_ptr<QVDocument> plot;
    const double made = secondsOf([&] { plot = generated::shapePlot(shapes, layers); });
    std::printf("%d shapes on %d layers made in %.1f s; bounds: XML %lld bytes, %lld elements, %zu deep; "
                "archive %lld "
                "bytes\n",
                shapes, layers, made, qint64(ZQXMLParser::MaxInputBytes), qint64(ZQXMLParser::MaxElements),
                ZQXMLParser::MaxDepth, qint64(KeyedUnarchiver::MaxInputBytes));
    std::fflush(stdout);
    bool whole = true;
    for (const QString &type : {QVDocumentController::xmlTypeName(), QVDocumentController::plotTypeName()}) {
        const bool xml = type == QVDocumentController::xmlTypeName();
        if (!only.isEmpty() && only != (xml ? QStringLiteral("xml") : QStringLiteral("binary")))
            continue;
        const QString path = dir.filePath(xml ? QStringLiteral("big.qvxplot") : QStringLiteral("big.qvplot"));
        QVDocumentError error;
        bool saved = false;
        const double save = secondsOf([&] {
            saved = plot->saveToURL(QUrl::fromLocalFile(path), type, QVFileDocument::SaveAsOperation, &error);
        });
        if (!saved) {
            std::printf("%s: not saved: %s\n", xml ? "XML" : "binary", qPrintable(error.failureReason));
            whole = false;
            continue;
        }
        QByteArray bytes = fileContents(path);
        ZQXMLObject::WrittenExtent extent;
        if (xml)
            ZQXMLObject::rootWithData(bytes)->nsdataWithDocType(std::nullopt, &extent);
        auto opened = std::make_unique<QVDocument>();
        bool read = false;
        const double open =
            secondsOf([&] { read = opened->readFromURL(QUrl::fromLocalFile(path), type, &error); });
        if (!read) {
            std::printf("%s: %.1f MB saved, not opened: %s\n", xml ? "XML" : "binary",
                        double(bytes.size()) / 1e6, qPrintable(error.failureReason));
            whole = false;
            continue;
        }
        const bool same = opened->dataOfType(type, nullptr) == bytes;
        whole = whole && same;
        const QString shape =
            xml ? QStringLiteral(" (%1 elements, %2 deep)").arg(extent.elements).arg(extent.depth)
                : QString();
        std::printf(
            "%-6s %8.1f MB (%.1f MiB)%s  save %5.1f s  open %5.1f s  writes the same bytes: %s  peak %6.0f "
            "MiB\n",
            xml ? "XML" : "binary", double(bytes.size()) / 1e6, double(bytes.size()) / 1048576.0,
            qPrintable(shape), save, open, same ? "yes" : "NO", peakResidentMiB());
        std::fflush(stdout);
    }
    return whole ? 0 : 1;
}
