// libFuzzer harness for the file previews: the bytes, as each plot content type (the first
// byte chooses it and the output kind), through the preview and the thumbnail entry points.
// Both answer 0; a request that drew holds its output, one that did not holds none.
//
//   make fuzz
//   build/fuzz/fuzz_plot_preview -max_len=65536 -timeout=20 build/fuzz/plot_preview fuzz/corpus/plot_preview
#include "FuzzSupport.h"

#include "quicklook/QVPreviewGenerator.h"

#include <QFile>
#include <QTemporaryDir>

namespace
{
void checkRequest(const QVPreviewRequest &request)
{
    if (request.drawn ? (!request.data || request.length == 0 || request.width <= 0 || request.height <= 0)
                      : (request.data || request.length != 0))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const char *const types[] = {"com.brisolde.qvplot", "com.brisolde.qvxplot", "com.brisolde.qvx"};
    const char *type = types[data[0] % 3];
    const QVPreviewOutputKind kind = (data[0] & 0x80) ? QVPreviewVector : QVPreviewBitmap;
    FuzzSupport::startInput();
    {
        static QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("input"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1));
        file.close();
        const QByteArray location = path.toUtf8();
        QVPreviewRequest preview, thumbnail;
        QVPreviewRequestInit(&preview, kind);
        QVPreviewRequestInit(&thumbnail, kind);
        if (GeneratePreviewForURL(nullptr, &preview, location.constData(), type, nullptr) != 0 ||
            GenerateThumbnailForURL(nullptr, &thumbnail, location.constData(), type, nullptr, 128, 128) != 0)
            std::abort();
        checkRequest(preview);
        checkRequest(thumbnail);
        QVPreviewRequestClear(&preview);
        QVPreviewRequestClear(&thumbnail);
    }
    FuzzSupport::endInput();
    return 0;
}
