// The find panel's controller as the application delegate drives it: shown, centred the first
// time, asked to find again, and asked whether its panel is the key window.
#pragma once

class QVFindPanelController
{
public:
    virtual ~QVFindPanelController() = default;
    virtual void showFindPanel() = 0;
    virtual void centerFindPanel() = 0;
    virtual void findAgain() = 0;
    virtual bool findPanelIsKey() const = 0;
};
