// The selection's labels as the document's defaults, the focus clipboard, and fonts.
#include "canvas/QVSelectionManager.h"

#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "instruments/QVFocusInfo.h"
#include "instruments/QVLight.h"
#include "platform/FontManager.h"
#include "platform/UndoGuards.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"
#include "text/QVTextfield.h"

#include <QScopeGuard>

namespace
{

// Runs the step on each selected object (a snapshot, skipping those that left) that takes the
// role; answers how many did.
template <class Role, class Step>
int forEachWithRole(const QVSelectionManager &manager, const Step &step)
{
    int taken = 0;
    // The selection is checked again for each object because an earlier step may have deselected
    // it. The copied list keeps the objects alive and the iteration valid meanwhile.
    for (const auto &object : QList(manager.selection()))
        if (auto *role = dynamic_cast<Role *>(object.get()); role && manager.objectIsSelected(object.get())) {
            step(*role);
            ++taken;
        }
    return taken;
}

} // namespace

void QVSelectionManager::copyDefaultVisibleInfoFields()
{
    // A single selected instrument supplies the defaults. Nothing selected, several objects, or
    // one object of another kind resets the document's defaults instead.
    if (selectionCount() == 1)
        if (auto *light = dynamic_cast<QVLight *>(selection().first().get())) {
            light->copyDefaultVisibleInfoFields();
            return;
        }
    if (auto *doc = dynamic_cast<QVDocument *>(document()))
        doc->resetDefaultInfoFields();
}

void QVSelectionManager::resetDefaultInfoLocations()
{
    forEachWithRole<QVInfoLabelsOwnerRole>(*this, [](QVInfoLabelsOwnerRole &owner) { owner.resetDefaultInfoLocations(); });
}

void QVSelectionManager::setDefaultInfoLocationForKey(const QString &key)
{
    // Objects that do not own labels are passed over, and the number that took part is not needed
    // here.
    forEachWithRole<QVInfoLabelsOwnerRole>(
        *this, [&key](QVInfoLabelsOwnerRole &owner) { owner.setDefaultInfoLocationForKey(key); });
}

void QVSelectionManager::copyFocusInfo()
{
    QVFocusInfo *clipboard = QVFocusInfo::sharedFocusInfo();
    // Just the first selected object is a possible source; if it has no focus role, nothing is
    // copied even when later ones have it.
    auto *first = selection().isEmpty() ? nullptr : dynamic_cast<const QVFocusRole *>(selection().first().get());
    if (!clipboard || !first)
        return;
    QVariantMap focus;
    first->copyFocusInfoTo(focus);
    // An instrument without a focus copies nothing and leaves the clipboard as it was.
    if (!focus.isEmpty())
        *clipboard = QVFocusInfo::focusInfoWithMap(focus);
}

void QVSelectionManager::pasteFocusInfo()
{
    const QVFocusInfo *clipboard = QVFocusInfo::sharedFocusInfo();
    if (!clipboard)
        return;
    // Read once, so each object gets the same focus.
    const QVariantMap focus = clipboard->toMap();
    // The count doubles as the condition: if no object took the focus, no change is announced.
    if (forEachWithRole<QVFocusRole>(*this, [&focus](QVFocusRole &object) { object.setFocusInfoWith(focus); }))
        selectionChange();
}

void QVSelectionManager::pasteFocusDelta(int mode)
{
    const QVFocusInfo *clipboard = QVFocusInfo::sharedFocusInfo();
    if (!clipboard)
        return;
    const QVariantMap focus = clipboard->toMap();
    // The mode is handed on untouched; each object applies the delta itself through its role.
    if (forEachWithRole<QVFocusRole>(
            *this, [&focus, mode](QVFocusRole &object) { object.setFocusDeltaWith(focus, mode); }))
        selectionChange();
}

void QVSelectionManager::pasteFocusWithOffset()
{
    // Not const here, unlike in the other paste commands, because offsetting changes the shared
    // clipboard while the loop runs.
    QVFocusInfo *clipboard = QVFocusInfo::sharedFocusInfo();
    const QVDocumentWorldSpace *world = document() ? document()->world() : nullptr;
    if (!clipboard || !world || selection().isEmpty())
        return;
    int taken = 0;
    {
        // The clipboard gets its texts back however the paste ends, a throwing object included.
        const auto restore =
            qScopeGuard([clipboard, savedX = clipboard->focusX(), savedY = clipboard->focusY()] {
                clipboard->setFocusX(savedX);
                clipboard->setFocusY(savedY);
            });
        // The offset builds up on the clipboard: the first object receives it applied once, the
        // third applied three times. If the second takes no focus, the third still gets three.
        // Objects deselected during the loop do not advance it.
        for (const auto &object : QList(selection())) {
            if (!objectIsSelected(object.get()))
                continue;
            // Objects that take no focus still advance the offset.
            clipboard->offsetUsingInspector(*world);
            if (auto *focus = dynamic_cast<QVFocusRole *>(object.get())) {
                // The map is taken anew for each object, since the clipboard changed just before.
                focus->setFocusInfoWith(clipboard->toMap());
                ++taken;
            }
        }
    }
    // The guarded block has ended by now, so whoever reacts to the change sees the clipboard with
    // its own texts again.
    if (taken)
        selectionChange();
}

void QVSelectionManager::changeFont(const FontManager &fonts)
{
    forEachSelectedAsOneStep([&fonts](QVShape &object) {
        // Each object's own font is the starting point for the conversion, so differing fonts are
        // changed separately. The type is checked because an object may give no font for this key;
        // the font manager's selected font then stands in.
        const QVariant current = object.getObjectForKey(QVTextfield::FontProperty);
        const QFont font = current.metaType() == QMetaType::fromType<QFont>() ? current.value<QFont>()
                                                                             : fonts.selectedFont();
        object.changeFont(fonts.convertFont(font));
        object.repaint();
    });
}

void QVSelectionManager::toggleUnderline()
{
    if (selection().isEmpty())
        return;
    // Opened after the empty check, so a command without a selection leaves no undo group behind.
    UndoGroup group(undoManager());
    forEachSelected([](QVShape &object) {
        // Each field toggles on its own account; nothing here brings a mixed selection to a common
        // state.
        if (auto *field = dynamic_cast<QVTextfield *>(&object))
            field->toggleUnderline();
    });
}
