#pragma once

// Shared set-up for the instrument-type and key tests: the shipped field schema as the shared
// database, and a small document stand-in.
#include "database/QVDatabaseManager.h"
#include "database/QVKey.h"
#include "database/QVKeyOwner.h"
#include "../foundation/StatusRecorder.h"

#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQXMLObject.h"

#include <QSet>

#include <gtest/gtest.h>

inline void ensureSharedFieldDatabase()
{
    const auto shared = QVDatabaseManager::sharedQVDatabaseManager();
    if (!shared || !shared->kindForID(QStringLiteral("misc"))) {
        ASSERT_TRUE(QVDatabaseManager::initSharedQVDatabaseManagerWithStandardFile());
    }
}

// Instruments use the key IDs in usedIDs.
struct FakeDocument : QVKeyOwner {
    QSet<QString> usedIDs;
    const void *keyNotificationObject() const override { return this; }
    const QVKeyDistanceConverter *keyDistanceConverter() const override { return nullptr; }
    double keyFileVersion() const override { return 3.5; }
    bool includesKeyID(const QString &keyID) const override { return usedIDs.contains(keyID); }
};

inline QVKeyEntryPtr makeEntry(const QString &kind, const QString &id, const QString &name = QString())
{
    auto entry = QVKeyEntry::entryWithKind(QVDatabaseManager::sharedQVDatabaseManager()->kindForID(kind));
    entry->setObject(id, QStringLiteral("id"));
    entry->setObject(name.isEmpty() ? id : name, QStringLiteral("name"));
    return entry;
}

inline ZQXMLObjectPtr parseXML(const QString &text)
{
    // Without a prolog the reader takes the first line for the root's start tag alone; a break
    // after every tag keeps to that.
    return ZQXMLObject::rootWithString(QString(text).replace(QStringLiteral("><"), QStringLiteral(">\n<")) +
                                       QLatin1Char('\n'));
}
