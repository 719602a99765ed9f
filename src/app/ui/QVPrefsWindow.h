// The preferences window: the page list beside a stack of twelve pages, each control named after
// its outlet. It shows what its controller says each control holds and hands every change the
// user makes to the controller; there is no Apply or Cancel.
#pragma once

#include <QHash>
#include <QWidget>

class QButtonGroup;
class QComboBox;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QVPrefsController;

class QVPrefsWindow : public QWidget
{
public:
    explicit QVPrefsWindow(QVPrefsController &controller, QWidget *parent = nullptr);

    QListWidget *pageList() const { return m_pageList; }
    QStackedWidget *pages() const { return m_pages; }
    // The widget of an outlet of the control table, or of the network controls
    // ("_netsharingippopupbutton", "_oscippopupbutton", "_refreshhostsbutton",
    // "_refreshoschostsbutton").
    QWidget *controlForOutlet(const QString &outlet) const { return m_widgets.value(outlet); }

    // The slider's steps per unit of the stored quality (0 to 1).
    static constexpr int SliderSteps = 100;

private:
    void buildPages();
    void addNetworkRow(QWidget *page, const QString &outlet);
    void updateFromController();
    void updateNetworkControls();

    QVPrefsController &m_controller;
    QListWidget *m_pageList = nullptr;
    QStackedWidget *m_pages = nullptr;
    QHash<QString, QWidget *> m_widgets;
    QHash<QString, QWidget *> m_labels;
    QHash<QString, QButtonGroup *> m_radioGroups;
    QComboBox *m_netSharingPopUp = nullptr;
    QComboBox *m_oscPopUp = nullptr;
    QPushButton *m_refreshHosts = nullptr;
    QPushButton *m_refreshOSCHosts = nullptr;
};
