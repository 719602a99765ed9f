// Pictures of windows for whoever builds them: a widget rendered with QWidget::grab() as the
// offscreen platform draws it, written as a PNG under the build tree. The folder is
// $ZEPHLOT_SCREENSHOTS when set, else "screenshots" beside the test executable. A picture is
// for looking at; tests state what can be stated exactly and never compare pixels of one.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLayout>
#include <QPixmap>
#include <QRegularExpression>
#include <QString>
#include <QWidget>

inline QString screenshotDirectory()
{
    const QString configured = qEnvironmentVariable("ZEPHLOT_SCREENSHOTS");
    return configured.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots")
                                : configured;
}

// Where the picture "<name>.png" goes, the folder made and the name cleaned of characters a
// file name should not hold; empty when the folder cannot be made.
inline QString screenshotPath(const QString &name)
{
    const QString folder = screenshotDirectory();
    if (!QDir().mkpath(folder))
        return {};
    QString file = name;
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return folder + u'/' + file + QStringLiteral(".png");
}

// Shows the widget's window if it is hidden (so it takes the size it opens at), lets pending
// layout work run, grabs the widget, hides the window again and writes "<name>.png". Answers the file's path,
// or an empty text when it could not be written.
inline QString saveScreenshot(QWidget &widget, const QString &name)
{
    QWidget *window = widget.window();
    const bool wasHidden = !window->isVisible();
    if (wasHidden)
        window->show();
    // Layouts and header stretching finish in posted events and zero timers; this also runs a
    // test's own pending zero timers, so take pictures where none is waiting.
    if (window->layout())
        window->layout()->activate();
    QCoreApplication::processEvents();
    const QPixmap picture = widget.grab();
    if (wasHidden)
        window->hide();

    const QString path = screenshotPath(name);
    return !path.isEmpty() && picture.save(path, "PNG") ? path : QString();
}

// Writes an image drawn some other way (a rendered PDF page, a painted picture) as "<name>.png".
inline QString saveScreenshot(const QImage &image, const QString &name)
{
    const QString path = screenshotPath(name);
    return !path.isEmpty() && image.save(path, "PNG") ? path : QString();
}
