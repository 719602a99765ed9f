// The sharing routes' answers for a plot of 5,000 instruments, each made on the main thread as a
// request arrives while the user works: the binary plot, the XML plot and the plan tab's PDF,
// through the plot window's own answer. A fourth case builds the gateway page of ten shared
// plot windows.
//
//   bench_sharing_answers                       the benchmark
//   bench_sharing_answers --serve PORT SECONDS  serves the ten windows for a load tool such as
//                                               wrk (wrk -d10 http://127.0.0.1:PORT/)
#include "GeneratedPlots.h"
// The document finds its canvas, for the grid, through its window: the tests' stand-in.
#include "../tests/canvas/CanvasWindowFake.h"

#include "app/QVAppDelegate.h"
#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "document/QVSharedWindows.h"
#include "document/QVSharingConnection.h"
#include "document/QVViewSettingsModel.h"
#include "foundation/ZQStringUtilities.h"
#include "network/QVNetSharingController.h"
#include "network/ServicePublisher.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"

#include <QGuiApplication>
#include <QTimer>

#include <cstring>

namespace
{

// The plot window as the document sees it: one plan tab, whose PDF is the canvas's.
class PlanWindow : public CanvasWindowFake
{
public:
    QList<Tab> tabs() const override
    {
        Tab plan;
        plan.label = QStringLiteral("Plot");
        return {plan};
    }
    std::optional<QByteArray> selectedTabPreviewDataWithQuality(double quality) const override
    {
        return view ? static_cast<QVView *>(view)->previewDataWithQuality(quality) : std::nullopt;
    }
};

class CountingConnection : public QVSharingConnection
{
public:
    qint64 written = 0;
    void writeData(const QByteArray &bytes) override { written += bytes.size(); }
    void closeFile() override {}
};

struct Plot {
    std::unique_ptr<QVDocument> doc;
    std::unique_ptr<QVView> view;
    PlanWindow window;
};

Plot &plot()
{
    static Plot *made = [] {
        QVSelectionManager::registerWithDocuments();
        auto *p = new Plot;
        p->doc = generated::instrumentPlot(5000, 10);
        p->doc->setFileName(QStringLiteral("/tmp/My Plot.qvxplot"));
        p->view = std::make_unique<QVView>(p->doc.get());
        p->window.view = p->view.get();
        p->doc->setWindowSide(&p->window);
        p->doc->qvviewSettings()->setZoom(1);
        RunLoop::runUntilIdle();
        return p;
    }();
    return *made;
}

void BM_PlotAnswer(benchmark::State &state)
{
    static const char *const paths[] = {"/My Plot/plot.qvplot", "/My Plot/plot.qvxplot",
                                        "/My Plot/tabs/Plot"};
    Plot &p = plot();
    const QString path = QString::fromLatin1(paths[state.range(0)]);
    qint64 bytes = 0;
    for (auto _ : state) {
        CountingConnection connection;
        p.doc->writeSharingDataToFileHandle(connection, path);
        bytes = connection.written;
    }
    state.SetLabel(path.toStdString());
    state.counters["KiB"] = double(bytes) / 1024;
}
BENCHMARK(BM_PlotAnswer)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Ten shared plot windows of three tabs each, their titles needing escapes.
void shareTenWindows()
{
    static int ids[10];
    for (int i = 0; i < 10; ++i) {
        QVSharedWindows::Entry entry;
        const QString title = QStringLiteral("Plot <%1> & \"Rig\"").arg(i);
        entry.title = [title] { return title; };
        entry.get = [](QVSharingConnection &, const QString &) {};
        entry.appendGatewayHTMLDataToString = [title](QString &html) {
            for (const char *label : {"Plot", "Hookup", "Front Section"})
                html += QStringLiteral("<a href=\"%1/tabs/%2\">%3 - %4</a><BR><BR>")
                            .arg(QVSharedWindows::hrefText(title),
                                 QVSharedWindows::hrefText(QString::fromLatin1(label)), HTMLSafeString(title),
                                 QString::fromLatin1(label));
        };
        QVSharedWindows::join(&ids[i], std::move(entry));
    }
}

void BM_GatewayPage(benchmark::State &state)
{
    shareTenWindows();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray page = QVAppDelegate::sharingGatewayHTMLData();
        bytes = page.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_GatewayPage)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--serve") == 0) {
        ServicePublisher::setMakerForTesting([] { return std::make_unique<NullServicePublisher>(); });
        shareTenWindows();
        UserDefaults::standard().setInteger(std::atoi(argv[2]), QVNetSharingController::PortDefault);
        QVAppDelegate delegate;
        delegate.toggleSharing();
        QTimer::singleShot(std::atoi(argv[3]) * 1000, &app, &QCoreApplication::quit);
        return app.exec();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
