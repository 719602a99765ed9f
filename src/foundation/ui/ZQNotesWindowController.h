#pragma once

#include "foundation/ZQNotes.h"
#include "foundation/ZQNotesOwner.h"
#include "platform/StyledText.h"

#include <QObject>
#include <QString>

class QPrinter;
class QPushButton;
class QTextEdit;
class QWidget;

// The notes window of one document: a text view editing the current page, buttons for the next
// and previous page, and actions to add and delete pages, save the current page as RTF, set up
// the page and print. Edits are copied into the page when the view loses focus, the window stops
// being main or closes, and before every page action and save. The controller lives while its
// window is open and deletes itself when the window closes.
class ZQNotesWindowController : public QObject
{
    Q_OBJECT
public:
    explicit ZQNotesWindowController(ZQNotesOwner *owner);
    ~ZQNotesWindowController() override;

    // Makes the window for the owner and shows it.
    static ZQNotesWindowController *loadForOwner(ZQNotesOwner *owner);
    void awakeFromNib();

    // Actions of the window's buttons and menu items.
    void addNote(QObject *sender = nullptr);
    void deleteNote(QObject *sender = nullptr);
    void nextNote(QObject *sender = nullptr);
    void previousNote(QObject *sender = nullptr);
    void saveDocument(QObject *sender = nullptr);
    void saveDocumentTo(QObject *sender = nullptr);
    void runPageLayout(QObject *sender = nullptr);
    void printDocument(QObject *sender = nullptr);

    // Window and text view events.
    void windowWillClose();
    void windowDidMove();
    void windowDidBecomeKey();
    void windowDidResignMain();
    void textDidChange();
    void textDidEndEditing();

    void showWindow();
    void close();

    ZQNotesOwner *notesOwner() const { return m_notesowner; }
    ZQNotesPtr notes() const;
    ZQNotePtr currentNote() const;
    bool noteNeedsUpdate() const { return m_noteneedsupdate; }
    void setNoteNeedsUpdate(bool needsUpdate) { m_noteneedsupdate = needsUpdate; }
    void checkNoteNeedUpdate();
    // Copies the text view into the current page.
    void updateCurrentNote();
    void updateTextViewForCurrent();
    void setNote(const ZQNotePtr &note, const StyledText &text);
    // Writes the current page as RTF to the path; a failed write is reported and deletes
    // nothing. False when nothing was written.
    bool saveAsPanelReturnedOK(const QString &path);

    // The application's shared print settings.
    static QPrinter *printInfo();
    // The font new pages are typed in: the system's default sans-serif face.
    static QFont typingFont();

    QWidget *window() const { return m_window; }
    QTextEdit *textView() const { return m_textview; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ZQNotesOwner *m_notesowner = nullptr;
    QWidget *m_window = nullptr;
    QTextEdit *m_textview = nullptr;
    QPushButton *m_nextbutton = nullptr;
    QPushButton *m_prevbutton = nullptr;
    bool m_isAwake = false;
    bool m_noteneedsupdate = false;
    bool m_delete_after_save = false;
    bool m_closed = false;
    // Set while the view is filled from a page, whose text is no edit.
    bool m_loading = false;
};
