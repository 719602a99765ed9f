// The application's one font panel: a QFontDialog kept open beside the windows (no OK or
// Cancel), over the shared FontManager. Showing it shows the manager's selected font, and it
// follows the selection while open. A change the user makes becomes the manager's conversion
// (only the size changed: that size for every object; only the family: that family; otherwise
// the whole font), then the change handler the application installs passes "changeFont:" to the
// window the user works in. While shown it stays above the program's windows (a maximised plot
// window, a sheet), and it goes while another program is in front, as palettes do.
#pragma once

#include "platform/NotificationCenter.h"

#include <QFont>

#include <functional>

class QFontDialog;
class QWidget;

class QVFontPanel
{
public:
    using ChangeHandler = std::function<void()>;

    static QVFontPanel &sharedFontPanel();
    // What a change in the panel triggers after the conversion is set; none does nothing more.
    static void setChangeHandler(ChangeHandler handler);
    // The handler in force, so that a sheet can put it back after its own.
    static ChangeHandler changeHandlerInForce();
    // Shows the manager's selected font when the panel exists and is shown.
    static void updateIfShown();
    // Whether the window is the shared panel's (without making the panel).
    static bool isPanelWindow(const QWidget *window);

    // A sheet lends the panel to its own fields while it is up: its handler takes every change,
    // never the window behind it. When the loan ends, the handler before it and the font the
    // panel showed come back, and a shown panel shows that font again.
    class Loan
    {
    public:
        explicit Loan(ChangeHandler handler);
        ~Loan();
        Loan(const Loan &) = delete;
        Loan &operator=(const Loan &) = delete;

    private:
        ChangeHandler _previous;
        QFont _font;
        bool _multiple = false;
    };

    QVFontPanel();
    ~QVFontPanel();
    QVFontPanel(const QVFontPanel &) = delete;
    QVFontPanel &operator=(const QVFontPanel &) = delete;

    // Shows the panel in front with the manager's selected font.
    void orderFront();
    bool isVisible() const;
    // Shows the manager's selected font without counting it as a change.
    void updateFromFontManager();
    QFontDialog *dialog() const { return _dialog; }

private:
    void fontChanged(const QFont &font);

    QFontDialog *_dialog = nullptr;
    // What the panel showed before the user's change: the base of the conversion.
    QFont _shown;
    bool _updating = false;
    // Shown when the program went to the background, to be shown again when it comes back.
    bool _awayWithProgram = false;
    ObserverToken _observer{};
};
