// The DXF scanner: lines of the file's bytes, paired as code and value, handed to the model.
// With the model it needs nothing of the document, so the fuzz harness links it alone.

#include "imex/QVDXFImporter.h"

#include "foundation/ZQStatusReporter.h"
#include "platform/BoundedRead.h"
#include "platform/Strings.h"
#include "platform/TextEncoding.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <climits>
#include <new>

namespace
{

const QByteArray kBinarySentinel = QByteArrayLiteral("AutoCAD Binary DXF");
const QByteArray kUtf8ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// UTF-16 text: a byte-order mark, or a NUL byte in one of the first two but not both, as every
// ASCII character in UTF-16 has one. A DXF text holds no NUL.
bool looksLikeUtf16(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return true;
    return bytes.size() >= 2 && ((bytes[0] == '\0') != (bytes[1] == '\0'));
}

// The leading integer of a code line, blanks around it ignored; 0 when there is none, and the
// nearest 32-bit integer when it overflows.
int codeOf(const char *p, const char *end)
{
    while (p < end && isBlank(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    qint64 value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        if (value <= qint64(INT_MAX) + 1)
            value = value * 10 + (*p - '0');
    if (negative)
        value = -value;
    return int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

} // namespace

QVDXFImporter::~QVDXFImporter() = default;

QString QVDXFImporter::optionsMessageForFile(const QString &path) const
{
    const qsizetype count = entities() ? qsizetype(entities()->entityCount()) : 0;
    // The options sheet speaks the user's language where a string table has its words.
    QString message = ZQCountMessage::fill(Strings::localized(HoldsEntitiesMessage.form(count)), count,
                                           QFileInfo(path).fileName());
    if (_leftOutEntities > 0)
        message += u' ' + ZQCountMessage::fill(Strings::localized(MoreLeftOutMessage.form(_leftOutEntities)),
                                               _leftOutEntities, _maximumRecords);
    return message;
}

void QVDXFImporter::importToDelegate()
{
    QTextStream out(stdout);
    for (const std::unique_ptr<QVDXFSection> &section : _sections)
        section->printObjects(out);
    if (entities())
        entities()->printObjects(out);
}

// Beside the plain conversion: the reader's files alone (the fuzz harness) must link the class.
QString QVDXFImporter::stopReason(const std::exception &error)
{
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return Strings::localized(QStringLiteral("there was not enough memory"));
    return QString::fromLocal8Bit(error.what());
}

void QVDXFImporter::conversionStopped(const QString &reason)
{
    Alert alert;
    alert.messageText = Strings::localized(StoppedTitle);
    alert.informativeText = Strings::localized(StoppedMessage).arg(reason);
    alert.buttons = {Strings::localized(QStringLiteral("OK"))};
    alert.style = AlertStyle::Warning;
    setClosingAlert(alert);
}

void QVDXFImporter::resetModel()
{
    setHeader(nullptr);
    setTables(nullptr);
    setBlocks(nullptr);
    setEntities(nullptr);
    setDXFObjects(nullptr);
    _sections.clear();
    _current = nullptr;
    _addSection = false;
    _skippedPairs = 0;
    _sectionsBeforeEnd = 0;
    _textAfterEOF = false;
    _records = 0;
    _leftOutRecords = 0;
    _leftOutEntities = 0;
    _inLeftOutRecord = false;
}

bool QVDXFImporter::readFromPath(const QString &path)
{
    resetModel();
    const std::unique_ptr<QFile> opened = openRegularFile(path, nullptr);
    if (!opened) {
        // A pipe, device or folder says so; a file that cannot be opened is one without data.
        const QString refusal = notAFileReason(path);
        ZQStatusReporter::alertUserToStatus(refusal.isEmpty() ? NoDataMessage : refusal, AlertLevel);
        return false;
    }
    QFile &file = *opened;
    const auto tooLarge = [&] {
        ZQStatusReporter::alertUserToStatus(
            QStringLiteral("DXF file is too large to import: the limit is %1 MB.").arg(MaximumFileBytes >> 20),
            AlertLevel);
        return false;
    };
    if (file.size() > MaximumFileBytes)
        return tooLarge();
    const QByteArray bytes = readAtMost(file, MaximumFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        ZQStatusReporter::alertUserToStatus(NoDataMessage, AlertLevel);
        return false;
    }
    // A file that grew while it was read, or a device without a size.
    if (bytes.size() > MaximumFileBytes)
        return tooLarge();
    return readFromData(bytes);
}

bool QVDXFImporter::readFromString(const std::optional<QString> &text)
{
    resetModel();
    if (!text)
        return false;
    return scan(text->toUtf8(), 0, Encoding::Utf8);
}

bool QVDXFImporter::readFromData(const QByteArray &bytes)
{
    resetModel();
    if (bytes.startsWith(kBinarySentinel)) {
        ZQStatusReporter::reportStatus(BinaryMessage, MessageLevel);
        return false;
    }
    if (looksLikeUtf16(bytes)) {
        ZQStatusReporter::reportStatus(Utf16Message, MessageLevel);
        return false;
    }
    if (TextEncoding::isValidUtf8(bytes))
        return scan(bytes, bytes.startsWith(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark.size() : 0, Encoding::Utf8);
    return scan(bytes, 0, Encoding::MacRoman);
}

// Line by line: a code line (an empty one is skipped), then a value line, which may be empty.
// Blanks and tabs that begin a line are dropped, those that end it kept; in UTF-8 text so are
// byte-order marks among those that begin a value, which decoding would drop after the blanks were
// trimmed, leaving a value that begins with a blank a second read drops. The last line may end with the text; a
// code without its value line is an unfinished pair and ends the scan.
bool QVDXFImporter::scan(const QByteArray &bytes, qsizetype start, Encoding encoding)
{
    const char *p = bytes.constData() + start;
    const char *const end = bytes.constData() + bytes.size();
    bool readingValue = false;
    int code = 0;
    bool sawEOF = false;
    while (p < end) {
        const char *lineEnd = p;
        while (lineEnd < end && !isLineEnd(*lineEnd))
            ++lineEnd;
        const char *next = lineEnd;
        if (next < end)
            next += (*next == '\r' && next + 1 < end && next[1] == '\n') ? 2 : 1;
        const char *text = p;
        for (;;) {
            while (text < lineEnd && isBlank(*text))
                ++text;
            if (!readingValue || encoding != Encoding::Utf8 ||
                !QByteArrayView(text, lineEnd - text).startsWith(QByteArrayView(kUtf8ByteOrderMark)))
                break;
            text += kUtf8ByteOrderMark.size();
        }
        p = next;
        if (!readingValue) {
            if (text == lineEnd)
                continue;
            code = codeOf(text, lineEnd);
            readingValue = true;
            continue;
        }
        readingValue = false;
        // A comment's value is never looked at, however long.
        if (code == 999)
            continue;
        const qsizetype length = lineEnd - text;
        const bool endOfFile = encoding == Encoding::Utf8
                                   ? addPairWithCodeUtf8(code, QByteArrayView(text, length))
                                   : addPairWithCodeUtf8(
                                         code, TextEncoding::fromMacRoman(QByteArray::fromRawData(text, length)).toUtf8());
        if (endOfFile) {
            sawEOF = true;
            for (; p < end; ++p)
                if (!isLineEnd(*p) && !isBlank(*p) && *p != '\0' && *p != '\x1a') {
                    _textAfterEOF = true;
                    break;
                }
            break;
        }
    }
    return finishRead(sawEOF);
}

bool QVDXFImporter::finishRead(bool sawEOF)
{
    if (_sectionsBeforeEnd > 1)
        ZQStatusReporter::reportStatus(
            QStringLiteral("%1 (%2 times)").arg(SectionBeforeEndMessage).arg(_sectionsBeforeEnd), MessageLevel);
    if (_skippedPairs > 0)
        ZQStatusReporter::reportStatus(
            SkippedPairsMessage.arg(_skippedPairs),
            MessageLevel);
    if (_textAfterEOF)
        ZQStatusReporter::reportStatus(QStringLiteral("DXF: the text after the EOF record was ignored."),
                                       MessageLevel);
    if (_leftOutRecords > 0)
        ZQStatusReporter::reportStatus(RecordCapMessage.arg(_leftOutRecords, _maximumRecords,
                                                            LeftOutEntitiesMessage.arg(_leftOutEntities)),
                                       MessageLevel);
    if (!entities() || entities()->entityCount() == 0) {
        ZQStatusReporter::reportStatus(NoEntitiesMessage, MessageLevel);
        return false;
    }
    if (!sawEOF) {
        ZQStatusReporter::reportStatus(NoEOFMessage, MessageLevel);
        return false;
    }
    return true;
}

bool QVDXFImporter::addPairWithCodeUtf8(int code, QByteArrayView value)
{
    if (code == 999)
        return false;
    if (code == 0) {
        if (value == QByteArrayView("SECTION")) {
            _addSection = true;
            _inLeftOutRecord = false;
            // Reported once as it happens; a count follows at the end when it recurs.
            if (_current && ++_sectionsBeforeEnd == 1)
                ZQStatusReporter::reportStatus(SectionBeforeEndMessage, MessageLevel);
            return false;
        }
        if (value == QByteArrayView("ENDSEC")) {
            _current = nullptr;
            _inLeftOutRecord = false;
            return false;
        }
        if (value == QByteArrayView("EOF"))
            return true;
    }
    bool naming = false;
    if (code == 2 && _addSection) {
        addSectionWithName(QString::fromUtf8(value));
        naming = true;
    }
    // A record begins with code 0, a header variable with code 9.
    if (_current && code == (_current == header() ? 9 : 0)) {
        _inLeftOutRecord = _records >= _maximumRecords;
        if (!_inLeftOutRecord) {
            ++_records;
        } else {
            ++_leftOutRecords;
            if (_current == entities())
                ++_leftOutEntities;
        }
    }
    if (_inLeftOutRecord)
        return false;
    // The four named kinds drop their naming pair on purpose; a plain section keeps it.
    const bool kept = _current && _current->addObjectWithCodeUtf8(code, value);
    if (!kept && !naming && _skippedPairs < INT_MAX)
        ++_skippedPairs;
    return false;
}

void QVDXFImporter::addSectionWithName(const QString &name)
{
    _addSection = false;
    if (name == QLatin1String("HEADER")) {
        setHeader(std::make_unique<QVDXFHeaderEntries>(name));
        _current = header();
    } else if (name == QLatin1String("TABLES")) {
        setTables(std::make_unique<QVDXFTables>(name));
        _current = tables();
    } else if (name == QLatin1String("BLOCKS")) {
        setBlocks(std::make_unique<QVDXFBlocks>(name));
        _current = blocks();
    } else if (name == QLatin1String("ENTITIES")) {
        setEntities(std::make_unique<QVDXFEntities>(name));
        _current = entities();
    } else {
        _sections.push_back(std::make_unique<QVDXFSection>(name));
        _current = _sections.back().get();
    }
}
