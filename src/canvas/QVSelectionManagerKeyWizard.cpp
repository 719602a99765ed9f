// What ties the selected drawing to the instrument key: an outline handed to the key wizard, a
// new instrument type for the selected instruments (or its accessory beside each), and gobo and
// iris accessories.
#include "canvas/QVSelectionManager.h"

#include "canvas/QVSelectionViewHost.h"
#include "database/QVKeyEntry.h"
#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "foundation/ZQSystemLog.h"
#include "inspector/QVSelectionProperty.h"
#include "instruments/QVLight.h"
#include "platform/Dialogs.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "shapes/QVPathShape.h"

#include <exception>

namespace
{
// The selected instruments, a group only by its directly selected instrument. Held strongly:
// adding an accessory may move an instrument into a new group.
QList<std::shared_ptr<QVLight>> directlySelectedLights(const QList<std::shared_ptr<QVShape>> &selection)
{
    // addLightsToList fills a list of plain shapes, so each entry is cast and those that are no
    // QVLight are dropped; callers can use the result without null tests.
    QVShapeList found;
    QVLayer::addLightsToList(found, selection, QString(), false, 1);
    QList<std::shared_ptr<QVLight>> lights;
    for (const QVShapeRef &object : found)
        if (auto light = std::dynamic_pointer_cast<QVLight>(object))
            lights.append(light);
    return lights;
}

// The preference is a switch-off, so its value is inverted: true under the key makes
// addSymbolToLights pass false for grouping.
bool groupsAccessories()
{
    return !UserDefaults::standard().boolForKey(QVSelectionManager::DisableGroupGoboIrisPreference);
}

} // namespace

// There are three cases. One instrument gives its outline, one other object its own XML, and
// several objects the XML of one joined path. With nothing selected xml stays null, and the test
// before the hand-over ends the call.
void QVSelectionManager::pathToKeyWizard()
{
    ZQXMLObjectPtr xml;
    if (selectionCount() == 1) {
        const std::shared_ptr<QVShape> &object = selection().first();
        // An instrument's own XML is not passed on, just a path shape built from its path. An
        // instrument without a path goes in as an empty BezierPath; if no shape comes of it, the
        // message is logged and the key wizard is not called.
        if (dynamic_cast<QVLight *>(object.get())) {
            const std::shared_ptr<QVPathShape> outline =
                QVPathShape::pathShapeWithPath(object->path().value_or(BezierPath()));
            if (!outline) {
                zqSystemLog(BadPathMessage);
                return;
            }
            xml = outline->xmlObject();
        } else {
            xml = object->xmlObject();
        }
    } else if (selectionCount() > 1) {
        const std::shared_ptr<QVPathShape> joined = QVPathShape::pathShapeWithShapes(copyOfSelection());
        if (!joined)
            return;
        xml = joined->xmlObject();
    }
    if (!xml)
        return;
    if (QVDocument *owner = dynamic_cast<QVDocument *>(document()))
        owner->pathToKeyWizardWithXMLObject(*xml);
}

// Returns false only when the user chose to add an accessory, so the selected instruments kept
// their type. True covers a changed type and also a selection without instruments, where nothing
// is set.
bool QVSelectionManager::selectedKeyIDChanged(const QVKeyEntry &entry)
{
    const auto property =
        QVSelectionProperty::propertyWith(entry.stringForKey(QVKeyEntry::IDKey), QVLight::KeyIDProperty);
    if (directlySelectedLights(selection()).isEmpty())
        return true;
    // Only an entry that carries an accessory location raises the question; for other entries the
    // type is changed at once.
    if (entry.objectForKey(QVLight::AccessoryLocationKey)) {
        Alert alert;
        alert.style = AlertStyle::Informational;
        alert.messageText = Strings::localized(QStringLiteral("Replace symbol or add accessory?"));
        alert.informativeText = Strings::localized(QStringLiteral("add_or_replace_accessory_info"));
        alert.buttons = {Strings::localized(QStringLiteral("Add")),
                         Strings::localized(QStringLiteral("Change"))};
        // The alert closing must not count as the plot window coming back to the front.
        if (auto *owner = dynamic_cast<QVDocument *>(document()))
            owner->setIgnoreNextWindowDelegateNotification(true);
        const AlertResponse answer =
            Dialogs::shared().runAlert(alert, _currentView ? _currentView->alertWindow() : nullptr);
        // The number is the place in alert.buttons: 0 is Add, and any other answer goes on to
        // setWithSelectionProperty below. Reordering the buttons would swap the two actions.
        if (answer.button == 0) {
            addSymbolToLights(QVDocumentKeyOperations::SelectedTypeAccessory);
            return false;
        }
    }
    setWithSelectionProperty(*property);
    return true;
}

void QVSelectionManager::addSymbolToLights(int kind)
{
    const QList<std::shared_ptr<QVLight>> lights = directlySelectedLights(selection());
    auto *owner = dynamic_cast<QVDocument *>(document());
    if (lights.isEmpty() || !owner)
        return;
    // Looked up once before the loop, so all the lights get the same key, and a kind without a key
    // ends the call before any light is touched.
    const std::optional<QString> keyID = owner->keyIDForAccessoryType(kind);
    if (!keyID)
        return;
    const bool group = groupsAccessories();
    // An exception ends the loop, not the method. If the second of three lights throws, the first
    // keeps its accessory, the third gets none, and selectionChange still reports what was done.
    try {
        for (const auto &light : lights)
            light->addAccessorySymbol(kind, *keyID, group);
    } catch (const std::exception &e) {
        zqSystemLog(QString::fromUtf8(e.what()));
    }
    selectionChange();
}
