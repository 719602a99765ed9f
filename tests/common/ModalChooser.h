// Scripted dialogs whose item chooser runs as the real one does: a modal window of its own over
// the window it was asked for, which takes the focus from that window (a plot window then closes
// an open cell editor) and runs its own event loop, which delivers what was posted meanwhile,
// deferred deletes included, before the scripted answer ends it.
#pragma once

#include "ChooserWithSideEffect.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

class ModalChooser : public ChooserWithSideEffect
{
public:
    int runItemChooser(const ItemChooserRequest &request, QObject *window) override
    {
        auto *over = qobject_cast<QWidget *>(window);
        QDialog chooser(over ? over->window() : nullptr);
        chooser.setWindowTitle(QStringLiteral("Choose"));
        chooser.setModal(true);
        int answer = -1;
        QTimer::singleShot(0, &chooser, [&] {
            QApplication::setActiveWindow(&chooser);
            // Answered once the loop has delivered what the focus change let go.
            QTimer::singleShot(0, &chooser, [&] {
                answer = ChooserWithSideEffect::runItemChooser(request, window);
                chooser.accept();
            });
        });
        chooser.exec();
        return answer;
    }
};
