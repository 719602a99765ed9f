// The document's import commands as this folder answers them: DXF drawings, fly lists, console
// display configurations and stage-plugin fixture lists.
#pragma once

#include "document/QVDocumentImporters.h"
#include "foundation/ZQXMLObjectFwd.h"

class ZQReplacedNumbersReport;

class QVExchangeImporters : public QVDocumentImporters
{
public:
    // Makes this the document's importers.
    static void registerWithDocuments();

    bool importsDXF() const override { return true; }
    void importDXFToQVDocument(QVDocument &document) override;
    void importDXFFile(const QString &path, QVDocument &document) override;
    void importToQVDocument(QVDocument &document, const QVFlyImportRange &range) override;
    std::unique_ptr<QVDisplayConfigImporter> displayConfigImExWithDocument(QVDocument &document) override;
    std::unique_ptr<QVStagePluginImporter> stagePluginImExWithDocument(QVDocument &document) override;

    // Larger coordinates (in points) in an exchange file are taken as damage, not drawing.
    static constexpr double MaximumCoordinate = 1.0e9;

    // The largest display configuration or stage-plugin file read: a console's or a rig's few
    // thousand items take a few megabytes. A larger one is refused from its size, unread, and its
    // elements are bounded as a library's (ZQXMLParser::maxElementsOfFile).
    static constexpr qint64 MaximumXMLFileBytes = qint64(32) << 20;

    // An XML exchange file's root, or none when it does not parse (invalidLine) or its root is
    // not rootTag (wrongRootLine): the line goes to the log and, with the parser's reason, to
    // the user at level 1, the message window brought forward. A failed parse dismisses the
    // numbers report.
    static ZQXMLObjectPtr rootFromFile(const QString &path, const QString &rootTag,
                                       const QString &invalidLine, const QString &wrongRootLine,
                                       ZQReplacedNumbersReport &numbers);

    // What the first bytes of a file say about its text. The readers take 8-bit text (UTF-8,
    // else Mac OS Roman); UTF-16 (a byte-order mark, or zero bytes at every other place, as
    // spreadsheets write "Unicode text") and files with other zero bytes would read as garbage.
    // A file that cannot be opened counts as 8-bit: its reader tells why.
    enum class TextKind { EightBit, Utf16, Binary };
    static TextKind textKindOfFile(const QString &path);
    static constexpr qint64 TextKindSampleBytes = 4096;
};
