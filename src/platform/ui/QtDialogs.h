#pragma once

#include "platform/Dialogs.h"

// The dialogs as Qt widgets, each modal to the window it is given (or to the application).
class QtDialogs : public Dialogs
{
public:
    AlertResponse runAlert(const Alert &alert, QObject *window = nullptr) override;
    std::optional<QString> runTextEntry(const TextEntryRequest &request, QObject *window = nullptr) override;
    int runItemChooser(const ItemChooserRequest &request, QObject *window = nullptr) override;
    QStringList runOpenPanel(const OpenPanelRequest &request, QObject *window = nullptr) override;
    std::optional<SavePanelResult> runSavePanel(const SavePanelRequest &request,
                                                QObject *window = nullptr) override;
    bool runPageLayout(QPageLayout &layout, QObject *window = nullptr) override;
    PrintResult runPrintPanel(const PrintRequest &request, QObject *window = nullptr) override;
};
