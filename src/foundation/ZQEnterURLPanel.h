// The Open URL panel: a window with an address field and OK, Cancel and Reset buttons. Its
// owner (the boss) decides what the buttons do; the window side builds the panel.
#pragma once

#include <QString>

class ZQEnterURLPanel;

// What the panel asks of its owner.
class ZQEnterURLPanelBoss
{
public:
    // Codes the panel's buttons send.
    static constexpr int OKCode = 1;
    static constexpr int CancelCode = -1;
    static constexpr int ResetCode = 2;

    virtual ~ZQEnterURLPanelBoss() = default;
    // Called once the panel is built, before it shows.
    virtual void setupZQEnterURLPanel(ZQEnterURLPanel *panel) = 0;
    // OK sends the address text; Cancel and Reset send none.
    virtual void enterURLPanelActionCode(int code, const QString &urlString) = 0;
};

class ZQEnterURLPanel
{
public:
    virtual ~ZQEnterURLPanel() = default;
    // The address field.
    virtual QString infieldText() const = 0;
    virtual void setInfieldText(const QString &text) = 0;
    // The line above the field.
    virtual void setMessage(const QString &text) = 0;
    virtual void setResetButtonVisible(bool visible) = 0;
    virtual void showPanel() = 0;
    // Closes the window; the panel may go away once control returns to the event loop.
    virtual void closePanel() = 0;
};
