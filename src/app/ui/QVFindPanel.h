// The least find panel: a titled panel with the text to find. Searching the plot comes with the
// find and replace window; until then "Find Next" and find-again only show the panel.
#pragma once

#include "app/QVFindPanelController.h"

#include <QDialog>

class QLineEdit;
class QVAppDelegate;

class QVFindPanel : public QDialog, public QVFindPanelController
{
public:
    // Loads the panel with the delegate as owner; the panel registers itself with it.
    static std::shared_ptr<QObject> loadWithOwner(QVAppDelegate &owner);
    explicit QVFindPanel(QVAppDelegate &owner);
    ~QVFindPanel() override;

    void showFindPanel() override;
    void centerFindPanel() override;
    void findAgain() override;
    bool findPanelIsKey() const override;

    QLineEdit *findField() const { return m_findField; }
    int centreCount() const { return m_centreCount; }

private:
    QVAppDelegate &m_owner;
    QLineEdit *m_findField = nullptr;
    int m_centreCount = 0;
};
