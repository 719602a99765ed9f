/*
 * Runs searches over the current document: it checks the panel's texts and field, then lets the
 * layer manager walk the layers with this object as the context. During the walk,
 * shouldFinishWithFoundObject counts the matches, remembers them and tells the walk whether to
 * stop. The last match is held weakly and checked again on each use, because find again and
 * replace both depend on it. Texts, field and options must be set before an action runs; the
 * outcome reaches the panel as a result text.
 */
#include "app/QVFindController.h"

#include "database/QVDatabaseManager.h"
#include "database/QVKey.h"
#include "database/QVKeyEntry.h"
#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "platform/Strings.h"
#include "platform/UndoGuards.h"
#include "platform/UserDefaults.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"
#include "text/QVValueTextField.h"

QVFindController::QVFindController(DocumentSource currentDocument)
    : _currentDocument(std::move(currentDocument))
{
}

std::shared_ptr<QVDocument> QVFindController::currentDocument() const
{
    return _currentDocument ? _currentDocument() : nullptr;
}

void QVFindController::setResultText(const QString &text)
{
    // Stored before the callback, so a listener that asks for resultText gets the new text. The
    // callback runs on every set, even with an equal text.
    _resulttext = text;
    if (resultTextChanged)
        resultTextChanged(text);
}

// Options and field

void QVFindController::optionChanged(bool &option, bool on, const QString &preference)
{
    forgetLastFound();
    option = on;
    UserDefaults::standard().setBool(on, preference);
}

void QVFindController::ignoreCaseChanged(bool on)
{
    optionChanged(_ignorecase, on, IgnoreCaseDefault);
}

void QVFindController::containsChanged(bool on)
{
    optionChanged(_contains, on, ContainsDefault);
}

void QVFindController::matchSymbolChanged(bool on)
{
    optionChanged(_matchsymbol, on, MatchSymbolDefault);
}

void QVFindController::layerOnlyChanged(bool on)
{
    optionChanged(_samelayer, on, SameLayerDefault);
}

void QVFindController::setStatesFromPrefs()
{
    // Assigned directly, not through optionChanged, so loading neither writes the preferences back
    // nor forgets the last match.
    const UserDefaults &defaults = UserDefaults::standard();
    _ignorecase = defaults.boolForKey(IgnoreCaseDefault);
    _contains = defaults.boolForKey(ContainsDefault);
    _matchsymbol = defaults.boolForKey(MatchSymbolDefault);
    _samelayer = defaults.boolForKey(SameLayerDefault);
}

void QVFindController::searchFieldChanged(const QString &title)
{
    forgetLastFound();
    // Set first, so an unknown title or a missing document or database leaves the search on all
    // fields.
    _searchfield = AllFields;
    const std::shared_ptr<QVDocument> document = currentDocument();
    const QVDatabaseManager *database = document ? document->databaseManager() : nullptr;
    if (!database)
        return;
    QString key = database->keyForLightInfoHumanKey(title);
    if (key.isEmpty())
        key = database->keyForPositionInfoHumanKey(title);
    if (!key.isEmpty())
        _searchfield = key;
}

// Last found object

void QVFindController::setLastFoundObject(QVShape *object)
{
    _lastfound = object ? object->weak_from_this() : std::weak_ptr<QVShape>();
    _lastfoundDocument = object ? currentDocument() : std::weak_ptr<QVDocument>();
    _canfindagain = object != nullptr;
}

// The result is a bare pointer without ownership: use it at once and ask again later. A match that
// fails the checks is dropped for good, so putting the same object back does not revive it.
QVShape *QVFindController::lastFoundObject() const
{
    const std::shared_ptr<QVShape> object = _lastfound.lock();
    const std::shared_ptr<QVDocument> document = currentDocument();
    // Kept only while it stays on its own layer of the document it was found in.
    if (object && document && document == _lastfoundDocument.lock())
        if (const std::shared_ptr<QVLayerManager> &layers = document->layerManager()) {
            const QVLayer *holder = layers->layerContainingShape(object.get());
            if (holder && static_cast<const QVShapeLayer *>(holder) == object->layer())
                return object.get();
        }
    _lastfound.reset();
    _lastfoundDocument.reset();
    return nullptr;
}

bool QVFindController::canFindAgain() const
{
    return _canfindagain && lastFoundObject();
}

// Operations

void QVFindController::findAgain()
{
    if (canFindAgain())
        doFind(Find);
    else
        setResultText(Strings::localized(QStringLiteral("must_find")));
}

void QVFindController::doFind(int operation)
{
    if (!_findtext) {
        setResultText(Strings::localized(QStringLiteral("empty_find")));
        return;
    }
    _operation = operation;
    doFindOperation();
}

void QVFindController::doFindOperation()
{
    setResultText(QString());
    _foundcount = 0;
    if (const std::shared_ptr<QVDocument> document = currentDocument())
        if (const std::shared_ptr<QVLayerManager> &layers = document->layerManager()) {
            // Every value replace all changes undoes as one step.
            std::optional<UndoGroup> group;
            if (_operation == ReplaceAll)
                group.emplace(document->undoManager());
            layers->doFindUsingContext(*this);
        }
    if (_foundcount > 0) {
        if (_operation == ReplaceAll)
            setResultText(QString::number(_foundcount) +
                          Strings::localized(QStringLiteral("instances_replaced")));
        return;
    }
    // A replace that finds no further match has still written its value, so the result stays blank
    // instead of reporting not found.
    if (_operation != Replace)
        setResultText(Strings::localized(QStringLiteral("not_found")));
    forgetLastFound();
}

void QVFindController::replace()
{
    const std::shared_ptr<QVDocument> document = currentDocument();
    QVShape *found = canFindAgain() ? lastFoundObject() : nullptr;
    // The match must still be the last selected object, so a replace cannot change one the user
    // has since moved away from.
    if (!found || !document || document->lastSelectedObject() != found) {
        setResultText(Strings::localized(QStringLiteral("must_find")));
        return;
    }
    if (!_replacetext || !_findtext) {
        setResultText(Strings::localized(QStringLiteral("empty_find")));
        return;
    }
    // Null means the object has no such field; an empty value can be replaced.
    if (_searchfield == AllFields || infoForKey(found, _searchfield).isNull()) {
        setResultText(Strings::localized(QStringLiteral("invalid_replace")));
        return;
    }
    setInfoForKey(found, *_replacetext, _searchfield);
    _operation = Replace;
    doFindOperation();
}

void QVFindController::replaceAll()
{
    if (!_findtext || !_replacetext) {
        setResultText(Strings::localized(QStringLiteral("empty_find")));
        return;
    }
    if (_searchfield == AllFields) {
        setResultText(Strings::localized(QStringLiteral("invalid_replace")));
        return;
    }
    _operation = ReplaceAll;
    // Cleared directly: whether find again may run is left as it was.
    _lastfound.reset();
    _lastfoundDocument.reset();
    doFindOperation();
}

// The context

bool QVFindController::shouldFinishWithFoundObject(QVShape *object)
{
    ++_foundcount;
    switch (_operation) {
    case Find:
    case Replace:
        setLastFoundObject(object);
        return true;
    case FindAll:
        setLastFoundObject(object);
        return false;
    // Replace all counts the object and goes on, without making it the last match.
    default:
        return false;
    }
}

// With symbol matching on, the symbol must be that of the key's selected entry, and a text, if
// there is one, must match too. A null text leaves the decision to the symbol; with the option off
// it never matches.
bool QVFindController::stringMatchesFindString(const QString &text, const QString &symbolID) const
{
    bool matched = false;
    if (_matchsymbol) {
        const std::shared_ptr<QVDocument> document = currentDocument();
        const QVKeyEntryPtr entry = document && document->key() ? document->key()->selectedEntry() : nullptr;
        if (symbolID.isEmpty() || !entry || entry->keyID() != symbolID)
            return false;
        matched = true;
    }
    if (text.isNull())
        return matched;
    const QString find = _findtext.value_or(QString());
    // Every text contains the empty string, so without this test a contains search for nothing
    // would match everything. It finds empty values instead.
    if (find.isEmpty())
        return text.isEmpty();
    const Qt::CaseSensitivity cs = _ignorecase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // Looking for 12 in 112 succeeds with contains on and fails with it off.
    return _contains ? text.contains(find, cs) : text.compare(find, cs) == 0;
}

QString QVFindController::infoForKey(QVShape *object, const QString &key)
{
    // The roles are tried in the same order as in setInfoForKey, so a value is read from and
    // written to the same role. A null object fails all three casts and yields null.
    if (auto *light = dynamic_cast<QVLightRole *>(object))
        return light->infoForKey(key);
    if (auto *position = dynamic_cast<QVPositionRole *>(object))
        return position->infoForKey(key);
    if (auto *field = dynamic_cast<QVValueTextField *>(object))
        return field->infoForKey(key);
    return QString();
}

void QVFindController::setInfoForKey(QVShape *object, const QString &value, const QString &key)
{
    if (auto *light = dynamic_cast<QVLightRole *>(object))
        light->setInfo(value, key);
    else if (auto *position = dynamic_cast<QVPositionRole *>(object))
        position->setInfo(value, key);
    else if (auto *field = dynamic_cast<QVValueTextField *>(object))
        field->replaceValue(value, key);
}
