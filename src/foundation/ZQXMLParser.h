#pragma once

#include "foundation/ZQXMLObject.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <string>
#include <string_view>
#include <vector>

class ZQXMLNodeArena;
struct ZQXMLName;

// A character-driven reader of XML text into a ZQXMLObject tree, written for the system's own
// files and the simple XML of other programs: prolog, start, end and empty-element tags,
// attributes, the five named and numeric references, comments and declarations before the
// root. One parser reads one text; messages go to ZQStatusReporter.
//
// It reads UTF-8 bytes as they stand (bytes that are not UTF-8 are Mac OS Roman, turned into
// UTF-8 first) and steps by character; the tree holds UTF-16 text.
class ZQXMLParser
{
public:
    enum State : qint32 { Initial = 0, Data = 1, Tag = 2, Special = 3, Comment = 4, Prolog = 5 };

    // Bounds of a text read, against crafted files; whatever the program writes stays within
    // them, and a plot that would not is refused when saved (whyUnreadable). 4 GiB, as a binary
    // plot; the deepest plot the program writes nests about 520 elements (groups 256 deep); and
    // one element for every four bytes of the largest text, more than the program's writer puts
    // there (its shortest element, an attribute, takes five).
    static constexpr qint64 MaxInputBytes = qint64(4) << 30;
    static constexpr size_t MaxDepth = 1000;
    static constexpr qint64 MaxElements = MaxInputBytes / 4;
    struct Limits {
        qint64 inputBytes = MaxInputBytes;
        size_t depth = MaxDepth;
        qint64 elements = MaxElements;
    };
    // A parse's tree takes about this much memory an element (node, name, text, its place among
    // its parent's children), as measured on files of small elements; and the memory the tree of
    // a file of a kind bounded below a plot (libraries, keys, exchange files) may take.
    static constexpr qint64 TreeBytesPerElement = 120;
    static constexpr qint64 TreeBudgetBytes = qint64(256) << 20;
    // The elements such a file of at most maxBytes may hold: one for every 32 bytes of its bound
    // (a real one holds far fewer), and no more than the tree budget holds: about 1 M for the
    // 32 MiB kinds, 2 M for those bounded as pictures. Files of small elements would otherwise
    // cost thirty times their size.
    static qint64 maxElementsOfFile(qint64 maxBytes);
    // A lower budget a test sets (0 restores it), so that it need not build files of millions of
    // elements.
    static void setTreeBudgetForTesting(qint64 bytes);

    // The bounds in force: the ones above, or lower ones a test sets so that it need not build
    // texts of gigabytes (Limits() restores them). A parser keeps those in force when made.
    static Limits limits();
    static void setLimitsForTesting(const Limits &limits);
    // Why a text of that many bytes whose elements (attributes included) nest that deep (the
    // root at 1) would not be read back, in words for the user ("it would be over 4 GiB");
    // empty when it would.
    static QString whyUnreadable(qint64 bytes, qint64 elements, qint64 depth);

    ZQXMLParser();
    // A parser held to other bounds than those in force: a reader of a file kind whose trees are
    // smaller bounds their elements lower.
    explicit ZQXMLParser(const Limits &limits);
    ~ZQXMLParser();
    static std::unique_ptr<ZQXMLParser> parser() { return std::make_unique<ZQXMLParser>(); }

    // A new parser's tree of the bytes or the text; none, with the parser's reason, when no tree
    // results or the parse throws (logged). droppedCharacters receives droppedCharacters() of the
    // tree, 0 without one.
    static ZQXMLObjectPtr readDocument(const QByteArray &data, QString *reason,
                                       qint64 *droppedCharacters = nullptr);
    static ZQXMLObjectPtr readDocument(const QString &text, QString *reason,
                                       qint64 *droppedCharacters = nullptr);
    static ZQXMLObjectPtr readDocument(const QByteArray &data, const Limits &limits, QString *reason,
                                       qint64 *droppedCharacters = nullptr);

    // A file's tree, read as ZQXMLObject::rootFromFilename reads it, within the bounds given (the
    // bytes of the file, the elements of its tree); none, with why in reason (the parser's, or the
    // system's when the file cannot be read). droppedCharacters receives how many characters the
    // reading dropped, those dropped before the parse included.
    static ZQXMLObjectPtr readFile(const QString &path, const Limits &limits, QString *reason,
                                   qint64 *droppedCharacters = nullptr);

    // One element's bytes as they stand inside a document: no prolog line before it, the first
    // tag is the element's. Read as readDocument reads a document; none, with the reason, when
    // the bytes are not one whole element.
    static ZQXMLObjectPtr readElement(const QByteArray &data, QString *reason);

    // Whether a text's first bytes can begin a document this parser reads: after an optional
    // byte-order mark and the characters it drops, a "<". A text that cannot fails with
    // NotXMLReason whatever follows, so it is refused from them before the rest is read. First
    // bytes that are all dropped characters are taken as no document either: only a damaged
    // file holds a run of them. No bytes, or a mark alone, leave it to the reader.
    static bool mayBeginDocument(QByteArrayView head);
    // How many first bytes of a file mayBeginDocument is shown.
    static constexpr qint64 HeadBytes = 4096;
    static inline const QString NotXMLReason = QStringLiteral("it does not begin as XML");

    ZQXMLObjectPtr root() const { return m_xroot; }
    // Bytes are UTF-8 (a leading byte-order mark dropped) when they are valid UTF-8, else Mac
    // OS Roman.
    ZQXMLObjectPtr rootWithData(const QByteArray &data);
    // Reads every character through processCharacter, without the shortcuts that take runs of
    // plain text and tags at once; both ways read the same tree. For checking the shortcuts.
    void setCharacterSteps(bool on) { m_characterSteps = on; }
    ZQXMLObjectPtr parseString(const QString &text);
    // Why the last parse gave no tree, in words for the user ("too many elements",
    // "elements nested too deeply"); empty after a parse that succeeded.
    QString failureReason() const { return m_failureReason; }
    // How many characters of the last text read were dropped as no text (control characters
    // other than tab and the line ends): a text that held any is damaged.
    qint64 droppedCharacters() const { return m_droppedCharacters; }
    void processCharacter(char32_t c);

    void printError(const QString &message);
    void printWarning(const QString &message);
    void printError(const QString &message, const QString &explanation);

    static QString removeEOLFrom(const QString &text);
    static QString cleanTag(const QString &tag);
    // The character a numeric reference names; 0 when it names none that text may hold
    // (NUL, a lone surrogate, beyond Unicode).
    static char32_t decodeCharacter(QStringView text);
    static bool isEOL(char16_t c) { return c == 10 || c == 13; }
    static bool isWhiteSpace(char16_t c) { return c == 32 || c == 9; }
    // A start tag without attributes as the parser names its element: without a closing "/"
    // and the line ends around it.
    static std::string_view plainTagName(std::string_view tag);
    // Removes from the bytes the characters the parser drops wherever they stand (control
    // characters other than tab and the line ends); answers how many bytes are left. A reader
    // that looks at the text without parsing it sees what the parser sees.
    static qsizetype removeDroppedCharacters(char *bytes, qsizetype size);
    // A name as a failure text shows it: its first 200 characters, then "..." when it goes on,
    // so that a crafted name of megabytes is never copied whole into a message. The bytes are
    // UTF-8 (what is not becomes replacement characters).
    static QString shownName(QStringView name);
    static QString shownName(std::string_view name);

private:
    using Bytes = std::string_view;
    struct Message {
        QString text;
        quint64 level;
        bool logOnly;
    };

    ZQXMLObjectPtr readData(const QByteArray &data, bool element);
    ZQXMLObjectPtr readText(Bytes text, bool element = false);
    ZQXMLObjectPtr readOnce(Bytes text, bool afterProlog);
    void report(const QString &text, quint64 level, bool logOnly = false);
    void releaseMessages();
    void doInitialCharacter(char32_t c);
    void doDataCharacter(char32_t c);
    void doTagCharacter(char32_t c);
    void doSpecialCharacter(char32_t c);
    void doCommentCharacter(char32_t c);
    void doPrologCharacter(char32_t c);
    void dataBegin();
    void tagBegin();
    void commentBegin();
    void prologBegin();
    qsizetype takeElements(const char *p, qsizetype n, qsizetype i);
    qsizetype takeLeaf(const char *p, qsizetype n, Bytes tag, qsizetype from);
    qsizetype takeCheckedLeaf(const char *p, qsizetype n, Bytes tag, qsizetype from);
    void tagFinish();
    void finishTag(Bytes tag, Bytes text);
    void processTagThatIncludesAttributes(Bytes tag);
    void processAttributeTagCharacter(char c, bool fromReference);
    void doInitialAttribTagCharacter(char c);
    void doDataAttribTagCharacter(char c, bool fromReference);
    void doSecondaryAttribTagCharacter(char c);
    void doSecondaryDataAttribTagCharacter(char c, bool fromReference);
    void finishSpecial(char32_t ch);
    void finishSpecialIgnoringEscape();

    ZQXMLObject *currentObject() const { return m_open.empty() ? nullptr : m_open.back(); }
    // heldName receives the name as the arena keeps it.
    ZQXMLObject *newElement(ZQXMLObject *parent, Bytes ident, bool isAttribute = false,
                            Bytes *heldName = nullptr);
    void openElement(ZQXMLObject *element, size_t childrenStart, Bytes name);
    void closeElement();
    void releaseScratch(size_t from);
    void fail(const QString &message);
    void noteFailure(const QString &reason);
    QString shownCurrent() const;
    bool isComplete() const;

    qint32 m_state = Initial;
    qint32 m_savstate = Initial;
    qint32 m_precomment = Initial;
    qint32 m_ltcount = 0;
    bool m_valid = false;
    // The text buffers hold UTF-8; a reference counts in UTF-16 units, as its limits do.
    std::string m_current;
    QString m_currentspecial;
    std::string m_currentTag;
    std::string m_currentComment;
    std::vector<ZQXMLObject *> m_open; // the open elements; the last is the current object
    std::vector<Bytes> m_openNames;    // their names as UTF-8, held by the arena
    std::vector<size_t> m_openStart;   // where each open element's children begin in m_scratch
    // Made elements waiting for their parent to close, each holding the reference its parent's
    // children array will hold.
    std::vector<ZQXMLObject *> m_scratch;
    size_t m_attribElementIndex = 0;
    Bytes m_attribElementName;
    ZQXMLObjectPtr m_xroot;
    // The attribute machine's name and value buffer.
    std::string m_attribText;
    qint32 m_atstate = 0;
    ZQXMLObject *m_currentAttribTagObject = nullptr;
    ZQXMLObject *m_currentAttribTagChild = nullptr;
    bool m_roottagged = false;
    char m_stringterminator = 0;

    std::vector<qsizetype> m_referenceQuotes; // positions in the tag of quotes made by references
    qint64 m_elementCount = 1;                // the tree's nodes, the root and attributes included
    bool m_characterSteps = false;
    // Messages wait while a reading may still be replaced by a second one.
    bool m_holdMessages = false;
    std::vector<Message> m_messages;
    const ZQXMLName *m_lastName = nullptr; // the name of the element made last
    QString m_failureReason;
    qint64 m_droppedCharacters = 0;
    const Limits m_limits;
    ZQXMLNodeArena *m_arena;
};
