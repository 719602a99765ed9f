// Entry point of the Zephlot desktop application.
#include "foundation/ui/ZQMessageWindowController.h"
#include "platform/ui/QtDialogs.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QTextStream>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    // Answer --version before touching the display so it works on any machine.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Zephlot %s\n", ZEPHLOT_VERSION);
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setOrganizationName("Zephlot");
    QApplication::setApplicationName("Zephlot");
    QApplication::setApplicationVersion(ZEPHLOT_VERSION);

    // Questions from the model are asked with Qt dialogs from here on.
    QtDialogs dialogs;
    Dialogs::setShared(&dialogs);

    // The one message window; status messages reach it from here on.
    (new ZQMessageWindowController)->awakeFromNib();
    QObject::connect(&app, &QApplication::aboutToQuit,
                     [] { ZQMessageWindowController::applicationWillTerminate(); });

    // Stand-in window until the document window exists.
    QMainWindow window;
    window.setWindowTitle("Zephlot");
    auto *label = new QLabel(QStringLiteral("Zephlot %1").arg(ZEPHLOT_VERSION), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    auto *quit = new QAction(QObject::tr("Quit"), &window);
    quit->setShortcut(QKeySequence::Quit);
    quit->setShortcutContext(Qt::ApplicationShortcut);
    QObject::connect(quit, &QAction::triggered, &app, &QApplication::quit);
    window.addAction(quit);
    window.resize(800, 600);
    window.show();
    const int status = app.exec();
    Dialogs::setShared(nullptr);
    return status;
}
