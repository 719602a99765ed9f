// Entry point of the Zephlot desktop application.
#include "database/QVFrameManager.h"
#include "database/QVLampManager.h"
#include "database/ui/QtListSheetRunner.h"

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

    // Shared lists that instrument types and reports look up, released at termination.
    QVLampManager::initSharedQVLampManagerWithStandardFiles();
    QVFrameManager::initSharedQVFrameManagerWithStandardFiles();
    QtListSheetRunner listSheets;
    QVListSheetRunner::setShared(&listSheets);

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
    QVListSheetRunner::setShared(nullptr);
    QVFrameManager::releaseSharedQVFrameManager();
    QVLampManager::releaseSharedQVLampManager();
    return status;
}
