// The inspector's editing of information fields from the keyboard, the outline's double action
// and contextual menu, and its sheets: the channel and parameter lists, the long texts, the
// favourite colours and the beam-model data.
#include "inspector/QVInspector.h"

#include "database/QVListSheetController.h"
#include "database/QVListSheetRunner.h"
#include "database/QVParameterSheetController.h"
#include "document/QVDocument.h"
#include "document/QVDocumentSelection.h"
#include "document/QVDocumentWindowSide.h"
#include "inspector/QVModelDataEditor.h"
#include "inspector/QVModelDataTextController.h"
#include "inspector/QVSelectionInfoProperties.h"
#include "inspector/QVSelectionInfoProperty.h"
#include "platform/SharedState.h"
#include "platform/Strings.h"

#include <QHash>

#include <utility>

namespace
{
const QString DeviceTableKey = QStringLiteral("dtable");
const QString ChannelsKey = QStringLiteral("chans");
const QString ChannelKey = QStringLiteral("chan");
const QString ColorKey = QStringLiteral("color");
const QString ModelDataKey = QStringLiteral("glr");
// Splits a favourite into its value and its full name: from "A1 | Red" the sheet's result is "A1".
const QString FavoriteSeparator = QStringLiteral(" | ");

// The factories that stand for the interface files, as the program left them or a test set them.
QHash<QString, QVInspector::InterfaceFileFactory> &factoryOverrides()
{
    // Created on first use and then shared by all inspectors, since the function returns a
    // reference to the same map each time.
    static QHash<QString, QVInspector::InterfaceFileFactory> overrides;
    return overrides;
}

// Builds a list sheet's controller of the class and wakes it, which announces it to the owner.
template <class Controller> QVInspector::InterfaceObjects loadListSheet(QVInspector &owner)
{
    // The controller must be woken before it is returned: the opener looks for the pointer
    // announced to the inspector and gives up without it. The returned handle is what owns the
    // controller.
    auto controller = std::make_shared<Controller>(&owner);
    controller->awakeFromNib();
    return controller;
}

// Each known name must leave two things behind: the returned objects, which own the controller,
// and the inspector's raw pointer to it. An unknown name gives null, which the openers take as
// nothing to show.
QVInspector::InterfaceObjects loadStandardFile(const QString &name, QVInspector &owner)
{
    if (name == QVInspector::ParameterListSheetFile)
        return loadListSheet<QVParameterSheetController>(owner);
    if (name == QVInspector::ListSheetFile)
        return loadListSheet<QVListSheetController>(owner);
    if (name == QVInspector::TextViewSheetFile) {
        auto controller = std::make_shared<QVTextViewSheetController>(&owner);
        controller->awakeFromNib();
        return controller;
    }
    if (name == QVInspector::ChooseItemSheetFile) {
        auto chooser = std::make_shared<ZQItemChooser>(&owner);
        chooser->awakeFromNib();
        return chooser;
    }
    if (name == QVInspector::ModelDataSheetFile) {
        auto controller = std::make_shared<QVModelDataTextController>();
        // This controller is created without the owner, so it is registered here by hand, where
        // the other branches rely on awakeFromNib().
        owner.setQVModelDataController(controller.get());
        return controller;
    }
    return nullptr;
}

// An empty but non-null string counts as a value, so an entry with empty text can still open its
// sheet. An entry without any value cannot.
bool hasValue(const QVariant &value)
{
    return value.isValid() && !value.isNull();
}
} // namespace

// Interface files

void QVInspector::setInterfaceFileFactory(const QString &name, InterfaceFileFactory factory)
{
    factoryOverrides().insert(name, std::move(factory));
    // The registered reset empties the whole map, so factories set for one run do not carry over
    // into the next.
    SharedState::addReset(&factoryOverrides(), [] { factoryOverrides().clear(); });
}

QVInspector::InterfaceObjects QVInspector::loadInterfaceFile(const QString &name)
{
    const auto found = factoryOverrides().constFind(name);
    // A registered name wins even when its factory is empty: the load then returns null and does
    // not fall back to the standard file. That allows a file to be treated as absent.
    if (found != factoryOverrides().constEnd())
        return *found ? (*found)(*this) : nullptr;
    return loadStandardFile(name, *this);
}

// Called while an interface file loads. The pointer is not owned: the opener takes it out of the
// member, checks it, and puts it back together with the objects that keep it alive. The setters
// for the text and model data controllers work the same way.
void QVInspector::setQVListSheetController(QVListSheetController *controller)
{
    _listSheetController = controller;
}

void QVInspector::setTextViewSheetController(QVTextViewSheetController *controller)
{
    _textSheetController = controller;
}

void QVInspector::setQVModelDataController(QVModelDataEditor *controller)
{
    _modelDataController = controller;
}

void QVInspector::setupZQItemChooser(ZQItemChooser &chooser)
{
    _chooser = &chooser;
    // A chooser already held is set up again through this method, so old items are cleared first.
    // The items must keep the order of the favourites, because the end handler uses the chosen
    // index to look up the favourite.
    chooser.removeAllItems();
    if (_currentDocument)
        for (const QString &favorite : _currentDocument->favoriteColors())
            chooser.addItemWithTitle(favorite);
    chooser.setMessage(Strings::localized(QStringLiteral("Choose color:")));
}

// Keys

std::optional<QVInspectorPane::Table> QVInspector::keyTable() const
{
    // Only these two tabs have a table that takes keys. On any other tab the empty result makes
    // Return and Tab do nothing.
    if (_current_tab == InfoTab)
        return QVInspectorPane::Table::Info;
    if (_current_tab == MeasurementTab)
        return QVInspectorPane::Table::Measurement;
    return std::nullopt;
}

void QVInspector::returnKeyPressed()
{
    const auto table = keyTable();
    if (!_pane || !table)
        return;
    // A negative row means no selection. Return then does nothing, while Tab starts at the first
    // row.
    const int row = _pane->selectedRow(*table);
    if (row >= 0)
        _pane->editValueOfRow(*table, row);
}

void QVInspector::tabKeyPressed()
{
    const auto table = keyTable();
    if (!_pane || !table)
        return;
    const int rows = _pane->numberOfRows(*table);
    if (rows <= 0)
        return;
    const int selected = _pane->selectedRow(*table);
    // Moves down one row and wraps at the end. With 5 rows, selected row 1 leads to 2, row 4 leads
    // to 0, and no selection leads to 0.
    const int target = selected < 0 || selected + 1 >= rows ? 0 : selected + 1;
    _pane->selectRow(*table, target);
    _pane->editValueOfRow(*table, target);
}

std::shared_ptr<QVSelectionInfoProperty> QVInspector::infoEntryForKey(const QString &key) const
{
    // Null stands for an empty selection, a missing list, an unknown key or an entry of another
    // type. A result that is not null therefore proves that there are a selection and a list, and
    // the two callers use both without checking again.
    if (selectionCount() == 0 || !_infoProperties)
        return nullptr;
    return std::dynamic_pointer_cast<QVSelectionInfoProperty>(_infoProperties->propertyForKey(key));
}

void QVInspector::editInfoForKey(const QString &key, const void *window)
{
    const auto entry = infoEntryForKey(key);
    if (!entry)
        return;
    // The entry is looked up before the tab changes, so an unknown key leaves the inspector on its
    // present tab. The edit starts last, when the Info tab is in front.
    jumpToInfoTab();
    selectionManager()->setWindowToRestoreToKey(window);
    if (_pane)
        _pane->editInfoProperty(*entry);
}

void QVInspector::toggleTextFieldForKey(const QString &key)
{
    const auto entry = infoEntryForKey(key);
    if (!entry)
        return;
    jumpToInfoTab();
    _infoProperties->toggleTextFieldStatusForSelectionProperty(*entry);
}

// Row commands

void QVInspector::doSetDefaultInfoLocationForRow(const Property &property)
{
    // The row serves only to name a key; the selection carries out the command for it. An empty
    // property, as for a click outside the rows, is ignored. The next three commands follow the
    // same pattern.
    if (QVDocumentSelection *selection = selectionManager(); selection && property)
        selection->setDefaultInfoLocationForKey(property->key());
}

void QVInspector::doPasteInfoLocationForRow(const Property &property)
{
    if (QVDocumentSelection *selection = selectionManager(); selection && property)
        selection->pasteInfoLocationForKey(property->key());
}

void QVInspector::doSelectInfoFieldsForRow(const Property &property)
{
    if (QVDocumentSelection *selection = selectionManager(); selection && property)
        selection->selectInfoFieldsForKey(property->key());
}

void QVInspector::doSelectAllInfoFieldsForRow(const Property &property)
{
    if (QVDocumentSelection *selection = selectionManager(); selection && property)
        selection->selectAllInfoFieldsForKey(property->key());
}

// The double action

void QVInspector::doInfoDoubleClick(const Property &property)
{
    if (!property || !_infoProperties)
        return;
    const QString key = property->key();
    // The list sheets need the device table entry in the list. Without it, a channel key falls
    // through to editing in the row. The order of the branches decides, and once one is taken
    // there is no fallback: an opener that returns early leaves the row unedited.
    if (_infoProperties->propertyForKey(DeviceTableKey) &&
        (key == ChannelsKey || key == DeviceTableKey || key == ChannelKey)) {
        openListSheet(property, key == DeviceTableKey ? ParameterListSheetFile : ListSheetFile);
    } else if (key == QStringLiteral("note") || key == QStringLiteral("use") || key.startsWith(QStringLiteral("user"))) {
        openTextSheet(property);
    } else if (key == ColorKey && _currentDocument && !_currentDocument->favoriteColors().isEmpty()) {
        // Reached only with at least one favourite colour. With none, the colour is edited in the
        // row like any ordinary entry.
        openColorChooser(property);
    } else if (key == ModelDataKey) {
        openModelDataSheet(property);
    } else if (_pane) {
        _pane->editInfoProperty(*property);
    }
}

// Sheets

QObject *QVInspector::sheetWindow() const
{
    QVDocumentWindowSide *side = _currentDocument ? _currentDocument->windowSide() : nullptr;
    return side ? side->sheetWindow() : nullptr;
}

void QVInspector::openListSheet(const Property &property, const QString &file)
{
    QVDocumentSelection *selection = selectionManager();
    // A controller still in the member means that this sheet is already open, so a second double
    // click does not start another.
    if (!selection || !hasValue(property->object()) || _listSheetController)
        return;
    InterfaceObjects objects = loadInterfaceFile(file);
    // Loading has set the member through setQVListSheetController(). Taking the pointer out at
    // once means that a failed load leaves the member null; otherwise it could point to a
    // destroyed controller and block later openings.
    QVListSheetController *controller = std::exchange(_listSheetController, nullptr);
    if (!objects || !controller)
        return;
    _listSheetController = controller;
    _listSheetObjects = objects;
    // The controller lives as long as the file's objects.
    const std::shared_ptr<QVListSheetController> running(objects, controller);
    controller->setParametersFromString(property->object().toString());
    controller->setContext(property->key());
    // The objects of the edit are recorded now, so the result goes to those selected when the
    // sheet opened, even if the selection changes meanwhile.
    _sheetEdits[ListSheet] = {property, QVSelectionInfoProperties::objectsOfEdit(*selection)};
    if (_window)
        _window->setOpenSheet(ListSheet, [this] {
            // The member is tested instead of capturing the local pointer, because the window may
            // call this after the sheet has ended and the controller is gone.
            if (_listSheetController)
                _listSheetController->cancelClicked();
        });
    // The end handler takes the result of the run, so it is called in this same call once the run
    // returns. Text, context, edit record and window entry must all be in place before this line.
    didEndParameterListSheet(QVListSheetRunner::shared().runSheet(running, sheetWindow()));
}

void QVInspector::didEndParameterListSheet(int)
{
    QVListSheetController *controller = _listSheetController;
    if (!controller)
        return;
    // The return code is ignored; what counts is whether there is a string. The result is applied
    // first, because finishSheet() clears the edit record that applyResultOfSheet() reads.
    if (const std::optional<QString> &result = controller->returnString())
        applyResultOfSheet(ListSheet, *result);
    // The raw pointer is cleared before the objects are released, so the member never points to a
    // destroyed controller.
    _listSheetController = nullptr;
    _listSheetObjects.reset();
    finishSheet(ListSheet);
}

void QVInspector::endParameterListSheet()
{
    // Only presses OK. The value is applied by the end handler after the run returns.
    if (_listSheetController)
        _listSheetController->okClicked();
}

void QVInspector::openTextSheet(const Property &property)
{
    QVDocumentSelection *selection = selectionManager();
    if (!selection || !hasValue(property->object()) || _textSheetController)
        return;
    InterfaceObjects objects = loadInterfaceFile(TextViewSheetFile);
    // The same handover as in openListSheet(): the pointer is taken out of the member and goes
    // back only if both the objects and the controller are there.
    QVTextViewSheetController *controller = std::exchange(_textSheetController, nullptr);
    if (!objects || !controller)
        return;
    _textSheetController = controller;
    _textSheetObjects = objects;
    controller->setTextFromString(property->object().toString());
    controller->setContext(property->key());
    _sheetEdits[TextSheet] = {property, QVSelectionInfoProperties::objectsOfEdit(*selection)};
    if (_window)
        _window->setOpenSheet(TextSheet, [this] {
            if (_textSheetController)
                _textSheetController->cancelClicked();
        });
    // The end handler resets the member that holds the objects, but the local copy keeps the
    // controller alive until this method returns.
    didEndTextViewSheet(controller->runSheet(sheetWindow()));
}

void QVInspector::didEndTextViewSheet(int)
{
    QVTextViewSheetController *controller = _textSheetController;
    if (!controller)
        return;
    // No string means no change. As with the list sheet, the result is applied while the
    // controller and the edit record still exist.
    if (const std::optional<QString> &result = controller->returnString())
        applyResultOfSheet(TextSheet, *result);
    _textSheetController = nullptr;
    _textSheetObjects.reset();
    finishSheet(TextSheet);
}

void QVInspector::endTextViewSheet()
{
    if (_textSheetController)
        _textSheetController->okClicked();
}

void QVInspector::openColorChooser(const Property &property)
{
    QVDocumentSelection *selection = selectionManager();
    if (!selection)
        return;
    // A chooser still held is refilled and reused; otherwise one is loaded, which must also set
    // _chooser. If either part is missing both members are cleared, so the next attempt starts
    // afresh. Unlike the other openers, this one does not require the entry to have a value.
    if (_chooser) {
        setupZQItemChooser(*_chooser);
    } else {
        _chooserObjects = loadInterfaceFile(ChooseItemSheetFile);
        if (!_chooserObjects || !_chooser) {
            _chooser = nullptr;
            _chooserObjects.reset();
            return;
        }
    }
    _sheetEdits[ChooserSheet] = {property, QVSelectionInfoProperties::objectsOfEdit(*selection)};
    // Kept alive through the run: the end handler lets go of it.
    const InterfaceObjects keep = _chooserObjects;
    didEndChooseColorSheet(_chooser->runModalForWindow(sheetWindow()));
}

void QVInspector::didEndChooseColorSheet(qint64 returnCode)
{
    if (!_chooser)
        return;
    const QStringList favorites = _currentDocument ? _currentDocument->favoriteColors() : QStringList();
    // The code is an index into the favourites. Negative codes and those past the end change
    // nothing, which also covers a list that became shorter while the chooser was open.
    if (returnCode >= 0 && returnCode < favorites.size()) {
        const QString &favorite = favorites.at(returnCode);
        const qsizetype separator = favorite.indexOf(FavoriteSeparator);
        // A favourite without its full name names no colour entry.
        if (separator >= 0)
            applyResultOfSheet(ChooserSheet, favorite.left(separator));
    }
    _chooser = nullptr;
    _chooserObjects.reset();
    finishSheet(ChooserSheet);
}

void QVInspector::openModelDataSheet(const Property &property)
{
    QVDocumentSelection *selection = selectionManager();
    if (!selection || !hasValue(property->object()) || _modelDataController)
        return;
    InterfaceObjects objects = loadInterfaceFile(ModelDataSheetFile);
    QVModelDataEditor *controller = std::exchange(_modelDataController, nullptr);
    if (!objects || !controller)
        return;
    _modelDataController = controller;
    _modelDataObjects = objects;
    controller->setupUsingString(property->object().toString());
    // This editor receives the whole entry and the selection because it makes its own changes. No
    // edit record is stored for it, and applyResultOfSheet() is not used.
    controller->setContext(property);
    controller->setSelectionManager(selection);
    if (_window)
        _window->setOpenSheet(ModelDataSheet, [this] {
            if (_modelDataController)
                _modelDataController->cancelClicked();
        });
    didEndModelDataSheet(controller->runSheet(sheetWindow()));
}

void QVInspector::didEndModelDataSheet(int)
{
    if (!_modelDataController)
        return;
    // The controller applied its changes itself, and restored the first text on Cancel.
    _modelDataController = nullptr;
    _modelDataObjects.reset();
    finishSheet(ModelDataSheet);
}

void QVInspector::cancelOpenSheets()
{
    // Only presses Cancel; the members are cleared by the end handlers when the runs return. The
    // colour chooser is not among the sheets cancelled here.
    if (_listSheetController)
        _listSheetController->cancelClicked();
    if (_textSheetController)
        _textSheetController->cancelClicked();
    if (_modelDataController)
        _modelDataController->cancelClicked();
}

void QVInspector::applyResultOfSheet(int sheet, const QString &value)
{
    QVDocumentSelection *selection = selectionManager();
    // A reference into the array, valid because finishSheet() clears the record only after the
    // result has been applied. A record without a property means there is nothing to apply.
    const SheetEdit &edit = _sheetEdits[sheet];
    if (!selection || !edit.property)
        return;
    // The list may have been rebuilt under the sheet: the value goes into a copy of the entry.
    const auto property = std::dynamic_pointer_cast<QVSelectionInfoProperty>(edit.property->copyProperty());
    if (!property)
        return;
    property->setObject(value);
    // The value goes to the objects recorded at opening and not to the present selection.
    QVSelectionInfoProperties::applyToObjectsOfEdit(*selection, *property, edit.objects);
}

void QVInspector::finishSheet(int sheet)
{
    // Lets go of the entry and the objects held for the edit. This runs for an applied and a
    // cancelled sheet alike.
    _sheetEdits[sheet] = {};
    // Removes the cancel callback, so the window no longer regards this sheet as open.
    if (_window)
        _window->setOpenSheet(sheet, nullptr);
    if (QVDocumentSelection *selection = selectionManager())
        selection->notifyWindowShouldBecomeKeyAndFront();
    jumpToInfoTab();
}
