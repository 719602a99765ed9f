// libFuzzer harness for the XML reader: any bytes must parse or fail cleanly, read the same with
// and without the reader's shortcuts and as their decoded text (UTF-8, else Mac OS Roman), and a
// tree that was read must write, read again and answer queries without fault.
//
// The reader sits in the lowest layers: this harness links only up to them.
// Links: fuzz_foundation
//
//   make fuzz
//   build/fuzz/fuzz_xml_parse -max_len=16384 -timeout=5 build/fuzz/corpus ../shared/testdata/xml/*/
#include "FuzzBasics.h"

#include "foundation/ZQXMLObject.h"
#include "foundation/ZQXMLParser.h"
#include "platform/TextEncoding.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace
{

// What the reader makes of the bytes, written out; empty when it reads nothing.
QByteArray readingOf(const QByteArray &bytes, bool characterSteps)
{
    ZQXMLParser parser;
    parser.setCharacterSteps(characterSteps);
    const ZQXMLObjectPtr root = parser.rootWithData(bytes);
    return root ? root->nsdataWithDocType(std::nullopt) : QByteArray();
}

QByteArray readingOfText(const QString &text)
{
    ZQXMLParser parser;
    const ZQXMLObjectPtr root = parser.parseString(text);
    return root ? root->nsdataWithDocType(std::nullopt) : QByteArray();
}

void exercise(const QByteArray &bytes)
{
    const QByteArray reading = readingOf(bytes, false);
    if (reading != readingOf(bytes, true) ||
        reading != readingOfText(TextEncoding::decodeUtf8OrMacRoman(bytes)))
        __builtin_trap();
    ZQXMLObjectPtr root = ZQXMLObject::rootWithData(bytes);
    if (!root)
        return;
    const QByteArray written = root->nsdataWithDocType(std::nullopt);
    if (ZQXMLObjectPtr again = ZQXMLObject::rootWithData(written))
        again->nsdataWithDocType(QStringLiteral("NO_PROLOG"));
    if (root->numberOfChildren() > 0) {
        const ZQXMLObjectPtr first = root->childAtIndex(0);
        const QString query = first->getPedigree();
        root->allForQuery(query);
        root->oneForQuery(query + QStringLiteral("<") + first->ident() + QStringLiteral(">"));
        root->removeChild(first);
        first->cgfloatData();
        first->integerData();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initializeCore(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    exercise(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    // The reader's status reports wait for the main thread's loop.
    FuzzSupport::deliverQueuedWork();
    return 0;
}
