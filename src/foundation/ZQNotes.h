#pragma once

#include "foundation/ZQNote.h"
#include "foundation/ZQXMLObject.h"
#include "platform/Archivable.h"

#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>

#include <memory>

// A document's notes: ordered rich-text pages, one of them current, with the notes window's
// frame (screen coordinates, y up) and whether the window was open. Read from and written to
// the <ZQNotes> element of XML plots and the keyed archive of binary plots; both readers leave
// at least one page and a current index inside the list.
class ZQNotes : public Archivable
{
public:
    // The <ZQNotes> element and the archive: one word in both forms; the pages are <note>
    // children in XML and "notes" in the archive.
    static inline const QString NotesTag = QStringLiteral("ZQNotes");
    static inline const QString FrameXKey = QStringLiteral("frame_x");
    static inline const QString FrameYKey = QStringLiteral("frame_y");
    static inline const QString FrameWidthKey = QStringLiteral("frame_w");
    static inline const QString FrameHeightKey = QStringLiteral("frame_h");
    static inline const QString CurrentKey = QStringLiteral("current");
    static inline const QString ShowWindowKey = QStringLiteral("show_window");
    static inline const QString PagesKey = QStringLiteral("notes");
    static inline const QString ClassName = NotesTag;

    // An empty list; zqnotes() is the usual start.
    ZQNotes() = default;
    // One empty page, current.
    static std::shared_ptr<ZQNotes> zqnotes();
    static std::shared_ptr<ZQNotes> notesWithXMLObject(const ZQXMLObjectPtr &element);
    ZQXMLObjectPtr xmlobject() const;

    // Registers the notes classes with the archive registry; safe to call again.
    static void registerArchiveClasses();
    // The classes a keyed archive of notes may name; registers them.
    static QSet<QString> archiveClasses();

    const QList<ZQNotePtr> &notes() const { return m_notes; }
    void setNotes(const QList<ZQNotePtr> &notes) { m_notes = notes; }
    qint64 currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(qint64 index) { m_currentIndex = index; }
    // None when the index is outside the list.
    ZQNotePtr currentNote() const;
    QRectF windowFrame() const { return m_windowFrame; }
    void setWindowFrame(const QRectF &frame) { m_windowFrame = frame; }
    bool windowShowing() const { return m_windowShowing; }
    void setWindowShowing(bool showing) { m_windowShowing = showing; }

    // Inserts the page right after the current one and makes it current.
    void addNote(const ZQNotePtr &note);
    // Removes the page; the list never becomes empty (a new empty page takes the last one's place).
    void deleteNote(const ZQNotePtr &note);
    // Wrap around at either end.
    void nextNote();
    void prevNote();

    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

private:
    // The readers' rules: at least one page, the current index inside the list.
    void makeUsable();

    QList<ZQNotePtr> m_notes;
    qint64 m_currentIndex = 0;
    QRectF m_windowFrame;
    bool m_windowShowing = false;
};

using ZQNotesPtr = std::shared_ptr<ZQNotes>;
