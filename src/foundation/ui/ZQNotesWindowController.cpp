/*
 * Keeps a text view and the current page of an owner's notes in step. Typing sets a flag through
 * textDidChange(); checkNoteNeedUpdate() acts on it by copying the view into the page and telling
 * the owner of the change; updateTextViewForCurrent() goes the other way and loads the page into
 * the view. An action that changes the current page therefore copies, changes and reloads in that
 * order, or pending edits would land in another page. Window events reach their handlers through
 * eventFilter(), and the Close event ends the controller's life.
 */
#include "foundation/ui/ZQNotesWindowController.h"

#include "foundation/ZQAppKitGraphicUtilities.h"
#include "platform/Dialogs.h"
#include "platform/Strings.h"
#include "platform/StyledTextDocument.h"
#include "platform/ui/WindowConventions.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>
#include <memory>

namespace
{

// The key is read as Latin-1, while the fallback is read as UTF-8 and may hold any character.
QString localized(const char *key, const char *fallback)
{
    return Strings::localized(QString::fromLatin1(key), QStringLiteral("Localizable"),
                              QString::fromUtf8(fallback));
}

// Infinity would pass the size test, so finiteness is tested as well. A stored frame of 0 by 0 is
// refused, and the window then keeps the size the constructor gave it, 480 by 420.
bool isUsableFrame(const QRectF &frame)
{
    return std::isfinite(frame.x()) && std::isfinite(frame.y()) && std::isfinite(frame.width()) &&
           std::isfinite(frame.height()) && frame.width() > 0 && frame.height() > 0;
}

} // namespace

// A null owner is accepted: notes() then yields null, and adding, deleting and turning pages do
// nothing.
ZQNotesWindowController::ZQNotesWindowController(ZQNotesOwner *owner) : m_notesowner(owner)
{
    m_window = new QWidget(nullptr, Qt::Window);
    m_window->resize(480, 420);
    m_textview = new QTextEdit(m_window);
    m_textview->setAcceptRichText(true);
    m_textview->document()->setDefaultFont(typingFont());

    auto *add = new QPushButton(tr("Add Page"), m_window);
    auto *remove = new QPushButton(tr("Delete Page"), m_window);
    m_prevbutton = new QPushButton(QStringLiteral("◀"), m_window);
    m_nextbutton = new QPushButton(QStringLiteral("▶"), m_window);
    m_prevbutton->setToolTip(tr("Previous Page"));
    m_nextbutton->setToolTip(tr("Next Page"));
    // A page button hands the keyboard back to the page, so what is typed next goes there and a
    // space does not press the button again.
    const auto pageButton = [this](QPushButton *button, void (ZQNotesWindowController::*action)(QObject *)) {
        connect(button, &QPushButton::clicked, this, [this, action] {
            (this->*action)(nullptr);
            m_textview->setFocus(Qt::OtherFocusReason);
        });
    };
    pageButton(add, &ZQNotesWindowController::addNote);
    pageButton(remove, &ZQNotesWindowController::deleteNote);
    pageButton(m_prevbutton, &ZQNotesWindowController::previousNote);
    pageButton(m_nextbutton, &ZQNotesWindowController::nextNote);

    // The page buttons stay centred under the text as the window resizes.
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addStretch();
    buttons->addWidget(m_prevbutton);
    buttons->addWidget(m_nextbutton);
    buttons->addStretch();
    buttons->addWidget(remove);
    auto *layout = new QVBoxLayout(m_window);
    layout->addWidget(m_textview);
    layout->addLayout(buttons);

    const auto addAction = [this](const QString &title, QKeySequence keys,
                                  void (ZQNotesWindowController::*slot)(QObject *)) {
        auto *action = new QAction(title, m_window);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        // A shortcut leaves the focus in the text view, so no FocusOut has copied the edits
        // beforehand; the save and print methods do that themselves.
        connect(action, &QAction::triggered, this, [this, slot] { (this->*slot)(nullptr); });
        m_window->addAction(action);
    };
    addAction(tr("Save"), QKeySequence::Save, &ZQNotesWindowController::saveDocument);
    addAction(tr("Save Page As RTF…"), QKeySequence::SaveAs, &ZQNotesWindowController::saveDocumentTo);
    addAction(tr("Page Setup…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
              &ZQNotesWindowController::runPageLayout);
    addAction(tr("Print…"), QKeySequence::Print, &ZQNotesWindowController::printDocument);
    m_window->setContextMenuPolicy(Qt::ActionsContextMenu);

    // Connected after the view is set up, so nothing done to the document above counts as an edit.
    connect(m_textview, &QTextEdit::textChanged, this, [this] { textDidChange(); });
    m_window->installEventFilter(this);
    m_textview->installEventFilter(this);
}

ZQNotesWindowController::~ZQNotesWindowController()
{
    // The window has no Qt parent, so it is deleted here; its buttons, layouts, actions and text
    // view go with it.
    delete m_window;
}

ZQNotesWindowController *ZQNotesWindowController::loadForOwner(ZQNotesOwner *owner)
{
    auto *controller = new ZQNotesWindowController(owner);
    controller->awakeFromNib();
    return controller;
}

void ZQNotesWindowController::awakeFromNib()
{
    if (m_notesowner)
        m_notesowner->setZQNotesWindowController(this);
    m_window->setWindowTitle((m_notesowner ? m_notesowner->displayName() : QString()) +
                             QStringLiteral("- Notes"));
    updateTextViewForCurrent();
    if (const ZQNotesPtr n = notes()) {
        const QRectF frame = n->windowFrame();
        // The stored frame is y-up. It is first moved onto the screen in those coordinates and
        // then flipped into Qt's top-down ones; windowDidMove() does the reverse flip when
        // storing.
        if (isUsableFrame(frame))
            m_window->setGeometry(flipYForScreen(insureRectOnScreen(frame)).toRect());
        n->setWindowShowing(true);
    }
    showWindow();
    // Set last, so that Move events delivered while the window is being placed and shown do not
    // overwrite the stored frame.
    m_isAwake = true;
    m_delete_after_save = false;
}

ZQNotesPtr ZQNotesWindowController::notes() const
{
    return m_notesowner ? m_notesowner->notes() : nullptr;
}

ZQNotePtr ZQNotesWindowController::currentNote() const
{
    const ZQNotesPtr n = notes();
    return n ? n->currentNote() : nullptr;
}

// A non-null notes() implies an owner, so m_notesowner needs no check of its own after the early
// return. The same holds in deleteNote() and saveAsPanelReturnedOK().
void ZQNotesWindowController::addNote(QObject *)
{
    checkNoteNeedUpdate();
    const ZQNotesPtr n = notes();
    if (!n)
        return;
    n->addNote(ZQNote::zqNote());
    updateTextViewForCurrent();
    m_notesowner->updateChangeCount(0);
}

void ZQNotesWindowController::deleteNote(QObject *)
{
    checkNoteNeedUpdate();
    const ZQNotesPtr n = notes();
    if (!n)
        return;
    Alert alert;
    alert.messageText = localized("note_delete_warning", "Delete this page of notes?");
    alert.informativeText = localized("note_delete_itext", "The page cannot be restored once deleted.");
    alert.buttons = {localized("ok", "OK"), localized("cancel", "Cancel"), localized("save", "Save")};
    // A deleted page cannot be undone, so Return keeps it.
    alert.defaultButton = 1;
    // The result is an index into alert.buttons: 0 deletes, 1 cancels, 2 saves the page first and
    // deletes it only if the write succeeds.
    const int button = Dialogs::shared().runAlert(alert, m_window).button;
    if (button == 0) {
        n->deleteNote(n->currentNote());
        // The view still shows the deleted page. The edit flag was cleared at the top, so
        // reloading loses nothing and the old text is not copied into the page that is now
        // current.
        updateTextViewForCurrent();
        m_notesowner->updateChangeCount(0);
    } else if (button == 2) {
        // Read by saveAsPanelReturnedOK() once the file is written.
        m_delete_after_save = true;
        saveDocumentTo();
    }
}

void ZQNotesWindowController::nextNote(QObject *)
{
    checkNoteNeedUpdate();
    if (const ZQNotesPtr n = notes()) {
        n->nextNote();
        updateTextViewForCurrent();
    }
}

void ZQNotesWindowController::previousNote(QObject *)
{
    checkNoteNeedUpdate();
    if (const ZQNotesPtr n = notes()) {
        n->prevNote();
        updateTextViewForCurrent();
    }
}

void ZQNotesWindowController::saveDocument(QObject *sender)
{
    checkNoteNeedUpdate();
    if (m_notesowner)
        m_notesowner->saveDocument(sender);
}

void ZQNotesWindowController::saveDocumentTo(QObject *)
{
    SavePanelRequest request;
    request.nameFieldValue = localized("untitled note.rtf", "untitled note.rtf");
    request.allowedFileTypes = {QStringLiteral("rtf")};
    if (const std::optional<SavePanelResult> result = Dialogs::shared().runSavePanel(request, m_window))
        saveAsPanelReturnedOK(result->path);
    // Cleared whether the panel was cancelled, the write failed or it succeeded; left set, a later
    // plain save would delete its page.
    m_delete_after_save = false;
}

bool ZQNotesWindowController::saveAsPanelReturnedOK(const QString &path)
{
    // An empty path or an existing directory is refused without an alert. The alert below is for a
    // write that was tried and failed.
    if (path.isEmpty() || QFileInfo(path).isDir())
        return false;
    checkNoteNeedUpdate();
    const ZQNotesPtr n = notes();
    const ZQNotePtr note = n ? n->currentNote() : nullptr;
    if (!note)
        return false;
    QString error;
    if (!note->writeRTFToFile(path, &error)) {
        Alert alert;
        alert.style = AlertStyle::Critical;
        alert.messageText = localized("note_save_failed", "The page could not be saved.");
        alert.informativeText = QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), error);
        alert.buttons = {localized("ok", "OK")};
        Dialogs::shared().runAlert(alert, m_window);
        return false;
    }
    // Reached only after a successful write. The page removed is the very one written, held in
    // note since before the write.
    if (m_delete_after_save) {
        n->deleteNote(note);
        updateTextViewForCurrent();
        m_notesowner->updateChangeCount(0);
    }
    return true;
}

void ZQNotesWindowController::runPageLayout(QObject *)
{
    // open() returns at once, so the dialog must live on the heap, and it deletes itself when
    // closed. It edits the shared printer, which is how its settings reach a later print.
    auto *dialog = new QPageSetupDialog(printInfo(), m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}

void ZQNotesWindowController::printDocument(QObject *)
{
    checkNoteNeedUpdate();
    auto *dialog = new QPrintDialog(printInfo(), m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // Printing waits for acceptance, when the dialog has put its choices into the shared printer.
    // The text comes from the view, not from the stored page.
    connect(dialog, &QDialog::accepted, this, [this] { m_textview->print(printInfo()); });
    dialog->open();
}

// Runs inside the window's Close event, and m_closed makes a second Close harmless. Pending edits
// are copied while the owner still knows this controller. Deletion is deferred because the
// destructor deletes the window whose event is still being handled.
void ZQNotesWindowController::windowWillClose()
{
    if (m_closed)
        return;
    m_closed = true;
    checkNoteNeedUpdate();
    if (const ZQNotesPtr n = notes())
        n->setWindowShowing(false);
    if (m_notesowner)
        m_notesowner->setZQNotesWindowController(nullptr);
    deleteLater();
}

void ZQNotesWindowController::windowDidMove()
{
    if (!m_isAwake)
        return;
    if (const ZQNotesPtr n = notes())
        n->setWindowFrame(flipYForScreen(QRectF(m_window->geometry())));
}

void ZQNotesWindowController::windowDidBecomeKey()
{
    if (m_notesowner)
        m_notesowner->auxWindowBecameKeyOrMain(false);
}

void ZQNotesWindowController::windowDidResignMain()
{
    checkNoteNeedUpdate();
}

// Filling the view also emits textChanged; m_loading keeps a mere page load from marking the
// document as changed.
void ZQNotesWindowController::textDidChange()
{
    if (!m_loading)
        m_noteneedsupdate = true;
}

void ZQNotesWindowController::textDidEndEditing()
{
    checkNoteNeedUpdate();
}

void ZQNotesWindowController::showWindow()
{
    WindowConventions::fitOnScreen(m_window);
    WindowConventions::bringToFront(m_window);
}

void ZQNotesWindowController::close()
{
    m_window->close();
}

// Does nothing without a pending edit, so callers may call it freely, and several triggers in a
// row, such as focus loss followed by window deactivation, copy the text once.
void ZQNotesWindowController::checkNoteNeedUpdate()
{
    if (!m_noteneedsupdate)
        return;
    updateCurrentNote();
    m_noteneedsupdate = false;
}

void ZQNotesWindowController::updateCurrentNote()
{
    if (const ZQNotePtr note = currentNote())
        setNote(note, StyledTextDocument::fromDocument(*m_textview->document()));
}

void ZQNotesWindowController::updateTextViewForCurrent()
{
    const ZQNotePtr note = currentNote();
    // Holds until the method returns, so both the fill and the format change below run under it,
    // and the earlier value comes back on each way out.
    const QScopedValueRollback<bool> loading(m_loading, true);
    const StyledText text = note ? note->text() : StyledText();
    StyledTextDocument::fill(*m_textview->document(), text);
    if (text.isEmpty()) {
        // What is typed on an empty page comes out in the typing font, also in the saved page.
        const QFont font = typingFont();
        // An emptied document has no characters to carry a font, so the format is set on the
        // cursor. Family and size are named explicitly, which makes them part of the typed text
        // rather than a default of this view.
        QTextCharFormat typing;
        typing.setFontFamilies(QStringList{font.family()});
        typing.setFontPointSize(font.pointSizeF());
        m_textview->setCurrentCharFormat(typing);
    }
}

// The note must not be null; updateCurrentNote() checks before calling.
void ZQNotesWindowController::setNote(const ZQNotePtr &note, const StyledText &text)
{
    if (m_notesowner)
        m_notesowner->updateChangeCount(0);
    note->setText(text);
}

// Created on the first call and kept until the program ends. The function keeps ownership, so
// callers must not delete the pointer.
QPrinter *ZQNotesWindowController::printInfo()
{
    static std::unique_ptr<QPrinter> printer = std::make_unique<QPrinter>();
    return printer.get();
}

// QFontInfo reports the family really matched, so the result names a concrete face instead of the
// generic request. The size is set again because the second font is built from the family alone.
QFont ZQNotesWindowController::typingFont()
{
    // Whatever family fontconfig answers for the generic sans-serif name.
    QFont font(QStringLiteral("sans-serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(13);
    QFont resolved(QFontInfo(font).family());
    resolved.setPointSizeF(13);
    return resolved;
}

// Only observes: the base class returns false, so the window and the view still handle each event
// themselves.
bool ZQNotesWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Move:
            windowDidMove();
            break;
        case QEvent::Close:
            windowWillClose();
            break;
        case QEvent::WindowActivate:
            windowDidBecomeKey();
            break;
        case QEvent::WindowDeactivate:
            windowDidResignMain();
            break;
        default:
            break;
        }
    } else if (watched == m_textview && event->type() == QEvent::FocusOut) {
        textDidEndEditing();
    }
    return QObject::eventFilter(watched, event);
}
