/*
 * Reads a plot or an XML piece of one into memory, refusing it as early as its first bytes or its
 * size allow. Both entry points give QVURLContents a callback that judges the head and answers
 * with a size limit and, for XML, a filter for the pieces read. One hands back the bytes with
 * their format, the other parses them into a tree.
 */
#include "document/QVPlotFile.h"

#include "document/QVFileDocument.h"
#include "document/QVURLContents.h"
#include "foundation/ZQXMLFileText.h"
#include "foundation/ZQXMLParser.h"
#include "platform/KeyedUnarchiver.h"

#include <memory>

namespace
{

qint64 limitOf(bool binary)
{
    return binary ? KeyedUnarchiver::maxInputBytes() : ZQXMLParser::limits().inputBytes;
}

// An XML plot is read without the characters its parser drops: a damaged file's gigabytes of
// zero bytes cost the time to read them, not their room.
QVURLContents::Reading xmlReading(ZQXMLFileText &text)
{
    return {limitOf(false), [&text](char *piece, qsizetype size) { return text.keep(piece, size); }};
}

} // namespace

std::optional<QVPlotFile::Contents> QVPlotFile::read(const QUrl &url, bool binaryType, QString *reason)
{
    // Stays unset when the callback never runs, which is how the code below knows to judge the
    // whole bytes instead.
    std::optional<bool> binary;
    ZQXMLFileText text;
    std::optional<QByteArray> bytes = QVURLContents::contentsOfURL(
        url, reason, limitOf(binaryType),
        [&](const QByteArray &head, QString *why) -> std::optional<QVURLContents::Reading> {
            if (!QVFileDocument::mayBeginPlot(head, binaryType, why))
                return std::nullopt;
            binary = QVFileDocument::readsAsBinaryPlot(head, binaryType);
            // The limit follows the format found in the head. A file typed as binary whose head is
            // XML gets the XML parser's limit, not the one passed above.
            return *binary ? QVURLContents::Reading(limitOf(true)) : xmlReading(text);
        });
    if (!bytes)
        return std::nullopt;
    Contents contents;
    // An address on the network is read whole; its bytes choose the reader.
    contents.binary = binary.value_or(QVFileDocument::readsAsBinaryPlot(*bytes, binaryType));
    if (!contents.binary) {
        text.finish(*bytes);
        contents.droppedCharacters = text.droppedCharacters();
    }
    contents.bytes = std::move(*bytes);
    return contents;
}

ZQXMLObjectPtr QVPlotFile::xmlRoot(const QString &path, QString *reason)
{
    // The reason is written through a reference, so a caller that passes null still gives the code
    // somewhere to write.
    QString ignored;
    QString &why = reason ? *reason : ignored;
    ZQXMLFileText text;
    std::optional<QByteArray> bytes = QVURLContents::contentsOfURL(
        QUrl::fromLocalFile(path), &why, limitOf(false),
        [&text](const QByteArray &head, QString *refusal) -> std::optional<QVURLContents::Reading> {
            if (!ZQXMLParser::mayBeginDocument(head)) {
                *refusal = QVFileDocument::unreadableXMLReason(ZQXMLParser::NotXMLReason);
                return std::nullopt;
            }
            return xmlReading(text);
        });
    if (!bytes)
        return nullptr;
    // An empty file is answered before parsing, so it gets its own sentence rather than the
    // parser's.
    if (bytes->isEmpty()) {
        why = QStringLiteral("The file is empty.");
        return nullptr;
    }
    text.finish(*bytes);
    QString parserReason;
    ZQXMLObjectPtr root = ZQXMLParser::readDocument(*bytes, &parserReason);
    if (!root)
        why = QVFileDocument::unreadableXMLReason(parserReason);
    return root;
}
