// libFuzzer harness for value-table files: "dmxvalues" XML, "txt" and "csv" delimited text. The
// first byte picks the kind; the rest is the file. Any bytes give a table or none; a table
// writes its XML again unchanged, and its delimited export reads back to the same values and
// labels.
//
// The tables sit low in the layers: this harness links only up to them and starts up itself.
// Links: fuzz_dmx
//
//   make fuzz
//   build/fuzz/fuzz_dmx_values -max_len=16384 -timeout=10 build/fuzz/dmx_values fuzz/corpus/dmx_values
#include "FuzzBasics.h"

#include "dmx/QVDMXTable.h"
#include "foundation/ZQStringUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

QString writtenAndReadBack(const QVDMXTable &table, QVDMXTablePtr *read)
{
    const QString written = table.xmlObjectIncludingAutoLabels(true)->xmlString();
    QString reason;
    const ZQXMLObjectPtr root = ZQXMLObject::rootWithString(written, &reason);
    if (!root)
        FuzzSupport::failWith("the written table is not XML", reason);
    *read = QVDMXTable::DMXTableWithXMLObject(*root, nullptr);
    return written;
}

// Control characters (NUL, CR, line ends) do not survive the XML form anywhere in a plot: the
// writer and reader of the tree change them, so tables holding them are not compared. Other
// text changes at most on the first pass; from then on the table's XML is stable.
void checkXMLWritesAgain(const QVDMXTable &table)
{
    const auto plain = [](const QString &text) {
        return std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
    };
    for (const auto &entry : table.entries())
        if (!plain(entry->value) || !plain(entry->label.value_or(QString())))
            return;
    QVDMXTablePtr once, twice, thrice;
    writtenAndReadBack(table, &once);
    const QString second = writtenAndReadBack(*once, &twice);
    if (writtenAndReadBack(*twice, &thrice) != second)
        FuzzSupport::failWith("the table's XML changed when read again", second);
}

void checkDelimitedReadsBack(const QVDMXTable &table, const QString &ending, const QString &delimiter)
{
    const QString text = table.stringWithDelimiter(delimiter);
    const auto again = QVDMXTable::DMXTableFromData(text.toUtf8(), ending, nullptr);
    QList<QStringList> expected;
    for (const auto &entry : table.entries())
        if (!entry->value.isNull())
            expected.append({entry->value, entry->label.value_or(QString())});
    if (expected.isEmpty() || text.toUtf8().size() > QVDMXTable::MaximumFileBytes)
        return;
    if (!again)
        FuzzSupport::failWith("the delimited export did not read back", text);
    QList<QStringList> read;
    for (const auto &entry : again->entries())
        read.append({entry->value, entry->label.value_or(QString())});
    if (read != expected)
        FuzzSupport::failWith("the delimited export read back other values", text);
}

void checkArchiveReadsBack(const QVDMXTable &table)
{
    const auto copy = table.copy();
    const std::optional<QByteArray> data = KeyedArchiver::archivedData(ArchivableRef(copy));
    if (!data)
        FuzzSupport::failWith("the table did not archive", QString());
    QString reason;
    const auto again =
        KeyedUnarchiver::unarchivedObjectOfClass<QVDMXTable>(*data, QVDMXTable::archiveClassNames(), &reason);
    if (!again)
        FuzzSupport::failWith("the archived table did not read back", reason);
    // Every character comes back, a byte-order mark that begins a text included.
    const auto texts = [](const QVDMXTable &rows) {
        QStringList texts;
        for (const auto &entry : rows.entries())
            texts << float2str(entry->level) << entry->value << entry->label.value_or(QStringLiteral("-"));
        return texts;
    };
    if (texts(*again) != texts(table))
        FuzzSupport::failWith("the archived table read back other rows", table.stringWithDelimiter(","));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initializeCore(argc, argv);
    QVDMXTable::registerArchiveClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return FuzzSupport::runInput(data, size, [](uint8_t reader, const QByteArray &bytes) {
        static const QString endings[] = {QStringLiteral("dmxvalues"), QStringLiteral("txt"), QStringLiteral("csv")};
        const QString &ending = endings[reader % 3];
        const auto table = QVDMXTable::DMXTableFromData(bytes, ending, nullptr);
        if (!table)
            return;
        UserDefaults::standard().setBool(true, QVDMXTable::ExportHeadersPreference);
        UserDefaults::standard().setBool(true, QVDMXTable::ExportPopupPreference);
        checkXMLWritesAgain(*table);
        checkDelimitedReadsBack(*table, QStringLiteral("txt"), QStringLiteral("\t"));
        checkDelimitedReadsBack(*table, QStringLiteral("csv"), QStringLiteral(","));
        checkArchiveReadsBack(*table);
        table->htmlStringWithTitle(QStringLiteral("<Wheel>"));
        for (const double level : {-1.0, 0.0, 12.5, 50.0, 99.5, 100.0, 1e9})
            table->titleForDefinedValueAtLevel(level);
        table->arrayOfDefinedValues(true);
        table->sortEntries();
        table->moveEntryAtIndex(0, table->count());
    });
}
