// The Open URL panel's window: an address field with OK, Cancel and Reset, reporting each
// button to its boss.
#pragma once

#include "foundation/ZQEnterURLPanel.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

class ZQURLPanel : public QDialog, public ZQEnterURLPanel
{
    Q_OBJECT

public:
    // Builds the panel, lets the boss set it up and shows it (not modal). The pointer owns the
    // panel; it is deleted once control returns to the event loop.
    static std::shared_ptr<ZQEnterURLPanel> loadWithBoss(ZQEnterURLPanelBoss *boss,
                                                         QWidget *parent = nullptr);

    QString infieldText() const override;
    void setInfieldText(const QString &text) override;
    void setMessage(const QString &text) override;
    void setResetButtonVisible(bool visible) override;
    void showPanel() override;
    void closePanel() override;

    // Escape and the close box are Cancel.
    void reject() override;

    QLineEdit *infield() const { return m_infield; }
    QPushButton *resetButton() const { return m_resetButton; }

private:
    ZQURLPanel(ZQEnterURLPanelBoss *boss, QWidget *parent);

    ZQEnterURLPanelBoss *m_boss;
    QLabel *m_message;
    QLineEdit *m_infield;
    QPushButton *m_resetButton;
    bool m_closing = false;
};
