// File previews of a generated plot of 10,000 instruments (three labels each) on 20 layers, in
// each format, drawn to PNG as a file manager's thumbnailer asks for them: the whole read and
// drawing of a plot per preview, beside bench_plot_open's reading alone.
#include "GeneratedPlots.h"

#include "quicklook/QVModelClasses.h"
#include "quicklook/QVPreviewGenerator.h"

#include <QFile>
#include <QTemporaryDir>

namespace
{

struct Files {
    QTemporaryDir dir;
    QByteArray binary;
    QByteArray xml;
};

Files &files()
{
    static Files *made = [] {
        auto *f = new Files;
        registerModelClasses();
        const std::unique_ptr<QVDocument> doc = generated::instrumentPlot(10000, 20);
        const auto put = [&](const char *name, const QByteArray &bytes) {
            const QString path = f->dir.filePath(QString::fromLatin1(name));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                std::abort();
            return path.toUtf8();
        };
        f->binary = put("plot.qvplot", doc->documentArchiveData().value_or(QByteArray()));
        f->xml = put("plot.qvxplot", doc->documentContentsAsXMLData());
        return f;
    }();
    return *made;
}

void preview(benchmark::State &state, const QByteArray &path, const char *type)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        QVPreviewRequest request;
        QVPreviewRequestInit(&request, QVPreviewBitmap);
        GeneratePreviewForURL(nullptr, &request, path.constData(), type, nullptr);
        if (!request.drawn)
            state.SkipWithError(request.failure);
        bytes = qint64(request.length);
        QVPreviewRequestClear(&request);
    }
    state.counters["png_bytes"] = double(bytes);
}

void BM_PreviewBinaryPlot(benchmark::State &state)
{
    preview(state, files().binary, "com.brisolde.qvplot");
}
BENCHMARK(BM_PreviewBinaryPlot)->Unit(benchmark::kMillisecond);

void BM_PreviewXMLPlot(benchmark::State &state)
{
    preview(state, files().xml, "com.brisolde.qvxplot");
}
BENCHMARK(BM_PreviewXMLPlot)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
