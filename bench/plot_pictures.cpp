// Opening and saving, in both formats, a plot of three large pictures, with the time of each and
// the process's peak resident memory during it (VmHWM, its mark reset before each run through
// /proc/self/clear_refs). Two plots:
// - "claims": three 520-byte progressive JPEGs whose headers claim 11585 × 11585 pixels, 512 MiB
//   decoded each and about 385 MiB of coefficients while decoding: the plot's picture budget
//   (1 GiB) decodes the first and keeps the two others as stored bytes, not shown;
// - "photos": three 60-megapixel photographs (9504 × 6336, smooth colour with grain, stored as
//   JPEG), all shown within the budget.
// Counters: peak_MiB, shown (pictures decoded after opening), file_MB (the file opened or
// written) and same_bytes (1 when a save of the opened plot gives the bytes it was opened from).
// With BENCH_PICTURE_PLOTS set to a folder, the plots are written there too (claims.qvxplot,
// photos.qvplot and so on), for timing the program and zephlot-thumbnailer on them.
#include "PlotBenchmarks.h"

#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQBase64Codec.h"
#include "platform/PictureDecoding.h"
#include "shapes/QVImage.h"
#include "shapes/QVShapeFactory.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <cstdlib>
#include <map>

namespace
{

void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double peakMemoryMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

QByteArray encoded(const QImage &image, bool progressive)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        std::abort();
    return bytes;
}

// A 16 × 16 progressive JPEG whose frame header claims 11585 × 11585 pixels.
QByteArray claimingJPEG()
{
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::gray);
    QByteArray bytes = encoded(small, true);
    const qsizetype frame = bytes.indexOf("\xFF\xC2");
    if (frame < 0)
        std::abort();
    for (const qsizetype at : {frame + 5, frame + 7}) {
        bytes[at] = char(11585 >> 8);
        bytes[at + 1] = char(11585 & 0xFF);
    }
    return bytes;
}

// A photograph's worth of pixels: colour that changes smoothly, with a little grain.
QByteArray photograph(int seed)
{
    QImage image(9504, 6336, QImage::Format_RGB32);
    quint32 noise = 2463534242u + quint32(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const int grain = int(noise & 15) - 8;
            row[x] =
                qRgb(std::clamp((x >> 5) % 256 + grain, 0, 255), std::clamp((y >> 5) % 256 + grain, 0, 255),
                     std::clamp(((x + y + seed * 3000) >> 6) % 256 + grain, 0, 255));
        }
    }
    return encoded(image, false);
}

struct Plot {
    QByteArray xml, binary;
};

// The plot written with three small pictures, their stored bytes then swapped for the large
// ones in its text.
Plot plotOf(const QList<QByteArray> &pictures, QSize size)
{
    QVDocument source;
    QVLayer *layer = source.layerManager()->layerAtIndex(0);
    QList<QByteArray> placeholders;
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        QImage small(2, 2, QImage::Format_RGB32);
        small.fill(QColor(int(i) * 40, 0, 0));
        auto image = std::make_shared<QVImage>();
        image->init();
        image->setImage(small);
        image->setLocation(QPointF(300.0 * double(i), 100));
        image->setSize(QSizeF(280, 200));
        layer->addObject(image);
        placeholders << ZQBase64Codec::encodeDataAsBase64(image->imageData(false)).toUtf8();
    }
    QByteArray xml = source.documentContentsAsXMLData();
    for (qsizetype i = 0; i < pictures.size(); ++i)
        xml.replace(placeholders.at(i), ZQBase64Codec::encodeDataAsBase64(pictures.at(i)).toUtf8());
    xml.replace("<img_size_w>2.000000<", "<img_size_w>" + QByteArray::number(size.width()) + ".000000<");
    xml.replace("<img_size_h>2.000000<", "<img_size_h>" + QByteArray::number(size.height()) + ".000000<");
    // Read as the benchmark opens it (the same pictures shown) and written again, so that a save
    // of the opened plot can give its bytes.
    QVDocument read;
    if (!read.loadXMLData(xml))
        std::abort();
    return {read.documentContentsAsXMLData(), read.documentArchiveData().value_or(QByteArray())};
}

Plot &plot(const std::string &name)
{
    static std::map<std::string, Plot> made;
    if (!made.count(name)) {
        QVShapeFactory::registerShapeClasses();
        QVLayerManager::registerArchiveClasses();
        made[name] = name == "claims"
                         ? plotOf({claimingJPEG(), claimingJPEG(), claimingJPEG()}, QSize(11585, 11585))
                         : plotOf({photograph(0), photograph(1), photograph(2)}, QSize(9504, 6336));
        if (const QString folder = qEnvironmentVariable("BENCH_PICTURE_PLOTS"); !folder.isEmpty()) {
            QDir().mkpath(folder);
            for (const auto &[suffix, bytes] :
                 {std::pair{".qvxplot", &made[name].xml}, {".qvplot", &made[name].binary}}) {
                QFile file(QDir(folder).filePath(QString::fromStdString(name) + QLatin1String(suffix)));
                if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size())
                    std::abort();
            }
        }
    }
    return made.at(name);
}

bool opened(QVDocument &doc, const QByteArray &bytes, bool xml)
{
    return xml ? doc.loadXMLData(bytes) : doc.loadArchiveData(bytes);
}

int shownPictures(const QVDocument &doc)
{
    int shown = 0;
    for (const QVShapeRef &shape : doc.layerManager()->layerAtIndex(0)->objects())
        if (const auto *image = dynamic_cast<const QVImage *>(shape.get()); image && image->hasPicture())
            ++shown;
    return shown;
}

void BM_Open(benchmark::State &state, const std::string &name, bool xml)
{
    const QByteArray &bytes = xml ? plot(name).xml : plot(name).binary;
    int shown = 0;
    double peak = 0;
    for (auto _ : state) {
        resetPeakMemory();
        QVDocument doc;
        if (!opened(doc, bytes, xml))
            state.SkipWithError("the plot did not open");
        shown = shownPictures(doc);
        peak = peakMemoryMiB();
    }
    state.counters["peak_MiB"] = peak;
    state.counters["shown"] = shown;
    state.counters["file_MB"] = double(bytes.size()) / 1e6;
}

void BM_Save(benchmark::State &state, const std::string &name, bool xml)
{
    const QByteArray &bytes = xml ? plot(name).xml : plot(name).binary;
    QVDocument doc;
    if (!opened(doc, bytes, xml))
        state.SkipWithError("the plot did not open");
    QByteArray saved;
    double peak = 0;
    for (auto _ : state) {
        resetPeakMemory();
        saved = xml ? doc.documentContentsAsXMLData() : doc.documentArchiveData().value_or(QByteArray());
        peak = peakMemoryMiB();
    }
    state.counters["peak_MiB"] = peak;
    state.counters["file_MB"] = double(saved.size()) / 1e6;
    state.counters["same_bytes"] = saved == bytes ? 1 : 0;
}

void setUp(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
}

BENCHMARK_CAPTURE(BM_Open, claims_xml, "claims", true)->Apply(setUp);
BENCHMARK_CAPTURE(BM_Open, claims_binary, "claims", false)->Apply(setUp);
BENCHMARK_CAPTURE(BM_Save, claims_xml, "claims", true)->Apply(setUp);
BENCHMARK_CAPTURE(BM_Save, claims_binary, "claims", false)->Apply(setUp);
BENCHMARK_CAPTURE(BM_Open, photos_xml, "photos", true)->Apply(setUp);
BENCHMARK_CAPTURE(BM_Open, photos_binary, "photos", false)->Apply(setUp);
BENCHMARK_CAPTURE(BM_Save, photos_xml, "photos", true)->Apply(setUp);
BENCHMARK_CAPTURE(BM_Save, photos_binary, "photos", false)->Apply(setUp);

} // namespace

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
