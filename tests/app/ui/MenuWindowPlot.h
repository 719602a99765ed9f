// For the stand-in window's menu tests: a plot whose key holds one instrument type, selected for
// new instruments, made with the selection manager the program registers; and the menu item of
// a title.
#pragma once

#include "../../instruments/InstrumentFixture.h"

#include "canvas/QVSelectionManager.h"

#include <QAction>
#include <QMenu>

inline std::shared_ptr<QVDocument> plotWithOneInstrumentType()
{
    QVSelectionManager::registerWithDocuments();
    ensureSharedFieldDatabase();
    registerInstrumentShapeClasses();
    registerPositionShapeClasses();
    auto doc = std::make_shared<QVDocument>();
    auto key = std::make_shared<QVKey>();
    key->addEntry(makeEntry(QStringLiteral("ers"), QStringLiteral("S26")), -1, nullptr);
    doc->setKey(key);
    key->selectEntryWithKeyID(QStringLiteral("S26"));
    return doc;
}

inline QAction *itemTitled(const QMenu &menu, const QString &title)
{
    for (QAction *item : menu.actions())
        if (item->text() == title)
            return item;
    return nullptr;
}
