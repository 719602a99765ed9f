// Real-world files of public formats live beside the project, in ../shared/testdata, and are
// read in place. A clone of the project alone has none: a test that needs them skips with a
// message, unless the environment sets ZEPHLOT_REQUIRE_SHARED_TESTDATA (CI does), which turns
// the skip into a failure so that the data is always read there.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QtGlobal>

// The folder of the shared data, or a subfolder of it.
inline QString sharedTestDataFolder(const QString &subfolder = QString())
{
    const QString root = QStringLiteral(ZEPHLOT_SHARED_TESTDATA);
    return subfolder.isEmpty() ? root : root + u'/' + subfolder;
}

// Skips (or fails, under CI) the current test when the folder does not exist.
#define ZEPHLOT_NEEDS_SHARED_TESTDATA(folder)                                                                \
    do {                                                                                                     \
        const QString zephlotSharedFolder = (folder);                                                        \
        if (!QDir(zephlotSharedFolder).exists()) {                                                           \
            if (qEnvironmentVariableIsSet("ZEPHLOT_REQUIRE_SHARED_TESTDATA"))                                \
                FAIL() << "shared test data missing: " << qPrintable(zephlotSharedFolder);                   \
            GTEST_SKIP() << "shared test data not found at " << qPrintable(zephlotSharedFolder)              \
                         << "; place the shared data beside the project to run this test";                   \
        }                                                                                                    \
    } while (0)
