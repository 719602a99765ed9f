// QVPosition: creation and life cycle, the information dictionary and its setters, and the
// labels.
#include "positions/QVPosition.h"

#include "database/QVDatabaseManager.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQNumberText.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/FileNumbers.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "platform/VariantNumbers.h"
#include "shapes/QVShapeWorld.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"

#include <cmath>

namespace
{

bool isMapXKey(const QString &key)
{
    return key == QVPosition::MapStartXKey || key == QVPosition::MapEndXKey;
}

bool isMapYKey(const QString &key)
{
    return key == QVPosition::MapStartYKey || key == QVPosition::MapEndYKey;
}

bool isMapZKey(const QString &key)
{
    return key == QVPosition::MapStartZKey || key == QVPosition::MapEndZKey;
}

bool isMapKey(const QString &key)
{
    return isMapXKey(key) || isMapYKey(key) || isMapZKey(key);
}

bool isLengthKey(const QString &key)
{
    return key == QVPosition::HeightKey || key == QVPosition::SpaceKey;
}

// A typed length or coordinate that overflows is no place: it reads as 0.
double finiteNumber(double value)
{
    return std::isfinite(value) ? value : 0;
}

// The preference's text when it says something, else the fallback.
QString preferredText(const QString &preference, const QString &fallback)
{
    const std::optional<QString> value = UserDefaults::standard().stringForKey(preference);
    return value && !value->isEmpty() ? *value : fallback;
}

} // namespace

QVPosition::QVPosition()
{
    setFields(nullptr);
}

std::shared_ptr<QVShape> QVPosition::newInstance() const
{
    return std::make_shared<QVPosition>();
}

// Context

QVDocument *QVPosition::document() const
{
    return dynamic_cast<QVDocument *>(qvdocument());
}

QVDocumentWorldSpace *QVPosition::worldSpace() const
{
    return dynamic_cast<QVDocumentWorldSpace *>(world());
}

QVLayerManager *QVPosition::layerManager() const
{
    const auto *own = dynamic_cast<const QVLayer *>(layer());
    return own ? own->owner() : nullptr;
}

void QVPosition::invalidateLookupIndex() const
{
    const auto *own = dynamic_cast<const QVLayer *>(layer());
    if (!own)
        return;
    // A position being read points at its layer before it joins the list; the index takes it
    // as it joins, and dropping the index for each one rebuilt it hundreds of times a read.
    if (container() == static_cast<const QVShapeContainer *>(own) && !own->containsObject(this))
        return;
    own->invalidateLookupIndex();
}

// Creation and life cycle

void QVPosition::init()
{
    QVLineShape::init();
    _info.reset();
    setFields(nullptr);
    _mappoints = false;
}

void QVPosition::initWithDefaults()
{
    QVLineShape::initWithDefaults();
    doDefaultInitialization();
}

void QVPosition::doDefaultInitialization()
{
    _info.reset();
    setFields(QVInfoTextFields::initWithBoss(this));
}

void QVPosition::connectDatabaseObjects()
{
    QVDocument *owner = document();
    QVDatabaseManager *database = owner ? owner->databaseManager() : nullptr;
    if (!database)
        return;
    const QString name = infoForKey(NameKey);
    _info = database->positionInfoDictionaryWithDictionary(_info ? &*_info : nullptr, isPathPosition());
    // Connecting again keeps the name, and the index with it.
    const QString now = infoForKey(NameKey);
    if (now != name || now.isNull() != name.isNull())
        invalidateLookupIndex();
}

void QVPosition::setInitialValuesForNew(bool isNew)
{
    if (!_info)
        return;
    // Only keys the schema made empty get defaults; a missing key stays missing.
    const auto isEmpty = [this](const QString &key) { return isEmptyString(_info->value(key)); };
    if (QVDocumentWorldSpace *space = worldSpace()) {
        if (isEmpty(HeightKey))
            _info->insert(HeightKey, space->defaultHeight());
        // 0.2 m in a metric plot, else half the grid spacing.
        if (isEmpty(SpaceKey))
            _info->insert(SpaceKey, space->rulerUnits() == QVDocumentWorldSpace::kScaleMeters
                                        ? 11.34
                                        : space->spacing() / 2);
    }
    if (isEmpty(NumberOrderKey)) {
        // Set with its side effects, so that a new position numbers at once; a loaded one that
        // did not number keeps not numbering.
        if (isNew)
            setInfo(preferredText(NumberOrderPreference, QStringLiteral("rt")), NumberOrderKey);
        else
            _info->insert(NumberOrderKey, QStringLiteral(""));
    }
    if (isEmpty(OffsetOriginKey))
        setInfo(preferredText(OffsetOriginPreference, QStringLiteral("c")), OffsetOriginKey);
}

void QVPosition::setWithShape(const QVShape &shape)
{
    QVLineShape::setWithShape(shape);
    const auto *other = dynamic_cast<const QVPosition *>(&shape);
    if (!other)
        return;
    whileUnlocked([&] {
        setInfoDictionary(other->_info);
        setFields(other->_fields->copy());
        _mappoints = other->_mappoints;
    });
}

std::shared_ptr<QVShape> QVPosition::convertToPosition()
{
    // The command turns a position back into a plain line.
    QVShapeContainer *owner = container();
    if (!owner || owner->indexOfObject(this) == NotFound)
        return nullptr;
    auto line = std::make_shared<QVLineShape>();
    line->initWithDefaults();
    line->setWithShape(*this);
    return replaceInContainerWith(line);
}

void QVPosition::willBeRemoved()
{
    registerUndo([](QVShape &shape) { static_cast<QVPosition &>(shape).updateLights(); });
    QVLineShape::willBeRemoved();
}

void QVPosition::wasRemoved()
{
    QVLineShape::wasRemoved();
    auto *own = dynamic_cast<QVLayer *>(layer());
    if (own && !own->inGroupOperation())
        own->disconnectPosition(this);
}

// The dictionary

void QVPosition::setInfoDictionary(const std::optional<QVariantMap> &info)
{
    _info = info;
    invalidateLookupIndex();
}

QVariant QVPosition::infoObjectForKey(const QString &key) const
{
    return _info ? _info->value(key) : QVariant();
}

float QVPosition::numberForKey(const QString &key) const
{
    const QVariant value = infoObjectForKey(key);
    return isNumberVariant(value) ? value.toFloat() : leadingNumber(value.toString());
}

QString QVPosition::infoForKey(const QString &key) const
{
    if (!_info)
        return QString();
    const auto found = _info->constFind(key);
    if (found == _info->cend())
        return QString();
    // The map points of an unmapped position are kept but not shown.
    if (isMapKey(key) && !_mappoints)
        return QStringLiteral("");
    QVShapeWorld *space = world();
    if (!space)
        return textOfValue(*found);
    if (isLengthKey(key))
        return space->rulerStringFromFloat(numberForKey(key));
    if (isMapKey(key)) {
        if (isMapXKey(key))
            return space->stringFromX(numberForKey(key));
        if (isMapYKey(key))
            return space->stringFromY(numberForKey(key));
        return space->rulerStringFromFloat(numberForKey(key));
    }
    return textOfValue(*found);
}

bool QVPosition::shouldNumber() const
{
    return !infoForKey(NumberOrderKey).isEmpty();
}

void QVPosition::setInfoObject(const QVariant &value, const QString &key)
{
    if (!_info)
        return;
    // Nothing is stored as a hole: a missing value is the empty text.
    QVariant stored = value.isValid() ? value : QVariant(QStringLiteral(""));
    if (stored.typeId() == QMetaType::QString && (isLengthKey(key) || isMapKey(key))) {
        // A length the reader does not understand changes nothing.
        if (!QVShapeWorld::isReadableLength(stored))
            return;
        QVShapeWorld *space = world();
        double number = 0;
        if (!space)
            number = QVShapeWorld::floatWithAnnotatedObject(stored, false);
        else if (isMapXKey(key))
            number = space->xFromString(stored);
        else if (isMapYKey(key))
            number = space->yFromString(stored);
        else
            number = space->floatWithUnitsObject(stored);
        stored = finiteNumber(number);
    }
    storeInfoValue(stored, key);
}

void QVPosition::storeInfoValue(const QVariant &value, const QString &key)
{
    _info->insert(key, value);
    if (key == NameKey) {
        invalidateLookupIndex();
        autoNumber();
    } else if (key == HeightKey || isMapKey(key)) {
        updateLightsBeams();
    }
}

void QVPosition::setXMLInfoObject(const QString &text, const QString &key, bool shouldMap)
{
    if (!_info)
        _info.emplace();
    if (!isLengthKey(key) && !isMapKey(key)) {
        _info->insert(key, text);
        if (key == NameKey)
            invalidateLookupIndex();
        return;
    }
    // A number too large for single precision is no length: it is counted for the file's report
    // and left out, so that the schema's default fills the key.
    const FileNumberCount lost;
    const double number = fileNumber(text);
    if (lost.replaced() != 0)
        return;
    _info->insert(key, double(float(number)));
    if (isMapKey(key) && shouldMap)
        _mappoints = true;
}

void QVPosition::setInfo(const QString &value, const QString &key)
{
    setInfoValue(value, key, true);
}

void QVPosition::setInfoValue(const QVariant &value, const QString &key, bool parse)
{
    const QString old = infoForKey(key);
    if (old.isNull())
        return;
    // The value as stored, so that undo brings back exactly that: the display form would be ""
    // for the map points of an unmapped position and a rounded ruler text for lengths.
    const QVariant stored = _info->value(key);
    registerUndo(
        [stored, key](QVShape &shape) { static_cast<QVPosition &>(shape).setInfoValue(stored, key, false); });
    const auto label = _fields->labelForKey(key);
    const QPointF centre = label ? centerOfRect(label->bounds()) : QPointF();
    if (parse)
        setInfoObject(value, key);
    else
        storeInfoValue(value, key);
    if (label)
        label->textChangedAtPoint(centre);
    UndoManager *undo = undoManager();
    if ((key == NameKey || key == NumberOrderKey) && !(undo && undo->isUndoing())) {
        updateLights();
        // The instruments that kept the old name hang on other positions of that name: those
        // are numbered again, once each.
        QVLayerManager *manager = layerManager();
        auto *own = dynamic_cast<QVLayer *>(layer());
        if (key == NameKey && infoForKey(NameKey) != old && manager && own) {
            QList<std::shared_ptr<QVShape>> lights;
            own->addLightsToList(lights, old, QVLightRole::HangKey);
            for (const auto &light : lights) {
                const auto *role = dynamic_cast<const QVLightRole *>(light.get());
                QVShape *position = role ? role->position() : nullptr;
                if (auto *lightLayer = dynamic_cast<QVLayer *>(light->layer()); position && lightLayer)
                    lightLayer->addPositionToUpdateList(position);
            }
            manager->updatePositions();
        }
    }
    // Named last: laying out the label or numbering may name the step after their own edits.
    if (undo) {
        QVDocument *owner = document();
        QVDatabaseManager *database = owner ? owner->databaseManager() : nullptr;
        const QString name = database ? database->humanKeyForPositionInfoKey(key) : QString();
        undo->setActionName(name.isEmpty() ? key : name);
    }
}

// Labels

QVLabelsRole *QVPosition::fields()
{
    return _fields.get();
}
