/*
 * Keeps one styled text and turns it into an XML element, an RTF file or a keyed archive. Only the
 * archive is read back here; ZQNotes takes the text out of the XML element itself and passes it to
 * setText.
 */
#include "foundation/ZQNote.h"

#include "platform/AtomicFile.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/RTFWriter.h"
#include "platform/UserDefaults.h"

std::shared_ptr<ZQNote> ZQNote::zqNote()
{
    return std::make_shared<ZQNote>();
}

ZQXMLObjectPtr ZQNote::xmlobject() const
{
    auto note = ZQXMLObject::objectWithIdent(NoteTag);
    note->addChildWithIdent(TextKey)->setAttributedData(m_text);
    if (UserDefaults::standard().boolForKey(QStringLiteral("qvx_include_plain_text")) && !m_text.isEmpty())
        addPlainTextToXML(*note, m_text);
    return note;
}

void ZQNote::addPlainTextToXML(ZQXMLObject &xml, const StyledText &text)
{
    xml.addChildWithIdent(PlainTextTag, text.string());
    const TextAttributes first = text.attributesAt(0);
    // The size goes out only together with a family, so a reader never finds a size alone.
    if (!first.fontFamily.isEmpty()) {
        xml.addChildWithIdent(PlainFontTag, first.fontFamily);
        xml.addChildWithIdent(PlainFontSizeTag, first.fontSize);
    }
}

bool ZQNote::writeRTFToFile(const QString &path, QString *error) const
{
    return AtomicFile::write(path, RTFWriter::write(m_text), error);
}

void ZQNote::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(QVariant::fromValue(m_text), TextKey);
}

bool ZQNote::initWithCoder(KeyedUnarchiver &coder)
{
    const QVariant text = coder.decodeObjectForKey(TextKey);
    // A missing text means a blank page, not an error, and replaces whatever the object held.
    if (!text.isValid()) {
        m_text = StyledText();
        return true;
    }
    // A value of another type fails the archive and leaves m_text unchanged.
    if (text.metaType() != QMetaType::fromType<StyledText>()) {
        coder.failWithError(QStringLiteral("A notes page holds no styled text."));
        return false;
    }
    m_text = text.value<StyledText>();
    return true;
}
