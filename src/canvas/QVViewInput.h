// The canvas's input records and what a gesture or key reaches outside the view. The widget side
// (canvas/ui) turns Qt's mouse and key events into these records, so tests drive gestures and
// keys without a window.
#pragma once

#include <QPointF>
#include <QString>

#include <optional>

class QVView;

// One mouse event: its location in document points (not snapped), the modifiers (Alt is the
// option key), the click count and the time stamp in seconds.
struct QVMouseInput {
    QPointF location;
    bool shift = false;
    bool option = false;
    int clickCount = 1;
    double timestamp = 0;
};

// One key event: its text with the modifiers ignored (the arrows as the function-key characters
// below) and the option key.
struct QVKeyInput {
    QString characters;
    bool option = false;
};

namespace QVFunctionKey
{
constexpr char16_t UpArrow = 0xF700;
constexpr char16_t DownArrow = 0xF701;
constexpr char16_t LeftArrow = 0xF702;
constexpr char16_t RightArrow = 0xF703;
} // namespace QVFunctionKey

// The information fields single letters edit in the inspector, in the plan and in report tables:
// a lower-case letter edits its field, the upper-case one toggles the field's label.
namespace QVInfoKeyLetters
{
struct Action {
    QString key;
    bool toggleLabel = false;
};
// None for a character that names no field.
std::optional<Action> actionForCharacter(QChar character);
} // namespace QVInfoKeyLetters

// What the canvas's gestures and keys ask of the window, the inspector and the saved views. Every operation
// has the answer of a window that does not offer it; the window installs its own with QVView::setServices.
class QVViewServices
{
public:
    virtual ~QVViewServices() = default;

    // A click that sets a point. The origin moves (and the rulers follow) by the view's own
    // fallback unless the window takes it.
    virtual bool changeOrigin(QVView &view, const QPointF &point) { return false; }
    virtual void setModelPoint(QVView &view, const QPointF &point) {}

    // The inspector's information fields, asked from a key typed in a window (the plan's, or a
    // report table's), to which the keyboard goes back when the edit ends.
    virtual void editInfoForKey(const void *window, const QString &key) {}
    virtual void toggleTextFieldForKey(const void *window, const QString &key) {}
    virtual void returnKeyPressed(const void *window) {}
    virtual void tabKeyPressed(const void *window) {}

    // The inspector's tools tab, shown before the move, duplicate and add-new commands, and its
    // disable-field-selection boxes, refreshed after the canvas toggles the setting.
    virtual void jumpToToolsTab(QVView &view) {}
    virtual void updateDisableFieldSelection(QVView &view) {}

    // The saved views: by default the view's document steps through its own.
    virtual void selectNextView(QVView &view);
    virtual void selectPreviousView(QVView &view);
};
