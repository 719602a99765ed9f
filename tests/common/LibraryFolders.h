#pragma once

// Resources and user folders of a test's own (or the shipped resources with a user folder of the
// test's own): Paths answers them while the object lives, and the shared gobo library built from
// them goes with it.
#include "libraries/QVGoboLibrary.h"
#include "platform/Paths.h"
#include "platform/Strings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class LibraryFolders
{
public:
    explicit LibraryFolders(bool ownResources = true) : m_previousHome(qgetenv("XDG_DATA_HOME"))
    {
        if (ownResources)
            Paths::setResourcesFolderForTesting(m_resources.path());
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
    }
    ~LibraryFolders()
    {
        QVGoboLibrary::releaseSharedQVGoboLibrary();
        Paths::setResourcesFolderForTesting(QString());
        // String tables read from these resources go with them.
        Strings::reload();
        if (m_previousHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_previousHome);
    }
    LibraryFolders(const LibraryFolders &) = delete;
    LibraryFolders &operator=(const LibraryFolders &) = delete;

    QString resources() const { return Paths::resourcesFolder(); }
    QString user() const { return Paths::userFolder(); }

    // Writes a file under a folder, making the folders on the way.
    static void write(const QString &folder, const QString &relativePath, const QByteArray &bytes)
    {
        const QString path = folder + QLatin1Char('/') + relativePath;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

private:
    QTemporaryDir m_resources, m_home;
    QByteArray m_previousHome;
};
