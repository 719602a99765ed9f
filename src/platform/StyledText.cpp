/*
 * Holds text as a list of attributed runs, answers questions about it by walking them, and
 * archives it as RTF. The constructor and both ways of appending end in the same append, which
 * drops empty text and merges equal neighbours; equality of texts rests on that.
 */
#include "platform/StyledText.h"

#include "platform/ArchiveRegistry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/RTFReader.h"
#include "platform/RTFWriter.h"

StyledText::StyledText(const QString &plainText, const TextAttributes &attributes)
{
    append(plainText, attributes);
}

void StyledText::append(const QString &text, const TextAttributes &attributes)
{
    if (text.isEmpty())
        return;
    if (!m_runs.isEmpty() && m_runs.last().attributes == attributes)
        m_runs.last().text += text;
    else
        m_runs.append(TextRun{text, attributes});
}

// Goes through the other append run by run, so the seam merges when the runs on either side share
// attributes.
void StyledText::append(const StyledText &other)
{
    for (const TextRun &run : other.m_runs)
        append(run.text, run.attributes);
}

QString StyledText::string() const
{
    QString s;
    for (const TextRun &run : m_runs)
        s += run.text;
    return s;
}

qsizetype StyledText::length() const
{
    qsizetype n = 0;
    for (const TextRun &run : m_runs)
        n += run.text.size();
    return n;
}

TextAttributes StyledText::attributesAt(qsizetype position) const
{
    for (const TextRun &run : m_runs) {
        // The position becomes relative to each following run: with runs of 3 and 4 units,
        // position 5 becomes 2 in the second.
        if (position < run.text.size())
            return run.attributes;
        position -= run.text.size();
    }
    return m_runs.isEmpty() ? TextAttributes() : m_runs.last().attributes;
}

void StyledText::registerArchiveType()
{
    ArchiveRegistry::registerValueType(
        QMetaType::fromType<StyledText>(), QStringLiteral("StyledText"),
        [](const QVariant &value, KeyedArchiver &coder) {
            coder.encodeObject(RTFWriter::write(value.value<StyledText>()), QStringLiteral("rtf"));
        },
        [](KeyedUnarchiver &coder) {
            const QByteArray rtf = coder.decodeDataForKey(QStringLiteral("rtf"));
            // RTF that yields no text decodes as an empty StyledText.
            return QVariant::fromValue(RTFReader::read(rtf).value_or(StyledText()));
        });
}

namespace
{
// Exists for its initialiser, which registers the type during static initialisation.
const bool styledTextArchiveTypeRegistered = [] {
    StyledText::registerArchiveType();
    return true;
}();
} // namespace
