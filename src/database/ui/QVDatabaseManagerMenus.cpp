// The field menus of the field database: choosers list fields in the schema's order and under
// the schema's names.
#include "database/QVDatabaseManager.h"

#include "database/FieldFormat.h"
#include "platform/Strings.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

namespace
{

// Appends without clearing, so the caller decides whether old items stay. Null entries are
// skipped, and after one the popup index no longer equals the list index.
void addHumanKeys(QComboBox *popup, const QVPropertyFields &list)
{
    for (const auto &field : list.fields())
        if (field)
            popup->addItem(field->humanKey());
}

} // namespace

void QVDatabaseManager::setupKindPopup(QComboBox *popup) const
{
    if (popup)
        addHumanKeys(popup, *m_kinds);
}

void QVDatabaseManager::appendAddKindsToMenu(QMenu *menu, const QString &prefix, int basetag,
                                             const std::function<void(QAction *)> &action,
                                             QObject *target) const
{
    if (!menu)
        return;
    const auto &kinds = m_kinds->fields();
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        if (!kinds.at(i))
            continue;
        auto *item = menu->addAction(prefix + kinds.at(i)->humanKey());
        // The tag uses the list index, not the menu position. With basetag 100 and a null entry at
        // 1, the tags run 100, 102, so tag minus basetag still finds the field.
        item->setData(basetag + int(i));
        // The lambda holds its own copy of the action because the menu item outlives this call.
        // With a target given, the connection also ends when the target is destroyed.
        if (action)
            QObject::connect(item, &QAction::triggered, target ? target : item,
                             [item, action] { action(item); });
    }
}

void QVDatabaseManager::setupKeysForFindPopup(QComboBox *popup) const
{
    if (!popup)
        return;
    // In a popup that starts empty, with 10 light fields and no null entries, the divider is item
    // 10 and the position fields start at 11.
    addHumanKeys(popup, *m_lightInfoFields);
    // An ordinary item, not a separator: choosing it selects no field.
    popup->addItem(Strings::localized(QStringLiteral("----")));
    addHumanKeys(popup, *m_positionInfoFields);
}

void QVDatabaseManager::setupLightInfoKeysForPopup(QComboBox *popup) const
{
    if (!popup)
        return;
    // Clearing first lets the popup be filled again without doubled items.
    popup->clear();
    addHumanKeys(popup, *m_lightInfoFields);
}

void QVDatabaseManager::setupAutofillTitlesForPopup(QComboBox *popup) const
{
    if (!popup)
        return;
    popup->clear();
    // The keys fix the choice and order; the text shown is looked up through the field list.
    for (const char *key : {"chan", "dim", "cir", "num"})
        popup->addItem(humanKeyForLightInfoKey(QString::fromLatin1(key)));
}

void QVDatabaseManager::setupReportKeysForPopup(QComboBox *popup) const
{
    if (!popup)
        return;
    popup->clear();
    popup->addItems(reportKeyTitles());
    // Index -1 is Qt's "no selection", used when there are no titles.
    popup->setCurrentIndex(popup->count() > 0 ? 0 : -1);
}

void QVDatabaseManager::setupCategoryPopup(QComboBox *popup) const
{
    if (!popup)
        return;
    popup->clear();
    popup->addItems(m_categories);
    popup->setFont(FieldFormat::labelFontOfSize(10));
}
