#pragma once

#include "foundation/ZQXMLObject.h"

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <array>
#include <vector>

// A character-driven reader of XML text into a ZQXMLObject tree, written for the system's own
// files and the simple XML of other programs: prolog, start, end and empty-element tags,
// attributes, the five named and numeric references, comments and declarations before the
// root. One parser reads one text; messages go to ZQStatusReporter.
class ZQXMLParser
{
public:
    enum State : qint32 { Initial = 0, Data = 1, Tag = 2, Special = 3, Comment = 4, Prolog = 5 };

    // Bounds that keep a crafted file from exhausting memory or the stack.
    static constexpr qint64 MaxInputBytes = qint64(256) << 20;
    static constexpr size_t MaxDepth = 1000;
    static constexpr qint64 MaxElements = 2'000'000;

    ZQXMLParser();
    ~ZQXMLParser();
    static std::unique_ptr<ZQXMLParser> parser() { return std::make_unique<ZQXMLParser>(); }

    ZQXMLObjectPtr root() const { return m_xroot; }
    ZQXMLObjectPtr rootWithData(const QByteArray &data);
    // Reads every character through processCharacter, without the shortcuts that take runs of
    // plain text and tags at once; both ways read the same tree. For checking the shortcuts.
    void setCharacterSteps(bool on) { m_characterSteps = on; }
    ZQXMLObjectPtr parseString(const QString &text);
    // Why the last parse gave no tree, in words for the user ("too many elements",
    // "elements nested too deeply"); empty after a parse that succeeded.
    QString failureReason() const { return m_failureReason; }
    void processCharacter(char16_t c);

    void printError(const QString &message);
    void printWarning(const QString &message);
    void printError(const QString &message, const QString &explanation);

    // The one place where bytes become text: UTF-8, else Mac OS Roman.
    static QString decodeBytes(const QByteArray &data);
    static QString removeEOLFrom(const QString &text);
    static QString cleanTag(const QString &tag);
    // The character a numeric reference names; 0 when it names none that text may hold
    // (NUL, a lone surrogate, beyond Unicode).
    static char32_t decodeCharacter(QStringView text);
    static bool isEOL(char16_t c) { return c == 10 || c == 13; }
    static bool isWhiteSpace(char16_t c) { return c == 32 || c == 9; }

private:
    void doInitialCharacter(char16_t c);
    void doDataCharacter(char16_t c);
    void doTagCharacter(char16_t c);
    void doSpecialCharacter(char16_t c);
    void doCommentCharacter(char16_t c);
    void doPrologCharacter(char16_t c);
    void dataBegin();
    void tagBegin();
    void commentBegin();
    void prologBegin();
    qsizetype takeElements(const char16_t *p, qsizetype n, qsizetype i);
    qsizetype takeLeaf(const char16_t *p, qsizetype n, QStringView tag, qsizetype from);
    qsizetype takeCheckedLeaf(const char16_t *p, qsizetype n, QStringView tag, qsizetype from);
    void tagFinish();
    void finishTag(QStringView tag, QStringView text);
    void processTagThatIncludesAttributes(QStringView tag);
    void processAttributeTagCharacter(char16_t c, bool fromReference);
    void doInitialAttribTagCharacter(char16_t c);
    void doDataAttribTagCharacter(char16_t c, bool fromReference);
    void doSecondaryAttribTagCharacter(char16_t c);
    void doSecondaryDataAttribTagCharacter(char16_t c, bool fromReference);
    void finishSpecial(char32_t ch);
    void finishSpecialIgnoringEscape();

    ZQXMLObject *currentObject() const { return m_open.empty() ? nullptr : m_open.back(); }
    ZQXMLObject *newElement(ZQXMLObject *parent, QStringView ident, bool isAttribute = false);
    void openElement(ZQXMLObject *element, size_t childrenStart);
    void closeElement();
    void fail(const QString &message);
    void noteFailure(const QString &reason);
    QString shownCurrent() const;
    bool isComplete() const;

    qint32 m_state = Initial;
    qint32 m_savstate = Initial;
    qint32 m_precomment = Initial;
    qint32 m_ltcount = 0;
    bool m_valid = false;
    QString m_current;
    QString m_currentspecial;
    QString m_currentTag;
    QString m_currentComment;
    std::vector<ZQXMLObject *> m_open; // the open elements; the last is the current object
    std::vector<size_t> m_openStart;   // where each open element's children begin in m_scratch
    std::vector<ZQXMLObjectPtr> m_scratch;
    size_t m_attribElementIndex = 0;
    ZQXMLObjectPtr m_xroot;
    // The attribute machine's name and value buffer.
    QVarLengthArray<char16_t, 64> m_attribText;
    QStringView attribText() const { return QStringView(m_attribText.data(), m_attribText.size()); }
    qint32 m_atstate = 0;
    ZQXMLObject *m_currentAttribTagObject = nullptr;
    ZQXMLObject *m_currentAttribTagChild = nullptr;
    bool m_roottagged = false;
    char16_t m_stringterminator = 0;

    std::vector<qsizetype> m_referenceQuotes; // positions in the tag of quotes made by references
    qint64 m_elementCount = 0;
    bool m_characterSteps = false;
    QString m_failureReason;
    ZQXMLNodeArena *m_arena;
};
