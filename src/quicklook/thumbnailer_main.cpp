// zephlot-thumbnailer: the desktop's thumbnailer for plot files. It loads the generator through
// its factory and query, as a preview host would, and writes what the entry points give.
//   zephlot-thumbnailer -s SIZE INPUT OUTPUT     the stored thumbnail as PNG, fitted into SIZE
//   zephlot-thumbnailer --preview INPUT OUTPUT   the whole plot, PNG or PDF by OUTPUT's extension
// Exit 0 when the output was written; otherwise non-zero with a line saying why (1 when out of
// memory), and no file is written. The error output holds that line alone, whatever text of the
// file it quotes: Qt's own messages, and what the image libraries it reads through write, go to
// the system log, but for Qt's fatal and critical ones, which are also written there, one line
// each (a fatal one ends the program).
#include "platform/AtomicFile.h"
#include "platform/Strings.h"
#include "quicklook/QVPreviewGenerator.h"
#include "quicklook/QVQuickLookPlugin.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <syslog.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace
{

// Where the program's own lines go: the error output, also while what is written there straight
// goes to the system log instead.
int errorOutput = STDERR_FILENO;

// The program's line: its name and the text, which is one line.
void writeLine(const char *text)
{
    dprintf(errorOutput, "zephlot-thumbnailer: %s\n", text);
}

// A text that may quote the file, or be Qt's of several lines, on one line.
void writeLine(const QString &text)
{
    writeLine(Strings::oneLine(text).toUtf8().constData());
}

void toSystemLog(const char *text)
{
    syslog(LOG_USER | LOG_NOTICE, "zephlot-thumbnailer: %s", text);
}

// Qt's messages, among them the image reader's refusals and libpng's warnings, libjpeg's and
// poppler's messages, which reach the program as Qt messages. A fatal or critical one says why
// the program cannot go on (no platform plugin, for one): that is its line too.
void qtMessageToSystemLog(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    toSystemLog(message.toUtf8().constData());
    if (type == QtFatalMsg || type == QtCriticalMsg)
        writeLine(message);
}

// A test build's sanitizers report where the program's own error output goes.
void sanitizerReportsTo([[maybe_unused]] int descriptor)
{
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_report_fd(reinterpret_cast<void *>(std::intptr_t(descriptor)));
#endif
}

// A file in memory, so that no writable folder is needed; where none can be made, nowhere.
std::FILE *memoryFile()
{
    const int descriptor = memfd_create("zephlot-thumbnailer-errors", MFD_CLOEXEC);
    if (descriptor >= 0) {
        if (std::FILE *file = fdopen(descriptor, "w+"))
            return file;
        close(descriptor);
    }
    return std::fopen("/dev/null", "w+e");
}

// While it lives, what is written straight to the error output (libpng writes its errors there
// itself) goes to a file of its own, and from there to the system log.
class ErrorOutputToSystemLog
{
public:
    ErrorOutputToSystemLog()
    {
        std::fflush(stderr);
        m_file = memoryFile();
        m_kept = m_file ? dup(STDERR_FILENO) : -1;
        if (m_kept >= 0 && dup2(fileno(m_file), STDERR_FILENO) < 0) {
            close(m_kept);
            m_kept = -1;
        }
        if (m_kept >= 0) {
            sanitizerReportsTo(m_kept);
            errorOutput = m_kept;
        }
    }
    ~ErrorOutputToSystemLog()
    {
        std::fflush(stderr);
        if (m_kept >= 0) {
            dup2(m_kept, STDERR_FILENO);
            errorOutput = STDERR_FILENO;
            close(m_kept);
            sanitizerReportsTo(STDERR_FILENO);
        }
        if (!m_file)
            return;
        std::rewind(m_file);
        char line[1024];
        while (std::fgets(line, sizeof line, m_file)) {
            line[std::strcspn(line, "\n")] = '\0';
            if (line[0])
                toSystemLog(line);
        }
        std::fclose(m_file);
    }
    ErrorOutputToSystemLog(const ErrorOutputToSystemLog &) = delete;
    ErrorOutputToSystemLog &operator=(const ErrorOutputToSystemLog &) = delete;

private:
    std::FILE *m_file = nullptr;
    int m_kept = -1;
};

int usage()
{
    std::fprintf(stderr, "usage: zephlot-thumbnailer -s SIZE INPUT OUTPUT\n"
                         "       zephlot-thumbnailer --preview INPUT OUTPUT\n");
    return 2;
}

// Out of memory too: a text of the program's own is written as it stands.
int failed(const char *why)
{
    writeLine(why);
    return 1;
}

int failed(const QString &why)
{
    writeLine(why);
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
    {
        // The generator reads the plot and the pictures it holds: what the image libraries say
        // of them goes to the system log, not beside this program's line.
        const ErrorOutputToSystemLog libraries;
        if (preview)
            generator.table->GeneratePreviewForURL(generator.instance, &request, path.constData(), type,
                                                   nullptr);
        else
            generator.table->GenerateThumbnailForURL(generator.instance, &request, path.constData(), type,
                                                     nullptr, size, size);
    }
    QByteArray bytes;
    if (request.drawn)
        bytes = QByteArray(reinterpret_cast<const char *>(request.data), qsizetype(request.length));
    const QByteArray why = QByteArray(request.failure);
    QVPreviewRequestClear(&request);
    if (bytes.isEmpty())
        return failed(why.isEmpty() ? QStringLiteral("The plot holds no stored preview.")
                                    : QString::fromUtf8(why));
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
        return failed(error);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(qtMessageToSystemLog);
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
