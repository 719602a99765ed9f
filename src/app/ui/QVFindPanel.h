// The find panel: a non-modal tool window over the find controller, with the find and
// replacement texts, the field pop-up, the four options, the buttons and the result.
#pragma once

#include "app/QVFindController.h"
#include "app/QVFindPanelController.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QVAppDelegate;

class QVFindPanel : public QDialog, public QVFindPanelController
{
public:
    // Loads the panel with the delegate as owner; the panel registers itself with it.
    static std::shared_ptr<QObject> loadWithOwner(QVAppDelegate &owner);
    // The controller searches the document the source answers (by default the document
    // controller's current one).
    explicit QVFindPanel(QVAppDelegate &owner, QVFindController::DocumentSource currentDocument = {});
    ~QVFindPanel() override;

    void showFindPanel() override;
    void centerFindPanel() override;
    void findAgain() override;
    bool findPanelIsKey() const override;

    QVFindController &controller() { return m_controller; }
    QLineEdit *findField() const { return m_findField; }
    QLineEdit *replaceField() const { return m_replaceField; }
    QComboBox *fieldPopup() const { return m_fieldPopup; }
    QLabel *resultLabel() const { return m_result; }
    QCheckBox *ignoreCaseBox() const { return m_ignoreCase; }
    QCheckBox *containsBox() const { return m_contains; }
    QCheckBox *matchSymbolBox() const { return m_matchSymbol; }
    QCheckBox *sameLayerBox() const { return m_sameLayer; }
    int centreCount() const { return m_centreCount; }

private:
    // Hands the texts to the controller and runs the action.
    void run(void (QVFindController::*action)());

    QVAppDelegate &m_owner;
    QVFindController m_controller;
    QLineEdit *m_findField = nullptr;
    QLineEdit *m_replaceField = nullptr;
    QComboBox *m_fieldPopup = nullptr;
    QLabel *m_result = nullptr;
    QCheckBox *m_ignoreCase = nullptr;
    QCheckBox *m_contains = nullptr;
    QCheckBox *m_matchSymbol = nullptr;
    QCheckBox *m_sameLayer = nullptr;
    int m_centreCount = 0;
};
