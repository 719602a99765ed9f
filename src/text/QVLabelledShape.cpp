/*
 * Forwards label requests from a shape to the label set it holds, and moves that set and the
 * shape's information values to and from XML and archives. setFields is the one place here that
 * stores a set; the XML and archive readers go through it, so the set's back pointer names its
 * current owner. Several forwarding methods use the set without a null test, so setFields must
 * have run before they are called.
 */
#include "text/QVLabelledShape.h"

#include "database/QVInfoLocationManager.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/VariantNumbers.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeDocument.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"

// The boss test matters when another object has since taken the set over through its own
// setFields: that newer link is left alone.
template <class Base> QVLabelledShape<Base>::~QVLabelledShape()
{
    // The labels may outlive their owner in an undo step; they must not reach back.
    if (_fields && _fields->boss() == this)
        _fields->setBoss(nullptr);
}

template <class Base> void QVLabelledShape<Base>::setFields(const std::shared_ptr<QVInfoTextFields> &fields)
{
    _fields = fields ? fields : QVInfoTextFields::initWithBoss(this);
    // Written for a passed set as well as a new one, since a set that was decoded or held by
    // another shape need not name this object yet.
    _fields->setBoss(this);
}

template <class Base> void QVLabelledShape<Base>::setLocked(bool locked)
{
    Base::setLocked(locked);
    // The set is missing until the deriving class's constructor calls setFields; a lock set before
    // that reaches the base alone.
    if (_fields)
        _fields->setLocked(locked);
}

template <class Base>
QVShape *QVLabelledShape<Base>::labelOrSelfUnderMousePoint(const QPointF &point, bool alternate, QVShapeView *view)
{
    QVShape *label = _fields->objectUnderMousePoint(point, view);
    if (!label)
        return nullptr;
    // A shape outside a document counts as one whose labels can be selected.
    const QVShapeDocument *owner = this->qvdocument();
    const bool ownerFirst = owner && owner->disableFieldSelection();
    // The alternate flag reverses the document's choice. With disableFieldSelection on, an
    // ordinary hit gives this object and an alternate one gives the label; with it off, an
    // ordinary hit gives the label and an alternate one this object.
    return ownerFirst != alternate ? static_cast<QVShape *>(this) : label;
}

template <class Base> void QVLabelledShape<Base>::removeAllFieldsFromUndoManager(UndoManager *undo) const
{
    _fields->removeAllFromUndoManager(undo);
}

template <class Base> void QVLabelledShape<Base>::addInfoTextFieldForKey(const QString &key)
{
    if (!_fields->infoForKey(key).isNull())
        _fields->addFieldForKey(key);
}

template <class Base> void QVLabelledShape<Base>::removeInfoTextFieldForKey(const QString &key)
{
    _fields->removeFieldForKey(key);
}

template <class Base> void QVLabelledShape<Base>::copyInfoLocationsTo(QVariantMap &store) const
{
    const auto manager = QVInfoLocationManager::managerWithStore(store);
    _fields->copyLocationsTo(*manager);
    willStoreInfoLocations(*manager);
    // The manager's result reaches the caller through this assignment, which has to follow both
    // writers so that the owner's own entries are included.
    store = manager->store();
}

template <class Base> void QVLabelledShape<Base>::pasteInfoLocationsFrom(const QVariantMap &store)
{
    _fields->pasteLocationsFrom(*QVInfoLocationManager::managerWithStore(store));
}

template <class Base>
void QVLabelledShape<Base>::pasteInfoLocationForKey(const QString &key, const QVariantMap &store)
{
    _fields->pasteLocationForKey(key, *QVInfoLocationManager::managerWithStore(store));
}

template <class Base>
void QVLabelledShape<Base>::addInfoFieldForKey(const QString &key, QList<std::shared_ptr<QVShape>> &list)
{
    // A key without a label leaves the list as it is, so one list can gather labels from several
    // shapes.
    if (const auto label = _fields->labelForKey(key))
        list.append(label);
}

template <class Base> std::optional<Color> QVLabelledShape<Base>::strokeColorForKey(const QString &key) const
{
    return _fields->strokeColorForKey(key);
}

template <class Base>
void QVLabelledShape<Base>::changeStrokeColor(const std::optional<Color> &color, const QString &key)
{
    _fields->changeStrokeColor(color, key);
}

template <class Base> void QVLabelledShape<Base>::resetDefaultInfoLocations()
{
    _fields->setDefaultLocations();
}

template <class Base> void QVLabelledShape<Base>::rebuildLabelFrames()
{
    // As with the lock, this may be called before there is a set.
    if (_fields)
        _fields->createPathsForFieldStyles();
}

template <class Base> void QVLabelledShape<Base>::setDefaultInfoLocationForKey(const QString &key)
{
    _fields->setDefaultLocationForKey(key);
}

template <class Base> std::optional<QFont> QVLabelledShape<Base>::fontForKey(const QString &key) const
{
    return _fields->fontForKey(key);
}

template <class Base> qint64 QVLabelledShape<Base>::fieldStyleForKey(const QString &key) const
{
    return _fields->fieldStyleForKey(key);
}

template <class Base> void QVLabelledShape<Base>::changeFieldStyle(qint64 style, const QString &key)
{
    _fields->changeFieldStyle(style, key);
}

template <class Base> void QVLabelledShape<Base>::changeFont(const QFont &font, const QString &key)
{
    // The change goes to the label itself; a key without one is ignored.
    if (const auto label = _fields->labelForKey(key))
        label->remainCenteredSetFont(font);
}

template <class Base> void QVLabelledShape<Base>::checkFontAndFieldStyles()
{
    _fields->checkFontAndFieldStyles();
}

template <class Base>
void QVLabelledShape<Base>::addInfoAndFieldsToXML(ZQXMLObject &xml, const QVariantMap &info,
                                                  const InfoText &text) const
{
    // QVariantMap runs in ascending key order, so equal information is written in the same order
    // each time. A value whose text is empty is dropped and will be absent when the element is
    // read back.
    for (auto it = info.cbegin(); it != info.cend(); ++it) {
        const QString value = text(it.key(), *it);
        if (value.isEmpty())
            continue;
        const ZQXMLObjectPtr entry = xml.addChildWithIdent(InfoKey);
        entry->addChildWithIdent(InfoKeyTag, it.key());
        entry->addChildWithIdent(InfoValueTag, value);
    }
    // The label set is written even when no information entry was.
    xml.adoptChild(_fields->xmlObject());
}

template <class Base>
void QVLabelledShape<Base>::readInfoAndFieldsFromXML(const ZQXMLObject &xml, const InfoStore &store)
{
    // Queries start at the name of the element they are put to: an entry is asked for <info><k>,
    // while the outer query begins with whatever name the deriving class's element has.
    const QString keyQuery = QStringLiteral("<%1><%2>").arg(InfoKey, InfoKeyTag);
    const QString valueQuery = QStringLiteral("<%1><%2>").arg(InfoKey, InfoValueTag);
    for (const ZQXMLObjectPtr &entry :
         xml.allForQuery(QStringLiteral("<%1><%2>").arg(xml.ident(), InfoKey))) {
        const ZQXMLObjectPtr key = entry->oneForQuery(keyQuery);
        const ZQXMLObjectPtr value = entry->oneForQuery(valueQuery);
        // An entry counts when its key has data and a <v> element exists; a <v> without data is
        // handed on as an empty text rather than skipped.
        if (key && key->data() && value)
            store(value->data().value_or(QString()), *key->data());
    }
    // The labels are read after the information has been handed over, so the owner's values are in
    // place when the set is made with it as boss.
    const ZQXMLObjectPtr labels = xml.oneForQuery(QStringLiteral("<%1><%2>").arg(xml.ident(), FieldsKey));
    setFields(labels ? QVInfoTextFields::initWithXMLObject(*labels, this) : nullptr);
}

template <class Base>
bool QVLabelledShape<Base>::decodeInfoForKey(KeyedUnarchiver &coder, const QString &key,
                                             std::optional<QVariantMap> &info)
{
    // The output is assigned before its values are checked, so after a false answer it may hold a
    // rejected dictionary and must not be used. Given a text under "a" and a list under "b", the
    // first passes and the second fails the whole read.
    info = coder.decodeDictionaryForKey(key);
    for (const QVariant &value : info.value_or(QVariantMap())) {
        if (value.typeId() != QMetaType::QString && !isNumberVariant(value)) {
            coder.failWithError(QStringLiteral("The information holds a value that is no text or number."));
            return false;
        }
    }
    return !coder.failed();
}

template <class Base>
bool QVLabelledShape<Base>::decodeFieldsForKey(KeyedUnarchiver &coder, const QString &key)
{
    // Absence is tested first, because a null result from decoding could not tell a missing set
    // from an unusable one. On failure the present set stays in place.
    if (!coder.containsValueForKey(key)) {
        setFields(nullptr);
        return true;
    }
    const std::shared_ptr<QVInfoTextFields> labels = coder.decodeObjectOfClass<QVInfoTextFields>(key);
    if (!labels)
        return false;
    setFields(labels);
    return true;
}

// The member bodies live in this source file, so other sources can link against these two
// instantiations alone; a further Base needs its own line here.
template class QVLabelledShape<QVShape>;
template class QVLabelledShape<QVLineShape>;
