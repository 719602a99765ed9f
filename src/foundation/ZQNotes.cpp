#include "foundation/ZQNotes.h"

#include "foundation/ZQAppKitGraphicUtilities.h"
#include "platform/ArchiveRegistry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <algorithm>

std::shared_ptr<ZQNotes> ZQNotes::zqnotes()
{
    auto notes = std::make_shared<ZQNotes>();
    notes->m_notes.append(ZQNote::zqNote());
    return notes;
}

void ZQNotes::registerArchiveClasses()
{
    static const bool registered = [] {
        ArchiveRegistry::registerClass<ZQNotes>(QStringLiteral("ZQNotes"));
        ArchiveRegistry::registerClass<ZQNote>(QStringLiteral("ZQNote"));
        return true;
    }();
    Q_UNUSED(registered);
}

QSet<QString> ZQNotes::archiveClasses()
{
    registerArchiveClasses();
    return {QStringLiteral("ZQNotes"), QStringLiteral("ZQNote")};
}

ZQNotePtr ZQNotes::currentNote() const
{
    if (m_currentIndex < 0 || m_currentIndex >= m_notes.size())
        return nullptr;
    return m_notes.at(m_currentIndex);
}

void ZQNotes::addNote(const ZQNotePtr &note)
{
    if (!note)
        return;
    m_currentIndex = std::clamp<qint64>(m_currentIndex + 1, 0, m_notes.size());
    m_notes.insert(m_currentIndex, note);
}

void ZQNotes::deleteNote(const ZQNotePtr &note)
{
    if (!m_notes.removeOne(note))
        return;
    makeUsable();
}

void ZQNotes::nextNote()
{
    if (m_notes.isEmpty())
        return;
    ++m_currentIndex;
    if (m_currentIndex >= m_notes.size() || m_currentIndex < 0)
        m_currentIndex = 0;
}

void ZQNotes::prevNote()
{
    if (m_notes.isEmpty())
        return;
    --m_currentIndex;
    if (m_currentIndex < 0 || m_currentIndex >= m_notes.size())
        m_currentIndex = m_notes.size() - 1;
}

void ZQNotes::makeUsable()
{
    if (m_notes.isEmpty())
        m_notes.append(ZQNote::zqNote());
    if (m_currentIndex >= m_notes.size())
        m_currentIndex = m_notes.size() - 1;
    if (m_currentIndex < 0)
        m_currentIndex = 0;
}

std::shared_ptr<ZQNotes> ZQNotes::notesWithXMLObject(const ZQXMLObjectPtr &element)
{
    auto notes = std::make_shared<ZQNotes>();
    if (!element)
        return zqnotes();

    const ZQXMLObjectPtr x = element->oneForQuery(QStringLiteral("<ZQNotes><frame_x>"));
    const ZQXMLObjectPtr y = element->oneForQuery(QStringLiteral("<ZQNotes><frame_y>"));
    const ZQXMLObjectPtr w = element->oneForQuery(QStringLiteral("<ZQNotes><frame_w>"));
    const ZQXMLObjectPtr h = element->oneForQuery(QStringLiteral("<ZQNotes><frame_h>"));
    if (x && y && w && h)
        notes->m_windowFrame =
            flipYForScreen(QRectF(x->cgfloatData(), y->cgfloatData(), w->cgfloatData(), h->cgfloatData()));

    if (const ZQXMLObjectPtr show = element->oneForQuery(QStringLiteral("<ZQNotes><show_window>")))
        notes->m_windowShowing = show->boolData();

    const ZQXMLObjectList pages = element->allForQuery(QStringLiteral("<ZQNotes><note>"));
    if (pages.empty()) {
        notes->m_notes.append(ZQNote::zqNote());
    } else {
        notes->m_currentIndex = -1;
        for (const ZQXMLObjectPtr &page : pages) {
            auto note = ZQNote::zqNote();
            if (const ZQXMLObjectPtr text = page->oneForQuery(QStringLiteral("<note><text>")))
                note->setText(text->attributedData());
            notes->addNote(note);
        }
    }

    if (const ZQXMLObjectPtr current = element->oneForQuery(QStringLiteral("<ZQNotes><current>"))) {
        const qint64 index = current->integerData();
        notes->m_currentIndex = index < 0 || index >= notes->m_notes.size() ? 0 : index;
    }
    return notes;
}

ZQXMLObjectPtr ZQNotes::xmlobject() const
{
    auto root = ZQXMLObject::objectWithIdent(QStringLiteral("ZQNotes"));
    const QRectF frame = flipYForScreen(m_windowFrame);
    root->addChildWithIdent(QStringLiteral("frame_x"), frame.x());
    root->addChildWithIdent(QStringLiteral("frame_y"), frame.y());
    root->addChildWithIdent(QStringLiteral("frame_w"), frame.width());
    root->addChildWithIdent(QStringLiteral("frame_h"), frame.height());
    root->addChildWithIdent(QStringLiteral("current"), m_currentIndex);
    if (m_windowShowing)
        root->addChildWithIdent(QStringLiteral("show_window"), true);
    for (const ZQNotePtr &note : m_notes)
        root->adoptChild(note->xmlobject());
    return root;
}

void ZQNotes::encodeWithCoder(KeyedArchiver &coder) const
{
    QVariantList list;
    for (const ZQNotePtr &note : m_notes)
        list.append(archivableVariant(note));
    coder.encodeObject(list, QStringLiteral("notes"));
    coder.encodeDouble(m_windowFrame.x(), QStringLiteral("frame_x"));
    coder.encodeDouble(m_windowFrame.y(), QStringLiteral("frame_y"));
    coder.encodeDouble(m_windowFrame.width(), QStringLiteral("frame_w"));
    coder.encodeDouble(m_windowFrame.height(), QStringLiteral("frame_h"));
    coder.encodeBool(m_windowShowing, QStringLiteral("show_window"));
    coder.encodeInt32(qint32(std::clamp<qint64>(m_currentIndex, 0, INT32_MAX)), QStringLiteral("current"));
}

bool ZQNotes::initWithCoder(KeyedUnarchiver &coder)
{
    m_notes.clear();
    if (const std::optional<QVariantList> list = coder.decodeArrayForKey(QStringLiteral("notes"))) {
        for (const QVariant &value : *list) {
            ZQNotePtr note = archivableCast<ZQNote>(value);
            if (!note) {
                coder.failWithError(QStringLiteral("The notes hold something that is not a page."));
                return false;
            }
            m_notes.append(note);
        }
    }
    m_windowFrame = QRectF(coder.decodeDoubleForKey(QStringLiteral("frame_x")),
                           coder.decodeDoubleForKey(QStringLiteral("frame_y")),
                           coder.decodeDoubleForKey(QStringLiteral("frame_w")),
                           coder.decodeDoubleForKey(QStringLiteral("frame_h")));
    m_windowShowing = coder.decodeBoolForKey(QStringLiteral("show_window"));
    m_currentIndex = coder.decodeInt32ForKey(QStringLiteral("current"));
    // An index outside the list, or no pages, would leave nothing to show: the XML reader's rules.
    if (m_currentIndex < 0 || m_currentIndex >= m_notes.size())
        m_currentIndex = 0;
    makeUsable();
    return !coder.failed();
}
