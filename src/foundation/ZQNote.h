#pragma once

#include "foundation/ZQXMLObject.h"
#include "platform/Archivable.h"
#include "platform/StyledText.h"

#include <QString>

#include <memory>

// One page of a document's notes: a rich text.
class ZQNote : public Archivable
{
public:
    // The <note> element and the archive; the text is "text" in both.
    static inline const QString NoteTag = QStringLiteral("note");
    static inline const QString TextKey = QStringLiteral("text");
    static inline const QString PlainTextTag = QStringLiteral("ptext");
    static inline const QString PlainFontTag = QStringLiteral("pfont");
    static inline const QString PlainFontSizeTag = QStringLiteral("pfont_size");
    static inline const QString ClassName = QStringLiteral("ZQNote");

    static std::shared_ptr<ZQNote> zqNote();

    const StyledText &text() const { return m_text; }
    void setText(const StyledText &text) { m_text = text; }

    // The <note> element: <text> as RTF, and, when the user default "qvx_include_plain_text" is
    // set and the page is not empty, the plain text with the first character's font.
    ZQXMLObjectPtr xmlobject() const;
    // <ptext> with the text, <pfont> and <pfont_size> with its first font (text areas too).
    static void addPlainTextToXML(ZQXMLObject &xml, const StyledText &text);

    // Writes the page as an RTF file in one step: the file is either complete or untouched.
    bool writeRTFToFile(const QString &path, QString *error = nullptr) const;

    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

private:
    StyledText m_text;
};

using ZQNotePtr = std::shared_ptr<ZQNote>;
