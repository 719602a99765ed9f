/*
 * Keeps one ordered list of labels and spreads the boss's operations over it. Work on all labels
 * loops over the list, while work on one key goes through labelForKey. Values are not stored here:
 * infoForKey and setInfoForKey pass them through role pointers that setBoss derives from the boss.
 * Single labels enter and leave through addField and removeField, which register each other for
 * undo and announce the change with labelsChanged; setFields replaces the list without undo. A set
 * read by initWithCoder needs setBoss afterwards, since without a boss values are null and nothing
 * is undoable or announced.
 */
#include "text/QVInfoTextFields.h"

#include "database/QVInfoLocationManager.h"
#include "document/QVDocument.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UndoManager.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeContainer.h"
#include "shapes/QVShapeReading.h"
#include "shapes/QVShapeView.h"
#include "text/QVInfoTextField.h"

std::shared_ptr<QVInfoTextFields> QVInfoTextFields::initWithBoss(QVShape *boss)
{
    auto set = std::make_shared<QVInfoTextFields>();
    set->setBoss(boss);
    return set;
}

std::shared_ptr<QVInfoTextFields> QVInfoTextFields::copy() const
{
    auto set = initWithBoss(_boss);
    QList<Label> labels;
    labels.reserve(_fields.size());
    for (const Label &label : _fields)
        labels.append(std::static_pointer_cast<QVInfoTextField>(label->copy()));
    // setFields makes the new set the boss of each copied label. Both sets share one boss, so the
    // layer manager of that boss's document is told here too.
    set->setFields(labels);
    return set;
}

// Persistence

std::shared_ptr<QVInfoTextFields> QVInfoTextFields::initWithXMLObject(const ZQXMLObject &fields,
                                                                      QVShape *boss)
{
    auto set = initWithBoss(boss);
    const QString &labelClass = QVInfoTextField::ClassName;
    const QString classQuery = QStringLiteral("<%1><%2>").arg(QVShape::ShapeTag, QVShape::ClassTag);
    for (const ZQXMLObjectPtr &element :
         fields.allForQuery(QStringLiteral("<%1><%2>").arg(fields.ident(), QVShape::ShapeTag))) {
        // Only labels: a set never makes anything that could hold a set of its own. Whatever
        // else stands here is lost when the plot is saved, so the plot tells it.
        const ZQXMLObjectPtr className = element->oneForQuery(classQuery);
        // An element whose class has no data is refused as well, because an empty optional equals
        // no string; it is then noted under an empty name.
        if (!className || className->data() != labelClass) {
            QVShapeReading::noteUnreadClass(className ? className->data().value_or(QString()) : QString());
            continue;
        }
        // A class no reader creates is counted by the factory.
        auto label =
            std::dynamic_pointer_cast<QVInfoTextField>(QVShape::shapeWithXMLObject(*element, nullptr));
        // The cast gives null both when the factory made nothing and when it made some other kind
        // of shape.
        if (!label)
            continue;
        label->setBoss(set.get());
        // Now that the label reaches its owner it has its text.
        label->findBoundsIfNeeded();
        // Appended directly, so reading announces nothing to the layer manager. Keys are not
        // compared either: of two labels with one key both are kept, and lookups answer the one
        // that stood first.
        set->_fields.append(label);
    }
    return set;
}

ZQXMLObjectPtr QVInfoTextFields::xmlObject() const
{
    // An empty set still gives a fields element, only without children.
    ZQXMLObjectPtr fields = ZQXMLObject::objectWithIdent(FieldsTag);
    for (const Label &label : _fields)
        if (const ZQXMLObjectPtr element = label->xmlObject())
            fields->adoptChild(element);
    return fields;
}

void QVInfoTextFields::encodeWithCoder(KeyedArchiver &coder) const
{
    QVariantList labels;
    labels.reserve(_fields.size());
    for (const Label &label : _fields)
        labels.append(archivableVariant(label));
    coder.encodeObject(QVariant(labels), LabelsArchiveKey);
}

bool QVInfoTextFields::initWithCoder(KeyedUnarchiver &coder)
{
    QList<Label> labels;
    // A missing array counts as an empty one here. The final check of coder.failed() still reports
    // a failure the coder has recorded on the way.
    for (const QVariant &value : coder.decodeArrayForKey(LabelsArchiveKey).value_or(QVariantList())) {
        Label label = archivableCast<QVInfoTextField>(value);
        // One wrong element fails the whole read before setFields runs, so the set keeps the
        // labels it had.
        if (!label) {
            coder.failWithError(QStringLiteral("A label set holds something that is not a label."));
            return false;
        }
        labels.append(label);
    }
    setFields(labels);
    return !coder.failed();
}

// The three pointers are changed only here, so they stay in step; null clears them all. The casts
// need a fully constructed boss: during a base class constructor they would not find a role that a
// derived class adds.
void QVInfoTextFields::setBoss(QVShape *boss)
{
    _boss = boss;
    _light = dynamic_cast<QVLightRole *>(boss);
    _position = dynamic_cast<QVPositionRole *>(boss);
}

// A boss with both roles answers as a light. setInfoForKey chooses in the same order, so a value
// is read from the role it was written to.
QString QVInfoTextFields::infoForKey(const QString &key) const
{
    if (_light)
        return _light->infoForKey(key);
    return _position ? _position->infoForKey(key) : QString();
}

void QVInfoTextFields::setInfoForKey(const QString &value, const QString &key)
{
    if (_light)
        _light->setInfo(value, key);
    else if (_position)
        _position->setInfo(value, key);
}

// Null without a boss; addField and removeField then change the list without an undo step.
UndoManager *QVInfoTextFields::undoManager() const
{
    return _boss ? _boss->undoManager() : nullptr;
}

// Does nothing while there is no boss, document or layer manager, so a set can be filled before
// its boss has a place in a document.
void QVInfoTextFields::labelsChanged() const
{
    auto *document = _boss ? dynamic_cast<QVDocument *>(_boss->qvdocument()) : nullptr;
    if (document && document->layerManager())
        document->layerManager()->labelsChanged();
}

// Members

void QVInfoTextFields::setFields(const QList<Label> &fields)
{
    _fields = fields;
    // The labels may come from a copy or an archive, so each is tied to this set before the layer
    // manager hears of them.
    for (const Label &label : _fields)
        label->setBoss(this);
    labelsChanged();
}

QStringList QVInfoTextFields::allFieldKeys() const
{
    QStringList keys;
    keys.reserve(_fields.size());
    for (const Label &label : _fields)
        keys.append(label->key());
    return keys;
}

QVInfoTextFields::Label QVInfoTextFields::labelForKey(const QString &key) const
{
    for (const Label &label : _fields)
        if (label->key() == key)
            return label;
    return nullptr;
}

std::shared_ptr<QVShape> QVInfoTextFields::fieldForKey(const QString &key) const
{
    return labelForKey(key);
}

void QVInfoTextFields::addFieldForKey(const QString &key)
{
    // The key is checked here and not in addField, which takes any label. A repeated request
    // leaves no undo step and no notice.
    if (hasFieldForKey(key))
        return;
    const Label label = QVInfoTextField::infoTextFieldWithKey(key, this);
    // Added before it is placed, so that undoing the addition takes it from wherever it went.
    addField(label);
    label->setDefaultLocation();
}

void QVInfoTextFields::addField(const Label &label)
{
    if (!label)
        return;
    // The closure holds the label by shared pointer, so the label lives on with the undo step
    // while it is out of the list. The raw pointer passed last is the one removeAllFromUndoManager
    // names as target.
    if (UndoManager *undo = undoManager())
        undo->registerUndoWithObject(
            *this, [label](QVInfoTextFields &fields) { fields.removeField(label); }, label.get());
    label->setBoss(this);
    // The label goes to the end, also when undo brings it back: A, B, C with A removed and
    // restored becomes B, C, A. A is then drawn last and hit first.
    _fields.append(label);
    labelsChanged();
    label->repaint();
}

void QVInfoTextFields::removeField(const Label &label)
{
    // contains compares pointers, so another label with the same key does not pass. Returning
    // before the registration keeps undo from adding a label that was never taken out.
    if (!label || !_fields.contains(label))
        return;
    if (UndoManager *undo = undoManager())
        undo->registerUndoWithObject(
            *this, [label](QVInfoTextFields &fields) { fields.addField(label); }, label.get());
    // Repainted while it still belongs to the list, so that the area it leaves is drawn again.
    label->repaint();
    _fields.removeOne(label);
    labelsChanged();
}

void QVInfoTextFields::removeFieldForKey(const QString &key)
{
    // The label carries out its own removal in wasRemoved. The local shared pointer keeps it alive
    // during that call even if the list lets go of it.
    if (const Label label = labelForKey(key))
        label->wasRemoved();
}

bool QVInfoTextFields::cullEmptyFields()
{
    // removeIf returns how many labels went, so the layer manager is told only of a real change. A
    // set that was empty before also answers true, without a notice.
    if (_fields.removeIf([](const Label &label) { return !label->text(); }) > 0)
        labelsChanged();
    return _fields.isEmpty();
}

void QVInfoTextFields::removeAllFromUndoManager(UndoManager *undo) const
{
    if (!undo)
        return;
    // Only labels in the list at this moment are visited.
    for (const Label &label : _fields)
        undo->removeAllActionsWithTarget(label.get());
}

void QVInfoTextFields::convertToTextFieldsInContainer(QVShapeContainer *container) const
{
    for (const Label &label : _fields)
        label->convertToTextFieldInContainer(container);
}

void QVInfoTextFields::checkFontAndFieldStyles()
{
    for (const Label &label : _fields)
        label->checkFontAndFieldStyles();
}

// Every label

void QVInfoTextFields::setLocked(bool locked)
{
    for (const Label &label : _fields)
        label->setLocked(locked);
}

void QVInfoTextFields::drawAll(QPainter &painter)
{
    for (const Label &label : _fields)
        label->draw(painter);
}

void QVInfoTextFields::drawAllLighter(QPainter &painter, float lightness)
{
    for (const Label &label : _fields)
        label->drawLighter(painter, lightness);
}

void QVInfoTextFields::repaintAll()
{
    for (const Label &label : _fields)
        label->repaint();
}

void QVInfoTextFields::flipAll(bool flag)
{
    for (const Label &label : _fields)
        label->flip(flag);
}

void QVInfoTextFields::offsetLocationByX(double dx, double dy)
{
    for (const Label &label : _fields)
        label->offsetLocationByX(dx, dy);
}

void QVInfoTextFields::rotateAllAboutPoint(const QPointF &point, double degrees)
{
    for (const Label &label : _fields)
        label->rotateAboutPoint(point, degrees);
}

void QVInfoTextFields::mirrorAboutX(double x)
{
    for (const Label &label : _fields)
        label->mirrorAboutX(x);
}

void QVInfoTextFields::mirrorAboutY(double y)
{
    for (const Label &label : _fields)
        label->mirrorAboutY(y);
}

void QVInfoTextFields::transformCoordinatesByScale(double scale, double deltaX, double deltaY, int option)
{
    for (const Label &label : _fields)
        label->transformCoordinatesByScale(scale, deltaX, deltaY, option);
}

void QVInfoTextFields::scaleBoundsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect)
{
    // The location is mapped and the label is then moved by the difference: a location of (10, 5)
    // that maps to (30, 25) gives an offset of (20, 20).
    for (const Label &label : _fields) {
        const QPointF from = label->location();
        const QPointF to = QVShape::scalePoint(from, oldRect, newRect);
        label->offsetLocationByX(to.x() - from.x(), to.y() - from.y());
    }
}

void QVInfoTextFields::setDefaultLocations()
{
    for (const Label &label : _fields)
        label->setDefaultLocation();
}

void QVInfoTextFields::setDefaultLocationForKey(const QString &key)
{
    if (const Label label = labelForKey(key))
        label->setDefaultLocation();
}

void QVInfoTextFields::copyLocationsTo(QVInfoLocationManager &store) const
{
    for (const Label &label : _fields)
        label->copyLocationTo(store);
}

void QVInfoTextFields::pasteLocationsFrom(const QVInfoLocationManager &store)
{
    for (const Label &label : _fields)
        label->pasteLocationFrom(store);
}

void QVInfoTextFields::pasteLocationsUnlessNumFrom(const QVInfoLocationManager &store)
{
    for (const Label &label : _fields)
        label->setDefaultLocationIfNumOtherwiseFrom(store);
}

void QVInfoTextFields::pasteLocationForKey(const QString &key, const QVInfoLocationManager &store)
{
    if (const Label label = labelForKey(key))
        label->pasteLocationFrom(store);
}

void QVInfoTextFields::createPathsForFieldStyles()
{
    for (const Label &label : _fields) {
        // A style of 0 or below has no frame to rebuild.
        if (label->fieldStyle() <= 0)
            continue;
        // Repainted before and after, because the new path may cover a different area than the old
        // one.
        label->repaint();
        label->createPath();
        label->repaint();
    }
}

void QVInfoTextFields::textChangedForKey(const QString &key)
{
    // The centre is taken from the bounds as they are before the label lays out its text again.
    if (const Label label = labelForKey(key))
        label->textChangedAtPoint(centerOfRect(label->bounds()));
}

// Per key

std::optional<Color> QVInfoTextFields::strokeColorForKey(const QString &key) const
{
    // Null has two meanings here, no label of the key or a label without a colour; hasFieldForKey
    // tells them apart. fontForKey answers in the same way.
    const Label label = labelForKey(key);
    return label ? label->strokeColor() : std::nullopt;
}

std::optional<QFont> QVInfoTextFields::fontForKey(const QString &key) const
{
    const Label label = labelForKey(key);
    return label ? label->font() : std::nullopt;
}

qint64 QVInfoTextFields::fieldStyleForKey(const QString &key) const
{
    const Label label = labelForKey(key);
    return label ? label->fieldStyle() : NotFound;
}

void QVInfoTextFields::changeStrokeColor(const std::optional<Color> &color, const QString &key)
{
    if (const Label label = labelForKey(key))
        label->changeStrokeColor(color);
}

void QVInfoTextFields::changeFieldStyle(qint64 style, const QString &key)
{
    if (const Label label = labelForKey(key))
        label->setFieldStyle(style);
}

void QVInfoTextFields::changeFieldKey(const QString &oldKey, const QString &newKey)
{
    // The new key is not compared with those of the other labels. If another label has it already,
    // lookups answer whichever stands earlier in the list. No undo step is registered here.
    const Label label = labelForKey(oldKey);
    if (!label)
        return;
    // The first repaint covers the label as it looked under the old key, the second as it looks
    // under the new one.
    label->repaint();
    label->setKey(newKey);
    labelsChanged();
    label->repaint();
}

// Drawing and hit testing

bool QVInfoTextFields::shouldDrawInRect(const QRectF &rect, QVShapeView *view) const
{
    // A view with a section layer shows no labels. A null view passes this test and is handed on
    // to the labels.
    if (view && view->sectionLayer())
        return false;
    // One label in the rectangle is enough for the whole set, as drawAll takes no rectangle and
    // draws each label.
    for (const Label &label : _fields)
        if (label->shouldDrawInRect(rect, view))
            return true;
    return false;
}

QRectF QVInfoTextFields::drawExtent() const
{
    QRectF extent;
    for (const Label &label : _fields)
        extent = unionRect(extent, label->drawExtent());
    return extent;
}

QVShape *QVInfoTextFields::objectUnderMousePoint(const QPointF &point, QVShapeView *view) const
{
    // Walks against the drawing order, so that of overlapping labels the one drawn last, on top,
    // is hit first.
    for (auto it = _fields.crbegin(); it != _fields.crend(); ++it)
        if (QVShape *hit = (*it)->objectUnderMousePoint(point, false, view))
            return hit;
    return nullptr;
}

QRectF QVInfoTextFields::allBounds() const
{
    return ZQBoundsFromObjects(_fields);
}
