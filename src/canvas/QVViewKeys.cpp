// The canvas's single-key commands: nudging, the inspector's information fields, choosing
// tools, solo selection, stepping the saved views and leaving a click-sets-point mode.

#include "canvas/QVView.h"

#include "canvas/QVSelectionManager.h"
#include "document/QVDocument.h"
#include "document/QVToolPalette.h"

namespace
{
// Lower case edits the inspector's field, upper case toggles its label on the plot.
struct InfoKey {
    // Always the lower-case letter; actionForCharacter derives the upper-case one.
    char16_t letter;
    const char *key;
};
constexpr InfoKey kInfoKeys[] = {{u'c', "chan"}, {u'k', "color"}, {u'p', "cir"}, {u'u', "use"},
                                 {u't', "gobo"}, {u'm', "dim"},   {u'g', "grp"}, {u'n', "num"}};
} // namespace

// A lower-case k gives "color" with toggleLabel false, an upper-case K gives the same key with it
// true, and a letter outside the table gives nothing.
std::optional<QVInfoKeyLetters::Action> QVInfoKeyLetters::actionForCharacter(QChar character)
{
    for (const InfoKey &info : kInfoKeys) {
        if (character.unicode() == info.letter)
            return Action{QLatin1String(info.key), false};
        if (character == QChar(info.letter).toUpper())
            return Action{QLatin1String(info.key), true};
    }
    return std::nullopt;
}

// Keys that act on selected objects are tried first, then those that work without a selection. The
// result tells the caller whether the key was used up.
bool QVView::keyDown(const QVKeyInput &event)
{
    const QString &characters = event.characters;
    if (characters.isEmpty())
        return false;
    const char16_t c = characters.at(0).unicode();
    QVToolPalette *tools = document() ? document()->tools() : nullptr;
    QVSelectionManager *manager = selectionManager();
    QVDocumentSelection *selection = documentSelection();

    if (characters.size() == 1 && selection && selection->selectionCount() > 0) {
        // In a flipped view y grows downwards, so moving up means a negative step.
        const double up = isFlipped() ? -1 : 1;
        // The selection manager does the moving when there is one; otherwise the selection is
        // shifted directly.
        const auto nudge = [&](double dx, double dy) {
            if (manager)
                manager->nudgeByX(dx, dy, this);
            else
                selection->offsetSelectionByX(dx, dy, this);
        };
        switch (c) {
        case QVFunctionKey::LeftArrow:
            if (event.option)
                services().selectPreviousView(*this);
            else
                nudge(-1, 0);
            return true;
        case QVFunctionKey::RightArrow:
            if (event.option)
                services().selectNextView(*this);
            else
                nudge(1, 0);
            return true;
        case QVFunctionKey::UpArrow:
            nudge(0, up);
            return true;
        case QVFunctionKey::DownArrow:
            nudge(0, -up);
            return true;
        // Return, and below it Tab, go to the inspector together with the window the key was typed
        // in.
        case 13:
            services().returnKeyPressed(window());
            return true;
        case 9:
            services().tabKeyPressed(window());
            return true;
        case u'!':
            scrollToSelection();
            setSoloSelection(true);
            return true;
        default:
            break;
        }
        if (const std::optional<QVInfoKeyLetters::Action> info = QVInfoKeyLetters::actionForCharacter(QChar(c))) {
            if (info->toggleLabel)
                services().toggleTextFieldForKey(window(), info->key);
            else
                services().editInfoForKey(window(), info->key);
            return true;
        }
        // The digit 1 is left out, so it falls through to the block below, which sets tool 0 and
        // keeps the selection.
        if (c >= u'2' && c <= u'8') {
            selection->deselectAllSendChange(true);
            if (tools)
                tools->setToolAtIndex(c - 49);
            return true;
        }
    }

    if (c >= u'1' && c <= u'8') {
        // Character 49 is the digit 1, so 1 to 8 become indexes 0 to 7.
        if (tools)
            tools->setToolAtIndex(c - 49);
        return true;
    }
    // Escape counts as handled even when no click-sets-point mode is armed.
    if (c == 27) {
        if (_clickSetsPoint > 0)
            setClickSetsPoint(0);
        return true;
    }
    // Reached when the selection block did not apply, so the saved views can be stepped with
    // nothing selected.
    if (event.option && c == QVFunctionKey::RightArrow)
        services().selectNextView(*this);
    else if (event.option && c == QVFunctionKey::LeftArrow)
        services().selectPreviousView(*this);
    return false;
}
