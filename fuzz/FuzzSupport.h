// What every harness needs: an offscreen Qt application, the program's classes registered, the
// preferences in memory, no log output, and a clean process before every input, as the test
// main gives every test.
#pragma once

#include "FuzzBasics.h"

#include "app/QVClassRegistration.h"
#include "document/QVDocument.h"
#include "foundation/ZQSystemLog.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationQueue.h"
#include "platform/RunLoop.h"
#include "platform/SharedState.h"
#include "platform/UserDefaults.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace FuzzSupport
{

inline void initialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    quietStartUp();
}

// Undoes what the input before left: shared managers, observers, queued work.
inline void startInput()
{
    SharedState::resetAll();
    NotificationCenter::defaultCenter().removeAllObservers();
    NotificationQueue::defaultQueue().dequeueNotificationsMatching(Notification{}, 0);
    RunLoop::runUntilIdle();
    UserDefaults::useInMemoryStoreForTesting();
    registerApplicationClasses();
}

// Runs what the input queued (status messages, coalesced notifications).
inline void endInput()
{
    RunLoop::runUntilIdle();
}

// A plot that was read saves in both formats, and what it saved reads back; the XML form only
// when the plot has a page size, which that format needs.
inline void checkPlotSavesAndReadsBack(QVDocument &document)
{
    QString reason;
    const std::optional<QByteArray> archive = document.documentArchiveData();
    QVDocument fromArchive;
    if (!archive || !fromArchive.loadArchiveData(*archive, &reason))
        failWith("the binary form did not read back", reason);
    QVDocument fromXML;
    if (!fromXML.loadXMLData(document.documentContentsAsXMLData(), &reason) && !reason.contains("page size"))
        failWith("the XML form did not read back", reason);
}

} // namespace FuzzSupport
