// zephlot-thumbnailer: the desktop's thumbnailer for plot files. It loads the generator through
// its factory and query, as a preview host would, and writes what the entry points give.
//   zephlot-thumbnailer -s SIZE INPUT OUTPUT     the stored thumbnail as PNG, fitted into SIZE
//   zephlot-thumbnailer --preview INPUT OUTPUT   the whole plot, PNG or PDF by OUTPUT's extension
// Exit 0 when the output was written; otherwise non-zero with a line saying why (1 when out of
// memory), and no file is written.
#include "platform/AtomicFile.h"
#include "quicklook/QVPreviewGenerator.h"
#include "quicklook/QVQuickLookPlugin.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <new>

namespace
{

int usage()
{
    std::fprintf(stderr, "usage: zephlot-thumbnailer -s SIZE INPUT OUTPUT\n"
                         "       zephlot-thumbnailer --preview INPUT OUTPUT\n");
    return 2;
}

int failed(const char *why)
{
    std::fprintf(stderr, "zephlot-thumbnailer: %s\n", why);
    return 1;
}

// The content type by the input's extension, ignoring case; none for another file. The
// generator then reads the plot by its first bytes, as the program opens it.
const char *contentTypeOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("qvplot"))
        return QV_BINARY_PLOT_CONTENT_TYPE;
    if (suffix == QLatin1String("qvxplot"))
        return QV_XML_PLOT_CONTENT_TYPE;
    if (suffix == QLatin1String("qvx"))
        return QV_SHORT_XML_PLOT_CONTENT_TYPE;
    return nullptr;
}

// The generator's table through the factory and the query, with the instance holding one
// reference for the caller to release.
struct Generator {
    QuickLookGeneratorPluginType *instance = nullptr;
    QVGeneratorInterface *table = nullptr;
    Generator()
    {
        instance = static_cast<QuickLookGeneratorPluginType *>(
            QuickLookGeneratorPluginFactory(nullptr, uuidBytes(kQLGeneratorTypeID)));
        void *queried = nullptr;
        if (instance && (*instance->conduitInterface->QueryInterface)(
                            instance, uuidBytes(kQLGeneratorCallbacksInterfaceID), &queried) == 0)
            table = instance->conduitInterface;
    }
    ~Generator()
    {
        if (!instance)
            return;
        if (table)
            instance->conduitInterface->Release(instance);
        instance->conduitInterface->Release(instance);
    }
    Generator(const Generator &) = delete;
    Generator &operator=(const Generator &) = delete;
};

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "PNG") ? bytes : QByteArray();
}

int run(const QStringList &arguments)
{
    bool preview = false;
    int size = 0;
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--preview")) {
        preview = true;
    } else if (arguments.size() == 5 && arguments.at(1) == QLatin1String("-s")) {
        bool number = false;
        size = arguments.at(2).toInt(&number);
        if (!number || size <= 0)
            return failed("SIZE must be a whole number above 0");
    } else {
        return usage();
    }
    const QString input = arguments.at(arguments.size() - 2), output = arguments.last();
    const char *type = contentTypeOf(input);
    if (!type)
        return failed("the input is not a plot file");
    const Generator generator;
    if (!generator.table)
        return failed("the generator could not be loaded");

    const bool pdf = preview && QFileInfo(output).suffix().toLower() == QLatin1String("pdf");
    QVPreviewRequest request;
    QVPreviewRequestInit(&request, pdf ? QVPreviewVector : QVPreviewBitmap);
    const QByteArray path = QFileInfo(input).absoluteFilePath().toUtf8();
    if (preview)
        generator.table->GeneratePreviewForURL(generator.instance, &request, path.constData(), type, nullptr);
    else
        generator.table->GenerateThumbnailForURL(generator.instance, &request, path.constData(), type,
                                                 nullptr, size, size);
    QByteArray bytes;
    if (request.drawn)
        bytes = QByteArray(reinterpret_cast<const char *>(request.data), qsizetype(request.length));
    const QByteArray why = QByteArray(request.failure);
    QVPreviewRequestClear(&request);
    if (bytes.isEmpty())
        return failed(why.isEmpty() ? "the plot has no picture to give" : why.constData());
    if (!preview) {
        // Fitted into the size, never enlarged.
        QImage image = QImage::fromData(bytes);
        if (image.isNull())
            return failed("the thumbnail could not be read");
        if (image.width() > size || image.height() > size)
            image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        bytes = pngOf(image);
        if (bytes.isEmpty())
            return failed("the thumbnail could not be written as PNG");
    }
    QString error;
    if (!AtomicFile::write(output, bytes, &error))
        return failed(error.toLocal8Bit().constData());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // No display is needed: the plot draws offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    try {
        return run(application.arguments());
    } catch (const std::bad_alloc &) {
        return failed("out of memory");
    }
}
