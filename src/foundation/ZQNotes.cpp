/*
 * Keeps an ordered list of note pages with a current index and converts both, with the window
 * state, to and from XML and a keyed archive. Editing and paging go through the index, which
 * setCurrentIndex stores unchecked, so the methods here test or clamp it before they use it. Both
 * readers build the list first and settle the index afterwards, because its valid range depends on
 * the number of pages.
 */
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
    // The static's initialiser runs once, on the first call; later calls find it done and register
    // nothing.
    static const bool registered = [] {
        ArchiveRegistry::registerClass<ZQNotes>(ClassName);
        ArchiveRegistry::registerClass<ZQNote>(ZQNote::ClassName);
        return true;
    }();
    Q_UNUSED(registered);
}

QSet<QString> ZQNotes::archiveClasses()
{
    registerArchiveClasses();
    return {ClassName, ZQNote::ClassName};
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
    // The clamp keeps the insert position valid even for a stale index. With three pages, a
    // current index of 1 inserts at 2, -1 inserts at 0 and 9 appends at 3.
    m_currentIndex = std::clamp<qint64>(m_currentIndex + 1, 0, m_notes.size());
    m_notes.insert(m_currentIndex, note);
}

void ZQNotes::deleteNote(const ZQNotePtr &note)
{
    // Pages are matched by pointer, not by their text. The index stays put, so deleting the
    // current page makes the following one current; deleting the last of three moves the index
    // from 2 to 1.
    if (!m_notes.removeOne(note))
        return;
    makeUsable();
}

void ZQNotes::nextNote()
{
    if (m_notes.isEmpty())
        return;
    ++m_currentIndex;
    // The test for a negative index covers one set from outside: -5 becomes 0 instead of creeping
    // up to the list.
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
    // The blank page has to be there before the index is settled, so that the final 0 names a real
    // page.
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

    const ZQXMLObjectPtr x = element->childWithIdent(FrameXKey);
    const ZQXMLObjectPtr y = element->childWithIdent(FrameYKey);
    const ZQXMLObjectPtr w = element->childWithIdent(FrameWidthKey);
    const ZQXMLObjectPtr h = element->childWithIdent(FrameHeightKey);
    // The frame is taken only when all four numbers are present; otherwise it stays the null rect.
    // XML holds it flipped, while the archive stores it as it is in memory.
    if (x && y && w && h)
        notes->m_windowFrame =
            flipYForScreen(QRectF(x->cgfloatData(), y->cgfloatData(), w->cgfloatData(), h->cgfloatData()));

    if (const ZQXMLObjectPtr show = element->childWithIdent(ShowWindowKey))
        notes->m_windowShowing = show->boolData();

    const ZQXMLObjectList pages =
        element->allForQuery(QStringLiteral("<%1><%2>").arg(NotesTag, ZQNote::NoteTag));
    if (pages.empty()) {
        notes->m_notes.append(ZQNote::zqNote());
    } else {
        // Each addNote steps on from here, giving 0, 1, 2, so pages keep the order of the file.
        // Without a stored index the last page ends up current.
        notes->m_currentIndex = -1;
        for (const ZQXMLObjectPtr &page : pages) {
            auto note = ZQNote::zqNote();
            if (const ZQXMLObjectPtr text = page->childWithIdent(ZQNote::TextKey))
                note->setText(text->attributedData());
            notes->addNote(note);
        }
    }

    if (const ZQXMLObjectPtr current = element->childWithIdent(CurrentKey)) {
        const qint64 index = current->integerData();
        // An index outside the list selects the first page, not the nearest: 5 with three pages
        // gives 0.
        notes->m_currentIndex = index < 0 || index >= notes->m_notes.size() ? 0 : index;
    }
    return notes;
}

ZQXMLObjectPtr ZQNotes::xmlobject() const
{
    auto root = ZQXMLObject::objectWithIdent(NotesTag);
    const QRectF frame = flipYForScreen(m_windowFrame);
    root->addChildWithIdent(FrameXKey, frame.x());
    root->addChildWithIdent(FrameYKey, frame.y());
    root->addChildWithIdent(FrameWidthKey, frame.width());
    root->addChildWithIdent(FrameHeightKey, frame.height());
    root->addChildWithIdent(CurrentKey, m_currentIndex);
    // Written only when true, since the reader takes a missing element as a closed window.
    if (m_windowShowing)
        root->addChildWithIdent(ShowWindowKey, true);
    for (const ZQNotePtr &note : m_notes)
        root->adoptChild(note->xmlobject());
    return root;
}

void ZQNotes::encodeWithCoder(KeyedArchiver &coder) const
{
    QVariantList list;
    for (const ZQNotePtr &note : m_notes)
        list.append(archivableVariant(note));
    coder.encodeObject(list, PagesKey);
    coder.encodeDouble(m_windowFrame.x(), FrameXKey);
    coder.encodeDouble(m_windowFrame.y(), FrameYKey);
    coder.encodeDouble(m_windowFrame.width(), FrameWidthKey);
    coder.encodeDouble(m_windowFrame.height(), FrameHeightKey);
    coder.encodeBool(m_windowShowing, ShowWindowKey);
    // The archive holds 32 bits, so a larger index is capped rather than wrapped, and a negative
    // one becomes 0.
    coder.encodeInt32(qint32(std::clamp<qint64>(m_currentIndex, 0, INT32_MAX)), CurrentKey);
}

bool ZQNotes::initWithCoder(KeyedUnarchiver &coder)
{
    m_notes.clear();
    // A missing array is no error at this point: the list stays empty and makeUsable supplies a
    // blank page.
    if (const std::optional<QVariantList> list = coder.decodeArrayForKey(PagesKey)) {
        for (const QVariant &value : *list) {
            ZQNotePtr note = archivableCast<ZQNote>(value);
            if (!note) {
                coder.failWithError(QStringLiteral("The notes hold something that is not a page."));
                return false;
            }
            m_notes.append(note);
        }
    }
    m_windowFrame = QRectF(coder.decodeDoubleForKey(FrameXKey), coder.decodeDoubleForKey(FrameYKey),
                           coder.decodeDoubleForKey(FrameWidthKey), coder.decodeDoubleForKey(FrameHeightKey));
    m_windowShowing = coder.decodeBoolForKey(ShowWindowKey);
    m_currentIndex = coder.decodeInt32ForKey(CurrentKey);
    // An index outside the list, or no pages, would leave nothing to show: the XML reader's rules.
    if (m_currentIndex < 0 || m_currentIndex >= m_notes.size())
        m_currentIndex = 0;
    // The index must be reset before this call, because makeUsable alone would move 7 with three
    // pages to the last page, 2, and not to the first.
    makeUsable();
    return !coder.failed();
}
