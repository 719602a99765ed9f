// Entry point of the Zephlot desktop application.
#include "database/QVDatabaseManager.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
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

    // The field schema comes first among the shared managers: every document's key copies it.
    const bool fieldsLoaded = QVDatabaseManager::initSharedQVDatabaseManagerWithStandardFile();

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
    if (!fieldsLoaded)
        QMessageBox::warning(&window, QStringLiteral("Zephlot"),
                             QObject::tr("The standard field database could not be read. "
                                         "Information fields will have no names."));
    const int status = app.exec();
    QVDatabaseManager::releaseSharedQVDatabaseManager();
    return status;
}
