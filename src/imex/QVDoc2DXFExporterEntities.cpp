// The DXF writer's second half: the symbol blocks and BLOCK_RECORD table, the entities of the
// visible layers, and how plot colours, line styles and widths become DXF numbers.
#include "imex/QVDoc2DXFExporter.h"

#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQStringUtilities.h"
#include "database/QVDatabaseManager.h"
#include "database/QVKeyEntry.h"
#include "libraries/QVSymbol.h"
#include "instruments/QVBeam.h"
#include "instruments/QVLight.h"
#include "platform/BezierPath.h"
#include "positions/QVLine3d.h"
#include "positions/QVPathPosition.h"
#include "positions/QVPosition.h"
#include "positions/QVShape3d.h"
#include "shapes/QVCurveShape.h"
#include "shapes/QVGroup.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVShapeRoles.h"
#include "text/QVDimensionLine.h"
#include "text/QVDimensionTextField.h"
#include "text/QVInfoTextField.h"
#include "text/QVTextarea.h"
#include "text/QVTextfield.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace
{

// DXF handles are hexadecimal text, not decimal numbers, so the handles written here as values
// under 5, 330, 360 and 390 go through this one conversion.
QString hex(int handle)
{
    return int2hexStr(handle);
}

// A point of the hue-saturation-brightness cone: brightness up the axis, saturation out from it.
struct ConePoint {
    double x, y, z;
};

// Hue, a fraction of a turn, becomes an angle, so hues just above 0 and just below 1 come out as
// neighbours. Saturation is doubled as the distance from the axis: full red at full brightness is
// (0, 2, 1) and white is (0, 0, 1), 2 apart, while white and black are 1 apart. Saturation
// therefore weighs twice as much as brightness in the palette search.
ConePoint conePoint(const Color &color)
{
    double h = 0, s = 0, b = 0;
    color.getHue(&h, &s, &b);
    constexpr double turn = 2 * M_PI;
    return {2 * s * std::sin(turn * h), 2 * s * std::cos(turn * h), b};
}

} // namespace

// The block pass and the entity pass both walk through here, so an instrument type met when
// entities are written was also met when blocks were made. A group is handed over whole; the
// visitor has to go into its members.
void QVDoc2DXFExporter::forEachVisibleObject(const std::function<void(QVShape &)> &visit) const
{
    const auto &manager = _qvdocument->layerManager();
    // A document without a layer manager gives an empty drawing, not a failed step.
    if (!manager)
        return;
    for (const auto &layer : manager->layers()) {
        if (!layer || !layer->show())
            continue;
        for (const auto &shape : layer->objects())
            if (shape)
                visit(*shape);
    }
}

// ---- Blocks ----

QString QVDoc2DXFExporter::blockNameForKeyEntry(const QVKeyEntry &entry)
{
    // The name is remembered by the entry's address, so the blocks and the later inserts get the
    // same name as long as the entries stay where they are during the export.
    if (const auto found = _blockNames.constFind(&entry); found != _blockNames.constEnd())
        return *found;
    // Two types whose key IDs agree once made safe would share a block and a symbol.
    const QString base = acadSafeName(entry.keyID());
    QString name = base;
    // Both lists have to be checked: the blocks already made, which include the two spaces, and
    // the names handed out whose block is still being built. If PAR is taken, the next type gets
    // PAR_2 and a third one PAR_3. Comparison ignores case, since DXF names that differ only in
    // case are the same name.
    for (int n = 2; _blocksByName.contains(name.toCaseFolded()) ||
                    std::any_of(_blockNames.cbegin(), _blockNames.cend(),
                                [&name](const QString &taken) { return dxfNamesMatch(taken, name); });
         ++n)
        name = base + QStringLiteral("_%1").arg(n);
    _blockNames.insert(&entry, name);
    return name;
}

// Lookup is by case-folded name, matching how names are inserted; an unknown name gives null,
// which the insert writer relies on to skip an instrument or to look for another fill.
QVDXFBlock *QVDoc2DXFExporter::blockNamed(const QString &name) const
{
    return _blocksByName.value(name.toCaseFolded());
}

// Makes the two spaces, then the instrument blocks, and from the middle level on one BLOCK_RECORD
// entry per block. It has to run before the entities are written, because inserts look their block
// up by name and lights need the model space record's handle.
bool QVDoc2DXFExporter::addBlocks()
{
    const auto addSpace = [this](const QString &name) {
        // Two handles go to a block because its end record needs one as well.
        auto block = std::make_unique<QVDXFBlock>(name, nextTwoHandles());
        block->setWritesSubclassMarkers(!isOldLevel());
        block->addObjectWithCode(8, LayerZero);
        block->addObjectWithCode(2, name);
        // The blocks section owns the block; the map keeps a plain pointer to it for lookups.
        _blocksByName.insert(name.toCaseFolded(), blocks()->addBlock(std::move(block)));
    };
    // Model space has to be the first block, because the loop over the records below takes the
    // first entry's handle as that of model space.
    addSpace(QStringLiteral("*MODEL_SPACE"));
    addSpace(QStringLiteral("*PAPER_SPACE"));
    forEachVisibleObject([this](QVShape &shape) { addBlocksForShape(shape, LayerZero); });
    // The old level has no BLOCK_RECORD table, so the model space record handle stays 0 there. The
    // light entities that refer to it are written at the new level.
    if (isOldLevel())
        return true;
    QVDXFTable *table = addTable(QStringLiteral("BLOCK_RECORD"), nextHandle());
    bool first = true;
    // The records are made from the finished blocks section, so a block added after this loop
    // would have no record.
    for (const QVDXFMember &member : blocks()->objects()) {
        const auto *block = dynamic_cast<const QVDXFBlock *>(member.section());
        if (!block)
            continue;
        QVDXFTableEntry *entry = addEntry(*table, block->name());
        if (first)
            _modelSpaceBlkrecHandle = entry->handle();
        first = false;
        addSubclass(*entry, QStringLiteral("AcDbSymbolTableRecord"));
        addSubclass(*entry, QStringLiteral("AcDbBlockTableRecord"));
        entry->addObjectWithCode(2, block->name());
        // Handle 0 says that no layout belongs to the block.
        entry->addObjectWithCode(340, QStringLiteral("0"));
    }
    return true;
}

// Makes the block of an instrument's type the first time the type is met, going down through
// nested groups. Shapes that are not instruments, and instruments without a type, add nothing.
void QVDoc2DXFExporter::addBlocksForShape(const QVShape &shape, const QString &layer)
{
    // Instruments inside groups need their type's block as much as those on the layer itself.
    if (const auto *group = dynamic_cast<const QVGroup *>(&shape)) {
        for (const auto &member : group->objects())
            if (member)
                addBlocksForShape(*member, layer);
        return;
    }
    const auto *light = dynamic_cast<const QVLight *>(&shape);
    const QVKeyEntry *entry = light ? light->keyEntry() : nullptr;
    // A type counts as done once it has a name, not once it has a block. Calling
    // blockNameForKeyEntry for a type before this check would leave it without a block, and its
    // instruments would then be skipped.
    if (!entry || _blockNames.contains(entry))
        return;
    addBlockWithKeyEntry(*entry, blockNameForKeyEntry(*entry), layer);
}

// Builds the block around its own origin: the symbol is taken at (0, 0) without rotation, and the
// INSERT later supplies place and angle. The block is filled completely before it is handed to the
// section, which then owns it.
QVDXFBlock *QVDoc2DXFExporter::addBlockWithKeyEntry(const QVKeyEntry &entry, const QString &name,
                                                    const QString &layer)
{
    auto made = std::make_unique<QVDXFBlock>(name, nextTwoHandles());
    made->setWritesSubclassMarkers(!isOldLevel());
    made->addObjectWithCode(8, layer);
    made->addObjectWithCode(2, name);
    QRectF symbolBounds;
    // A type without a symbol still gets a block, though an empty one, so its instruments find
    // something to insert and can carry attributes. The symbol bounds then stay an empty rectangle
    // at the origin.
    if (const auto &symbol = entry.symbol()) {
        const BezierPath outline = symbol->pathAtPoint(QPointF(0, 0), 0, false);
        // The list passed is the block's own, so the points are scaled without taking off the plot
        // origin and the handles stay out of the plot's groups.
        addToEntities(made->entities(), outline, layer, 0, 1.0, 0);
        symbolBounds = outline.bounds();
    }
    if (_includeAttributes)
        addAttributeDefsToEntities(made->entities(), entry, symbolBounds, made->handle());
    // The pointer is taken from what addBlock returns, because the local one is empty after the
    // move.
    QVDXFBlock *block = blocks()->addBlock(std::move(made));
    _blocksByName.insert(name.toCaseFolded(), block);
    return block;
}

// ---- Attribute definitions and attributes ----

namespace
{

// The information keys written as attributes, in order, with their definitions' flags (1
// invisible, 8 preset, 0 visible).
const std::pair<const char *, int> AttributeKeys[] = {{"name", 8}, {"hang", 1}, {"num", 0},
                                                      {"color", 0}, {"chan", 0}, {"dim", 0},
                                                      {"gobo", 1}, {"use", 1},  {"grp", 1}};

// Looks for a readable name among the instrument information keys, then among the key fields, and
// falls back to the key itself, so the result is not empty for a non-empty key. Definitions and
// attributes both build their tags from it and therefore agree.
QString humanKeyFor(const QString &key)
{
    const auto database = QVDatabaseManager::sharedQVDatabaseManager();
    if (!database)
        return key;
    QString human = database->humanKeyForLightInfoKey(key);
    if (human.isEmpty())
        human = database->humanKeyForKeyFieldKey(key);
    return human.isEmpty() ? key : human;
}

// The default label place of the key around the rectangle (alignment too), else its centre
// 10 points towards smaller y, centred.
QPointF defaultPlaceFor(const QString &key, const QRectF &rect, double rotation, qint64 &alignment)
{
    // Set before the lookup so that the fallback place comes out centred; the label placement
    // below receives the variable and may choose another alignment.
    alignment = 2;
    const auto database = QVDatabaseManager::sharedQVDatabaseManager();
    if (const auto field = database ? database->fieldForLightInfoKey(key) : nullptr)
        return QVInfoTextField::defaultLocationWithLightField(*field, rect, rotation, false, 0, alignment);
    return rect.center() - QPointF(0, 10);
}

} // namespace

// The name comes from the type itself and is filled in; other keys are defined with an empty
// value, since they differ from one instrument to the next. A key that the type has no field for,
// or a type without a name value, yields no definition.
void QVDoc2DXFExporter::addAttributeDefsToEntities(QVDXFEntities &list, const QVKeyEntry &entry,
                                                   const QRectF &symbolBounds, int insertHandle)
{
    for (const auto &[name, flags] : AttributeKeys) {
        const QString key = QString::fromLatin1(name);
        if (key == QLatin1String("name")) {
            if (const auto value = entry.objectForKey(key))
                addAttributeDefToEntities(list, key, value->toString(), flags, symbolBounds, insertHandle);
        } else if (entry.hasLightField(key)) {
            addAttributeDefToEntities(list, key, QString(), flags, symbolBounds, insertHandle);
        }
    }
}

// Writes one ATTDEF into a block's list. The place is worked out around the unrotated symbol, in
// the block's own coordinates.
void QVDoc2DXFExporter::addAttributeDefToEntities(QVDXFEntities &list, const QString &key, const QString &value,
                                                  int flags, const QRectF &symbolBounds, int insertHandle)
{
    const QString tag = humanKeyFor(key);
    qint64 alignment = 2;
    const QPointF place = defaultPlaceFor(key, symbolBounds, 0, alignment);
    auto record = std::make_unique<QVDXFObject>(QStringLiteral("ATTDEF"), nextHandle());
    // The owner reference (330) is left out at the old level.
    if (!isOldLevel())
        record->addObjectWithCode(330, hex(insertHandle));
    record->addObjectWithCode(100, QStringLiteral("AcDbEntity"));
    record->addObjectWithCode(8, LayerZero);
    record->addObjectWithCode(6, QStringLiteral("SOLID"));
    record->addObjectWithCode(100, QStringLiteral("AcDbText"));
    // The list decides the coordinate system: for a block's list the distances are about the base
    // point, with no plot origin taken off.
    const QPointF at = dxfPoint(list, place);
    record->addObjectWithCode(10, at.x());
    record->addObjectWithCode(20, at.y());
    record->addObjectWithCode(30, 0.0);
    // In drawing units at every scale.
    record->addObjectWithCode(40, 0.2);
    // Colour 0 means by block, so the text takes the colour of the INSERT that places it.
    record->addObjectWithCode(62, QStringLiteral("0"));
    record->addObjectWithCode(72, int(acadAlignment(alignment)));
    // The same place is given twice because DXF positions a text by its second point (11, 21) once
    // a justification is set, and by the first one otherwise.
    record->addObjectWithCode(11, at.x());
    record->addObjectWithCode(21, at.y());
    record->addObjectWithCode(31, 0.0);
    record->addObjectWithCode(1, singleLineText(value));
    record->addObjectWithCode(100, QStringLiteral("AcDbAttributeDefinition"));
    // The prompt keeps the readable name while the tag below is converted to the naming rules of
    // the level. A tag Channel gives the prompt "Enter Channel:".
    record->addObjectWithCode(3, QStringLiteral("Enter %1:").arg(tag));
    record->addObjectWithCode(2, acLayerNameForLayerNamed(tag));
    record->addObjectWithCode(70, flags);
    list.addEntity(std::move(record));
}

// The flags in the table belong to the definitions and are not used here; whether an instrument's
// attribute shows is decided key by key in the method below.
void QVDoc2DXFExporter::addAttributesToEntity(QVDXFSection &insert, QVLight &light, int insertHandle)
{
    for (const auto &[name, flags] : AttributeKeys)
        addAttributesToEntity(insert, light, QString::fromLatin1(name), insertHandle);
}

// Works out place and visibility of one attribute and leaves the writing to addAttributeToEntity.
// An instrument without a type, or without a value for the key, gets no record for it.
void QVDoc2DXFExporter::addAttributesToEntity(QVDXFSection &insert, QVLight &light, const QString &key,
                                              int insertHandle)
{
    if (!light.keyEntry() || !light.hasKey(key))
        return;
    // Attributes start out invisible; flag 0 is set below for a label that exists while attributes
    // are to be shown.
    int flags = 1;
    qint64 alignment = 2;
    QPointF place;
    QVLabelsRole *labels = light.fields();
    const auto label = labels ? labels->fieldForKey(key) : nullptr;
    if (label && _showAttributes) {
        flags = 0;
        const QRectF box = label->bounds();
        // The place is 2 points in from the label's smaller-y edge, or half its height in when the
        // label begins at a smaller y than the instrument. With a label from y 100 and 12 high,
        // that is 102, or 106 if the instrument's bounds begin at 110.
        place = QPointF(box.center().x(), box.top() + 2);
        if (light.bounds().top() > box.top())
            place.setY(box.top() + box.height() / 2);
    } else {
        // Without a shown label the default place is used, turned with the instrument. The value
        // is still written, so the data reaches the drawing even where nothing is visible.
        place = defaultPlaceFor(key, light.bounds(), light.rotation(), alignment);
    }
    addAttributeToEntity(insert, key, light.infoForKey(key), place, flags, acadAlignment(alignment), insertHandle);
}

// Appends an ATTRIB to the INSERT's own list of codes instead of making an entity. The location is
// in plot coordinates, unlike that of a definition, which lies about the block's base point.
void QVDoc2DXFExporter::addAttributeToEntity(QVDXFSection &insert, const QString &key, const QString &value,
                                             QPointF location, int flags, qint64 alignment, int insertHandle)
{
    // Line breaks are folded first, because the length of this text sets the shift of the first
    // point: six characters at x 10 start at 9.4, and a Windows line break counts as one
    // character.
    const QString text = singleLineText(value);
    const double x = dxfXFrom(location.x()), y = dxfYFrom(location.y());
    // Code 0 opens a new record inside the same section, so what is added from here on belongs to
    // the attribute. The INSERT's own codes must therefore be complete before the first attribute.
    insert.addObjectWithCode(0, QStringLiteral("ATTRIB"));
    insert.addObjectWithCode(5, hex(nextHandle()));
    if (!isOldLevel())
        insert.addObjectWithCode(330, hex(insertHandle));
    insert.addObjectWithCode(100, QStringLiteral("AcDbEntity"));
    insert.addObjectWithCode(8, LayerZero);
    insert.addObjectWithCode(6, QStringLiteral("SOLID"));
    insert.addObjectWithCode(100, QStringLiteral("AcDbText"));
    // Roughly centred on the place: a tenth of a unit a character.
    insert.addObjectWithCode(10, x - 0.1 * text.size());
    insert.addObjectWithCode(20, y);
    insert.addObjectWithCode(30, 0.0);
    insert.addObjectWithCode(40, 0.2);
    insert.addObjectWithCode(62, QStringLiteral("0"));
    insert.addObjectWithCode(72, int(alignment));
    insert.addObjectWithCode(11, x);
    insert.addObjectWithCode(21, y);
    insert.addObjectWithCode(31, 0.0);
    insert.addObjectWithCode(1, text);
    insert.addObjectWithCode(100, QStringLiteral("AcDbAttribute"));
    // The tag goes through the same two conversions as in the definition; if they differed, a
    // reader could not match the attribute to its ATTDEF.
    insert.addObjectWithCode(2, acLayerNameForLayerNamed(humanKeyFor(key)));
    insert.addObjectWithCode(70, flags);
}

// ---- Entity pass ----

bool QVDoc2DXFExporter::addObjectsToEntities()
{
    // Depends on addBlocks having run: an instrument whose type has no block yet is written
    // without its symbol.
    forEachVisibleObject([this](QVShape &shape) { addShape(shape); });
    return true;
}

// Starts a fresh group with a handle of its own; entities written to model space afterwards
// through addEntity join it until addShape clears it for the next object.
void QVDoc2DXFExporter::createGroup()
{
    dxfobjects()->createGroupWithHandle(nextHandle());
}

// Picks the writer by type, and the first cast that succeeds wins. A type that also derives from
// one tested further down must keep its earlier place, or it would be written as the general kind.
void QVDoc2DXFExporter::addShape(QVShape &shape)
{
    // Without this the object's entities would join the group of the object before it. Members of
    // a plot group pass here too, so each of them starts without a group.
    dxfobjects()->setCurrentGroup(nullptr);
    const bool stroked = shape.drawStroke();
    const bool filled = shape.drawFill();
    // The fill is written before the stroke so that the outline or text comes after its background
    // in the drawing. A group is needed only when there are two parts to hold together.
    const auto fillAndStroke = [&](const std::function<void()> &stroke) {
        if (filled && stroked)
            createGroup();
        if (filled)
            addHatchEntityWithShape(shape);
        if (stroked)
            stroke();
    };
    if (dynamic_cast<QVPathPosition *>(&shape)) {
        // Made even when there is no stroke, since the labels added at the end join the same
        // group.
        createGroup();
        if (stroked)
            addOutlineEntityWithShape(shape);
    } else if (dynamic_cast<QVCurveShape *>(&shape)) {
        if (stroked)
            addOutlineEntityWithShape(shape);
    } else if (auto *line3d = dynamic_cast<QVLine3d *>(&shape)) {
        if (stroked) {
            const QPointF start = line3d->start(), end = line3d->end();
            const double low = line3d->startZ(), high = line3d->endZ();
            // One upright face over the line: start and end at the lower height, then back from
            // end to start at the upper one. The corners run around the edge; in another order the
            // face would cross itself.
            add3DFaceEntity({start, end, end, start}, {low, low, high, high}, layerNameForShape(shape),
                            shape.lineStyle(), shape.strokeWidth(), strokeColorFromShape(shape));
        }
    } else if (auto *dimension = dynamic_cast<QVDimensionLine *>(&shape)) {
        createGroup();
        if (stroked) {
            addOutlineEntityWithShape(shape);
            if (const auto &label = dimension->label()) {
                if (label->drawFill())
                    addHatchEntityWithShape(*label);
                // The label has no entry in the general label pass, so its text is written here,
                // on the layer of the dimension line.
                if (label->drawStroke())
                    addTextEntityWithShape(*label, &shape);
            }
        }
    } else if (dynamic_cast<QVLineShape *>(&shape)) {
        // A position carries labels that should stay with its line, so it gets a group; a plain
        // line is a single entity and needs none.
        if (dynamic_cast<QVPosition *>(&shape))
            createGroup();
        if (stroked)
            addOutlineEntityWithShape(shape);
    } else if (auto *field = dynamic_cast<QVTextfield *>(&shape)) {
        fillAndStroke([&] { addTextEntityWithShape(*field); });
    } else if (auto *area = dynamic_cast<QVTextarea *>(&shape)) {
        fillAndStroke([&] {
            // Leaves just the stroke part: a filled text area without text still has its hatch.
            if (area->text().string().isEmpty())
                return;
            // The area's text as one line, with the area's look.
            QVTextfield temporary;
            // The draw point is refreshed last, after text and bounds are set, because
            // addTextEntityWithShape reads it for the insertion point. The field lives just for
            // this call and sits on no layer, hence the area passed along for the layer name.
            temporary.initForAlgorithm();
            temporary.setWithShape(*area);
            temporary.setText(area->text().string());
            temporary.setDirectBounds(area->bounds());
            temporary.updateDrawPoint();
            addTextEntityWithShape(temporary, area);
        });
    } else if (auto *group = dynamic_cast<QVGroup *>(&shape)) {
        for (const auto &member : group->objects())
            if (member)
                addShape(*member);
        // Members have already written their own labels through addShape, so the group leaves
        // before the label step.
        return;
    } else if (auto *light = dynamic_cast<QVLight *>(&shape)) {
        addInsertEntityWithLight(*light);
    } else if (auto *faces = dynamic_cast<QVShape3d *>(&shape)) {
        // The group is made before the path is checked, so a shape that does not yield exactly
        // four corners writes no faces but can still keep its labels together.
        createGroup();
        std::array<QPointF, 4> corners;
        if (faces->path() && QVShape3d::fillArrayOfPoints(corners, *faces->path()) == 4) {
            const QString layer = layerNameForShape(shape);
            const double low = faces->startZ(), high = faces->endZ();
            const qint64 color = strokeColorFromShape(shape);
            // The four side walls. The remainder wraps the last wall round to the first corner: i
            // = 3 joins corner 3 to corner 0.
            for (std::size_t i = 0; i < 4; ++i) {
                const QPointF a = corners[i], b = corners[(i + 1) % 4];
                add3DFaceEntity({a, b, b, a}, {low, low, high, high}, layer, shape.lineStyle(),
                                shape.strokeWidth(), color);
            }
            const std::array<QPointF, 4> &top = corners;
            // The flat face lies at the start height; a double-sided shape gets a second one at
            // the end height. That makes five or six faces in all.
            add3DFaceEntity(top, {low, low, low, low}, layer, shape.lineStyle(), shape.strokeWidth(), color);
            if (faces->doubleSided())
                add3DFaceEntity(top, {high, high, high, high}, layer, shape.lineStyle(), shape.strokeWidth(),
                                color);
        }
    } else if (auto *beam = dynamic_cast<QVBeam *>(&shape); beam && isNewLevel()) {
        // Below the new level the test fails for a beam, which then falls through to the general
        // branch and is drawn as hatch and outline like other shapes.
        addLightEntityWithBeam(*beam);
    } else {
        fillAndStroke([&] { addOutlineEntityWithShape(shape); });
    }
    // Comes last, while the object's group is still the current one, so that its labels join it.
    addLabels(shape);
}

// Writes the labels as plain hatches and TEXT. The roles are found by cast, so a shape that has
// neither role ends here without output.
void QVDoc2DXFExporter::addLabels(QVShape &shape)
{
    // Instruments and positions carry information labels.
    QVLabelsRole *labels = nullptr;
    if (auto *light = dynamic_cast<QVLightRole *>(&shape))
        labels = light->fields();
    else if (auto *position = dynamic_cast<QVPositionRole *>(&shape))
        labels = position->fields();
    if (!labels)
        return;
    for (const QString &key : labels->allFieldKeys()) {
        // A key that the set-up marks as replaced gets neither background nor TEXT here.
        if (shouldReplaceFieldForKey(key))
            continue;
        auto *label = dynamic_cast<QVTextfield *>(labels->fieldForKey(key).get());
        // A field that is no text field gives null from the cast. An empty label is skipped before
        // its fill is looked at, so no blank hatch is left behind.
        if (!label || label->text().value_or(QString()).isEmpty())
            continue;
        if (label->drawFill())
            addHatchEntityWithShape(*label);
        if (label->drawStroke())
            addTextEntityWithShape(*label);
    }
}

// Uses the same per-layer name as the LAYER table, so two plot layers whose converted names
// collide keep their entities apart.
QString QVDoc2DXFExporter::layerNameForShape(const QVShape &shape)
{
    if (const auto *layer = dynamic_cast<const QVLayer *>(shape.layer()))
        return acLayerNameForLayer(*layer);
    return LayerZero;
}

// ---- Entity writers ----

QVDXFEntity *QVDoc2DXFExporter::addEntity(QVDXFEntities &list, const QString &type, bool joinsGroup)
{
    // Takes the handle, hands the entity to the list and returns a plain pointer for adding codes;
    // the list owns the entity from then on.
    auto entity = std::make_unique<QVDXFEntity>(type, nextHandle());
    entity->setWritesSubclassMarkers(!isOldLevel());
    QVDXFEntity *added = entity.get();
    list.addEntity(std::move(entity));
    // Groups gather model space entities. The geometry of a block definition also passes through
    // here and must not join the group of a plot object.
    if (joinsGroup && &list == entities())
        dxfobjects()->addHandleToCurrentGroup(added->handle());
    return added;
}

// The list's address decides between the two coordinate systems. With the plot origin at x 100 in
// use, x 172 becomes 72 points before scaling in the ENTITIES section but stays 172 in a block.
QPointF QVDoc2DXFExporter::dxfPoint(const QVDXFEntities &list, QPointF point) const
{
    // Block geometry stays about the block's base point.
    if (&list == entities())
        return {dxfXFrom(point.x()), dxfYFrom(point.y())};
    return {dxfDistanceFrom(point.x()), dxfDistanceFrom(point.y())};
}

// Writes the shape's path as lines and polylines in its stroke colour; a shape without a path adds
// nothing.
void QVDoc2DXFExporter::addOutlineEntityWithShape(QVShape &shape)
{
    if (!shape.path())
        return;
    qint64 style = shape.lineStyle();
    // Styles 2 to 9 go out as style 0 for outlines, while other numbers pass unchanged. The 3D
    // faces do not come through here and keep their style.
    if (style >= 2 && style <= 9)
        style = 0;
    addToEntities(*entities(), *shape.path(), layerNameForShape(shape), style, shape.strokeWidth(),
                  strokeColorFromShape(shape));
}

// The colour is the fill colour, white when the shape has none. At the old level the call still
// goes through, but the point-list writer drops it.
void QVDoc2DXFExporter::addHatchEntityWithShape(QVShape &shape)
{
    if (shape.path())
        addHatchToEntities(*entities(), *shape.path(), layerNameForShape(shape), fillColorFromShape(shape));
}

// Turns a path into runs of straight points for the LINE, POLYLINE and HATCH writers. A path of
// move A, line B, line C, close gives one list A, B, C, A; a path without elements gives no list.
std::vector<std::vector<QPointF>> QVDoc2DXFExporter::arrayOfPointArraysFromPath(const BezierPath &path)
{
    const BezierPath flat = path.bezierPathByFlatteningPath();
    std::vector<std::vector<QPointF>> lists;
    std::vector<QPointF> open;
    QPointF start;
    // Room for three points, as many as a curve element carries, since the path fills this array
    // for whichever element it reads.
    QPointF points[3];
    for (qsizetype i = 0; i < flat.elementCount(); ++i) {
        switch (flat.elementAtIndex(i, points)) {
        case BezierPath::MoveToElement:
            // A move ends the subpath before it. The moved-from vector is given a new value
            // straight after, so it can be used again.
            if (!open.empty())
                lists.push_back(std::move(open));
            open = {points[0]};
            start = points[0];
            break;
        case BezierPath::LineToElement:
            open.push_back(points[0]);
            break;
        case BezierPath::ClosePathElement:
            // Repeating the start point is what closes the outline, because the POLYLINE is
            // written as open. The run stays open for more points until the next move or the end.
            open.push_back(start);
            break;
        // Flattening has already turned curves into lines; the case is there to complete the
        // switch.
        case BezierPath::CurveToElement:
            break;
        }
    }
    // The last subpath has no move after it to store it.
    if (!open.empty())
        lists.push_back(std::move(open));
    return lists;
}

// Two points make a LINE and more make a POLYLINE; a subpath of a single point is dropped. A
// two-point subpath that is closed has three points and so becomes a POLYLINE.
void QVDoc2DXFExporter::addToEntities(QVDXFEntities &list, const BezierPath &path, const QString &layer,
                                      qint64 lineStyle, double width, qint64 color)
{
    for (const auto &points : arrayOfPointArraysFromPath(path)) {
        if (points.size() == 2)
            addLineToEntities(list, points, layer, lineStyle, width, color);
        else if (points.size() > 2)
            addPolylineToEntities(list, points, layer, lineStyle, width, color);
    }
}

// Each subpath becomes a HATCH with one boundary of its own. Fewer than three points enclose no
// area and are left out.
void QVDoc2DXFExporter::addHatchToEntities(QVDXFEntities &list, const BezierPath &path, const QString &layer,
                                           qint64 color)
{
    for (const auto &points : arrayOfPointArraysFromPath(path))
        if (points.size() > 2)
            addHatchToEntities(list, points, layer, color);
}

// Reads the first two points without checking, so the list must hold at least two; addToEntities
// sends lists of exactly two.
void QVDoc2DXFExporter::addLineToEntities(QVDXFEntities &list, const std::vector<QPointF> &points,
                                          const QString &layer, qint64 lineStyle, double width, qint64 color)
{
    QVDXFEntity *line = addEntity(list, QStringLiteral("LINE"));
    line->addObjectWithCode(8, layer);
    line->addObjectWithCode(6, ltypeWithLineStyle(lineStyle));
    addSubclass(*line, QStringLiteral("AcDbLine"));
    const QPointF a = dxfPoint(list, points[0]), b = dxfPoint(list, points[1]);
    line->addObjectWithCode(10, a.x());
    line->addObjectWithCode(20, a.y());
    line->addObjectWithCode(30, QStringLiteral("0"));
    line->addObjectWithCode(11, b.x());
    line->addObjectWithCode(21, b.y());
    line->addObjectWithCode(31, QStringLiteral("0"));
    addLineWidth(width, *line);
    addColor(color, *line);
}

// Writes the whole polyline as one section: the POLYLINE codes, a VERTEX for each point and the
// closing SEQEND. Five points take seven handles: one for the entity, five for the vertices and
// one for the SEQEND.
void QVDoc2DXFExporter::addPolylineToEntities(QVDXFEntities &list, const std::vector<QPointF> &points,
                                              const QString &layer, qint64 lineStyle, double width,
                                              qint64 color)
{
    QVDXFEntity *polyline = addEntity(list, QStringLiteral("POLYLINE"));
    polyline->addObjectWithCode(8, layer);
    polyline->addObjectWithCode(6, ltypeWithLineStyle(lineStyle));
    // Width and colour have to come before the first VERTEX; added later, they would belong to the
    // last record opened with code 0.
    addLineWidth(width, *polyline);
    addColor(color, *polyline);
    addSubclass(*polyline, QStringLiteral("AcDb2dPolyline"));
    // Says that vertices follow, which makes a reader go on until SEQEND.
    polyline->addObjectWithCode(66, QStringLiteral("1"));
    polyline->addObjectWithCode(10, QStringLiteral("0"));
    polyline->addObjectWithCode(20, QStringLiteral("0"));
    polyline->addObjectWithCode(30, QStringLiteral("0"));
    // Always open: a closed outline repeats its first point.
    polyline->addObjectWithCode(70, QStringLiteral("0"));
    for (const QPointF &point : points) {
        const QPointF p = dxfPoint(list, point);
        polyline->addObjectWithCode(0, QStringLiteral("VERTEX"));
        // Vertices are records in their own right and need unique handles, but only the polyline's
        // own handle joins the group.
        polyline->addObjectWithCode(5, hex(nextHandle()));
        addSubclass(*polyline, QStringLiteral("AcDbEntity"));
        polyline->addObjectWithCode(8, layer);
        addSubclass(*polyline, QStringLiteral("AcDbVertex"));
        addSubclass(*polyline, QStringLiteral("AcDb2dVertex"));
        polyline->addObjectWithCode(10, p.x());
        polyline->addObjectWithCode(20, p.y());
        polyline->addObjectWithCode(30, QStringLiteral("0"));
    }
    polyline->addObjectWithCode(0, QStringLiteral("SEQEND"));
    polyline->addObjectWithCode(5, hex(nextHandle()));
    addSubclass(*polyline, QStringLiteral("AcDbEntity"));
}

// Writes a solid fill with a single straight-edged boundary. The order of the codes matters, since
// DXF repeats numbers such as 10, 20 and 72 with a meaning that depends on where they stand.
void QVDoc2DXFExporter::addHatchToEntities(QVDXFEntities &list, const std::vector<QPointF> &points,
                                           const QString &layer, qint64 color)
{
    // Hatches came with the middle level.
    if (isOldLevel())
        return;
    QVDXFEntity *hatch = addEntity(list, QStringLiteral("HATCH"));
    hatch->addObjectWithCode(8, layer);
    hatch->addObjectWithCode(6, QStringLiteral("SOLID"));
    hatch->addObjectWithCode(100, QStringLiteral("AcDbHatch"));
    addColor(color, *hatch);
    // The first 10, 20 and 30 are the elevation point and not a corner. The list goes on with the
    // upward extrusion, the solid pattern and one boundary path, and ends just before the
    // boundary's point count.
    for (const auto &[code, value] : std::initializer_list<std::pair<int, const char *>>{
             {10, "0"}, {20, "0"}, {30, "0"}, {210, "0"}, {220, "0"}, {230, "1"}, {2, "SOLID"}, {70, "1"},
             {71, "1"}, {91, "1"}, {92, "2"}, {72, "0"}, {73, "0"}})
        hatch->addObjectWithCode(code, QString::fromLatin1(value));
    // The count must equal the number of 10 and 20 pairs that follow, or a reader loses its place.
    // A closed triangle counts 4, as its first point is repeated.
    hatch->addObjectWithCode(93, int(points.size()));
    for (const QPointF &point : points) {
        const QPointF p = dxfPoint(list, point);
        hatch->addObjectWithCode(10, p.x());
        hatch->addObjectWithCode(20, p.y());
    }
    for (const auto &[code, value] :
         std::initializer_list<std::pair<int, const char *>>{{97, "0"}, {75, "0"}, {76, "1"}, {98, "0"}})
        hatch->addObjectWithCode(code, QString::fromLatin1(value));
}

// A DXF value takes one line of the file, so a break inside a text would turn its rest into a
// group code and upset the records after it.
QString QVDoc2DXFExporter::singleLineText(const QString &text)
{
    QString line = text;
    // The pair has to go first so that it leaves one blank; replacing the single characters first
    // would leave two.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    line.replace(QChar(0x2028), u' ');
    line.replace(QChar(0x2029), u' ');
    return line;
}

// Reverses the direction of rotation and brings it into one turn: 30 becomes 330, 0 stays 0, and
// 450 gives -90 and then 270.
double QVDoc2DXFExporter::dxfAngleFromRotation(double rotation)
{
    double angle = std::fmod(360.0 - rotation, 360.0);
    if (angle < 0)
        angle += 360.0;
    // A tiny negative remainder plus 360 can round to exactly 360, which is brought back to 0 to
    // keep the range half open.
    return angle >= 360.0 ? 0.0 : angle;
}

// Writes into the ENTITIES section, with the field giving text, place, font and colour, and
// layerOf replacing it for the layer name alone.
void QVDoc2DXFExporter::addTextEntityWithShape(QVTextfield &field, const QVShape *layerOf)
{
    const QString text = singleLineText(field.text().value_or(QString()));
    // Returns before the entity is made, so an empty text takes no handle.
    if (text.isEmpty())
        return;
    QVDXFEntity *entity = addEntity(*entities(), QStringLiteral("TEXT"));
    entity->addObjectWithCode(8, layerNameForShape(layerOf ? *layerOf : field));
    entity->addObjectWithCode(6, QStringLiteral("SOLID"));
    addSubclass(*entity, QStringLiteral("AcDbText"));
    entity->addObjectWithCode(1, text);
    const QPointF at = field.drawPoint();
    entity->addObjectWithCode(10, dxfXFrom(at.x()));
    entity->addObjectWithCode(20, dxfYFrom(at.y()));
    entity->addObjectWithCode(30, QStringLiteral("0"));
    // The height is the font's size, which is what the reader makes the font of a TEXT: a text
    // written and read back keeps its size.
    const QFont font = field.font().value_or(QVTextfield::labelFontOfSize(12));
    // Qt reports a point size of -1 for a font set in pixels; 12 stands in for it, as a text
    // height must be positive.
    entity->addObjectWithCode(40, dxfDistanceFrom(font.pointSizeF() > 0 ? font.pointSizeF() : 12));
    entity->addObjectWithCode(41, 0.5);
    entity->addObjectWithCode(50, dxfAngleFromRotation(field.rotation()));
    addColor(strokeColorFromShape(field), *entity);
    addSubclass(*entity, QStringLiteral("AcDbText"));
}

// Writes the fill first and the symbol's INSERT after it, both in one group. The attributes hang
// on the symbol's INSERT, so an instrument without a stroke has none.
void QVDoc2DXFExporter::addInsertEntityWithLight(QVLight &light)
{
    const QString layer = layerNameForShape(light);
    // Comes before the early return, so that an instrument without a block can still have its
    // labels grouped.
    createGroup();
    const QVKeyEntry *type = light.keyEntry();
    // The name was settled when the blocks were made, so this call just reads it back for a type
    // already met there.
    QVDXFBlock *block = type ? blockNamed(blockNameForKeyEntry(*type)) : nullptr;
    if (!block)
        return;
    const QPointF at(dxfXFrom(light.location().x()), dxfYFrom(light.location().y()));
    const double angle = dxfAngleFromRotation(light.rotation());
    if (light.drawFill()) {
        // A block with the symbol's name plus __FILL provides the fill when the drawing has one.
        // Otherwise the instrument's own outline is hatched, which needs no insertion point or
        // angle since it is already in plot coordinates.
        if (QVDXFBlock *fill = blockNamed(block->name() + QStringLiteral("__FILL"))) {
            QVDXFEntity *insert = addEntity(*entities(), QStringLiteral("INSERT"));
            insert->addObjectWithCode(8, layer);
            addLineWidth(light.strokeWidth(), *insert);
            addSubclass(*insert, QStringLiteral("AcDbBlockReference"));
            insert->addObjectWithCode(2, fill->name());
            insert->addObjectWithCode(10, at.x());
            insert->addObjectWithCode(20, at.y());
            insert->addObjectWithCode(30, QStringLiteral("0"));
            addColor(fillColorFromShape(light), *insert);
            insert->addObjectWithCode(50, angle);
        } else {
            const auto &outline = type->isStrip() ? light.pathForStripFill() : light.path();
            // While the view overrides colours, fills turn white, except for types marked as misc,
            // which keep their fill colour.
            const bool overridden = _qvdocument->viewSettings() && _qvdocument->viewSettings()->overrideColor() &&
                                    !type->isMisc();
            if (outline)
                addHatchToEntities(*entities(), *outline, layer,
                                   overridden ? colorNumberWithColor(Color::whiteColor())
                                              : fillColorFromShape(light));
        }
    }
    if (!light.drawStroke())
        return;
    QVDXFEntity *insert = addEntity(*entities(), QStringLiteral("INSERT"));
    insert->addObjectWithCode(8, layer);
    insert->addObjectWithCode(6, QStringLiteral("SOLID"));
    addSubclass(*insert, QStringLiteral("AcDbBlockReference"));
    insert->addObjectWithCode(2, block->name());
    insert->addObjectWithCode(10, at.x());
    insert->addObjectWithCode(20, at.y());
    insert->addObjectWithCode(30, QStringLiteral("0"));
    insert->addObjectWithCode(50, angle);
    // Colour and width are added before the attributes, because after the first ATTRIB they would
    // count as part of that record.
    addColor(strokeColorFromShape(light), *insert);
    addLineWidth(light.strokeWidth(), *insert);
    if (!_includeAttributes)
        return;
    // Announces attributes up to a SEQEND. Both are written even if the instrument has a value for
    // none of the keys, and the sequence is then empty.
    insert->addObjectWithCode(66, QStringLiteral("1"));
    addAttributesToEntity(*insert, light, insert->handle());
    insert->addObjectWithCode(0, QStringLiteral("SEQEND"));
    insert->addObjectWithCode(5, hex(nextHandle()));
    insert->addObjectWithCode(100, QStringLiteral("AcDbEntity"));
}

// Writes one face in model space. Corners and heights are paired by index, and the corners must
// run around the edge.
void QVDoc2DXFExporter::add3DFaceEntity(const std::array<QPointF, 4> &corners, const std::array<double, 4> &heights,
                                        const QString &layer, qint64 lineStyle, double width, qint64 color)
{
    QVDXFEntity *face = addEntity(*entities(), QStringLiteral("3DFACE"));
    face->addObjectWithCode(8, layer);
    face->addObjectWithCode(6, ltypeWithLineStyle(lineStyle));
    addSubclass(*face, QStringLiteral("AcDbFace"));
    for (int i = 0; i < 4; ++i) {
        // The corner number is added to the code: corner 2 uses 12, 22 and 32. Heights are scaled
        // as plain distances, with no origin taken off.
        face->addObjectWithCode(10 + i, dxfXFrom(corners[i].x()));
        face->addObjectWithCode(20 + i, dxfYFrom(corners[i].y()));
        face->addObjectWithCode(30 + i, dxfDistanceFrom(heights[i]));
    }
    addLineWidth(width, *face);
    addColor(color, *face);
}

// ---- Lights ----

void QVDoc2DXFExporter::addLightsLayerToLayers()
{
    // Called for every beam, but a second layer or application entry of the same name would be a
    // duplicate in its table, so later calls stop here.
    if (_beamLayerCreated)
        return;
    _beamLayerCreated = true;
    // The layer and APPID tables must exist by now, as both pointers are used unchecked; the
    // entity pass has to come after those steps.
    QVDXFTableEntry *layer = addEntry(*_layertab, LightsLayer, _layerTableHandle);
    layer->addObjectWithCode(330, hex(_layerTableHandle));
    addSubclass(*layer, QStringLiteral("AcDbSymbolTableRecord"));
    addSubclass(*layer, QStringLiteral("AcDbLayerTableRecord"));
    layer->addObjectWithCode(2, LightsLayer);
    // The flags add up frozen (1) and locked (4).
    layer->addObjectWithCode(70, QStringLiteral("5"));
    layer->addObjectWithCode(62, QStringLiteral("7"));
    layer->addObjectWithCode(6, QStringLiteral("SOLID"));
    layer->addObjectWithCode(370, QStringLiteral("-3"));
    layer->addObjectWithCode(390, hex(_mainDictHandle));
    layer->addObjectWithCode(1001, QStringLiteral("AcAecLayerStandard"));
    layer->addObjectWithCode(1000, QString());
    layer->addObjectWithCode(1000, QStringLiteral("Special layer for Autodesk lights, do not use"));
    // The application name used with code 1001 above has to be registered in the APPID table, or
    // the extended data refers to an unknown application.
    QVDXFTableEntry *application = addEntry(*_appidtab, QStringLiteral("AcAecLayerStandard"));
    addSubclass(*application, QStringLiteral("AcDbSymbolTableRecord"));
    addSubclass(*application, QStringLiteral("AcDbRegAppTableRecord"));
    application->addObjectWithCode(2, QStringLiteral("AcAecLayerStandard"));
    application->addObjectWithCode(70, QStringLiteral("0"));
    // 2 selects international lighting units and 1 American ones.
    addAcDbVariable(QStringLiteral("LIGHTINGUNITS"), usesMetricSystem() ? QStringLiteral("2") : QStringLiteral("1"));
}

// Ties three records together: the dictionary names the light as its owner and points to the
// XRECORD, which names the dictionary as owner. The caller writes the returned handle into the
// light to close the chain.
int QVDoc2DXFExporter::addLightXRecord(int lightHandle, double candela, const QString &name)
{
    // Both handles are drawn before either record is built, because the dictionary has to name the
    // record that is made after it.
    const int dictionaryHandle = nextHandle();
    const int recordHandle = nextHandle();
    auto dictionary = std::make_unique<QVDXFObject>(QStringLiteral("DICTIONARY"), dictionaryHandle);
    dictionary->addObjectWithCode(330, hex(lightHandle));
    dictionary->addObjectWithCode(100, QStringLiteral("AcDbDictionary"));
    dictionary->addObjectWithCode(280, QStringLiteral("1"));
    dictionary->addObjectWithCode(281, QStringLiteral("1"));
    dictionary->addObjectWithCode(3, QStringLiteral("ADSK_XREC_PHOTOMETRICLIGHTINFO"));
    dictionary->addObjectWithCode(360, hex(recordHandle));
    dxfobjects()->addDictionary(std::move(dictionary));
    auto record = std::make_unique<QVDXFObject>(QStringLiteral("XRECORD"), recordHandle);
    record->addObjectWithCode(102, QStringLiteral("{ACAD_REACTORS"));
    record->addObjectWithCode(330, hex(dictionaryHandle));
    record->addObjectWithCode(102, QStringLiteral("}"));
    record->addObjectWithCode(330, hex(dictionaryHandle));
    record->addObjectWithCode(100, QStringLiteral("AcDbXrecord"));
    record->addObjectWithCode(280, QStringLiteral("1"));
    record->addObjectWithCode(290, QStringLiteral("0"));
    record->addObjectWithCode(70, QStringLiteral("0"));
    // The candela value goes in twice, here and under 42. Besides the handles, it and the name are
    // what varies between lights; the other values are fixed.
    record->addObjectWithCode(40, candela);
    record->addObjectWithCode(41, 1.0);
    record->addObjectWithCode(71, QStringLiteral("1"));
    record->addObjectWithCode(42, candela);
    record->addObjectWithCode(72, QStringLiteral("0"));
    for (const int code : {43, 44, 45})
        record->addObjectWithCode(code, 0.0);
    record->addObjectWithCode(73, QStringLiteral("1"));
    for (const int code : {46, 47, 48})
        record->addObjectWithCode(code, 0.0);
    record->addObjectWithCode(74, QStringLiteral("16"));
    record->addObjectWithCode(75, QStringLiteral("0"));
    record->addObjectWithCode(76, QStringLiteral("1"));
    for (const int code : {49, 50, 51, 53})
        record->addObjectWithCode(code, 0.0);
    record->addObjectWithCode(54, 57.0);
    record->addObjectWithCode(55, 0.0);
    record->addObjectWithCode(77, QStringLiteral("0"));
    record->addObjectWithCode(3, name);
    dxfobjects()->addXRecord(std::move(record));
    return dictionaryHandle;
}

qint32 QVDoc2DXFExporter::lightColorNumber(const Color &color)
{
    // The colour with the light's true-colour flag in the top byte, as a signed 32-bit number.
    const qint64 rgb = colorNumberWithColor(color) & 0xFFFFFF;
    // The sum does not fit a signed 32-bit number, so it wraps to a negative one: white is
    // 0xC2FFFFFF, written as -1023410177. The mask above keeps the colour from reaching the flag
    // byte.
    return qint32(quint32(rgb + 0xC2000000LL));
}

// Writes the beam as a LIGHT on the lights layer, from the instrument's position to its focus. The
// model space record and the tables must already exist. A beam without an instrument gives
// nothing, not even the lights layer.
void QVDoc2DXFExporter::addLightEntityWithBeam(QVBeam &beam)
{
    QVLight *light = beam.light();
    if (!light)
        return;
    addLightsLayerToLayers();
    auto made = std::make_unique<QVDXFEntity>(QStringLiteral("LIGHT"), nextHandle());
    QVDXFEntity *entity = made.get();
    // Goes into the section directly and not through addEntity, so the light joins no group.
    entities()->addEntity(std::move(made));
    const QString name = light->IDForOwner();
    // The entity needs its handle before the dictionary can name it as owner, and the dictionary's
    // handle is then written back into the entity.
    const int dictionary = addLightXRecord(entity->handle(), light->candela(), name);
    entity->addObjectWithCode(102, QStringLiteral("{ACAD_XDICTIONARY"));
    entity->addObjectWithCode(360, hex(dictionary));
    entity->addObjectWithCode(102, QStringLiteral("}"));
    entity->addObjectWithCode(330, hex(_modelSpaceBlkrecHandle));
    entity->addObjectWithCode(8, LightsLayer);
    entity->addObjectWithCode(100, QStringLiteral("AcDbLight"));
    entity->addObjectWithCode(90, QStringLiteral("1"));
    entity->addObjectWithCode(1, name);
    entity->addObjectWithCode(70, QStringLiteral("3"));
    entity->addObjectWithCode(290, QStringLiteral("1"));
    // The light takes the beam's colour, or white if there is none.
    entity->addObjectWithCode(
        90, int(lightColorNumber(light->colorForBeamUsingTransmission(true).value_or(Color::whiteColor()))));
    entity->addObjectWithCode(291, QStringLiteral("0"));
    // The plain intensity stays at 1; the instrument's candela value travels in the XRECORD.
    entity->addObjectWithCode(40, 1.0);
    const QVPoint3d from = light->locationForBeam3d(), to = light->focusForBeam3d();
    // Position and focus follow the plot origin in x and y, while z is just scaled, as heights
    // have no origin setting.
    entity->addObjectWithCode(10, dxfXFrom(from.x()));
    entity->addObjectWithCode(20, dxfYFrom(from.y()));
    entity->addObjectWithCode(30, dxfDistanceFrom(from.z()));
    entity->addObjectWithCode(11, dxfXFrom(to.x()));
    entity->addObjectWithCode(21, dxfYFrom(to.y()));
    entity->addObjectWithCode(31, dxfDistanceFrom(to.z()));
    entity->addObjectWithCode(72, QStringLiteral("2"));
    entity->addObjectWithCode(292, QStringLiteral("0"));
    entity->addObjectWithCode(41, 1.0);
    entity->addObjectWithCode(42, 10.0);
    entity->addObjectWithCode(50, double(light->altBeamWidth()));
    entity->addObjectWithCode(51, double(light->beamWidth()));
    entity->addObjectWithCode(293, QStringLiteral("1"));
    entity->addObjectWithCode(73, QStringLiteral("0"));
    entity->addObjectWithCode(91, QStringLiteral("256"));
    entity->addObjectWithCode(280, QStringLiteral("1"));
}

// ---- Colours and widths ----

qint64 QVDoc2DXFExporter::colorNumberWithColor(const Color &color)
{
    // The result is a palette index at the old level and a packed RGB number otherwise; addColor
    // picks the matching code from the same level.
    if (isOldLevel())
        return closestAcadColorToColor(color);
    const Color rgb = color.colorUsingCalibratedRGB();
    // Clamping stops a component outside 0 to 1 from spilling into its neighbour's byte, and the
    // fraction is cut off, not rounded. Orange (1, 0.5, 0) gives 255, 127 and 0, packed as
    // 16744192.
    const auto component = [](double value) { return qint64(std::trunc(std::clamp(value, 0.0, 1.0) * 255)); };
    return component(rgb.redComponent()) * 65536 + component(rgb.greenComponent()) * 256 +
           component(rgb.blueComponent());
}

// Compares the colour with the whole palette and remembers the answer, since a plot tends to use
// few colours for many shapes. Black skips the search and gives 0.
qint64 QVDoc2DXFExporter::closestAcadColorToColor(const Color &color)
{
    const Color rgb = color.colorUsingCalibratedRGB();
    if (rgb.redComponent() == 0 && rgb.greenComponent() == 0 && rgb.blueComponent() == 0)
        return 0;
    const double key[3] = {rgb.redComponent(), rgb.greenComponent(), rgb.blueComponent()};
    // The key is the raw bytes of the three components, so a stored choice is reused for exactly
    // equal values and not for near ones.
    const QByteArray cacheKey(reinterpret_cast<const char *>(key), sizeof key);
    if (const auto found = _paletteChoice.constFind(cacheKey); found != _paletteChoice.constEnd())
        return *found;
    const ConePoint p = conePoint(rgb);
    // With an empty palette this stays 0. Otherwise the answer is the position in the palette, so
    // the order of that list must follow the DXF colour numbers.
    qint64 best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < _acadColors.size(); ++i) {
        const ConePoint q = conePoint(_acadColors[i]);
        const double distance = std::hypot(p.x - q.x, p.y - q.y, p.z - q.z);
        // The earlier entry wins a tie.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = qint64(i);
        }
    }
    _paletteChoice.insert(cacheKey, best);
    return best;
}

qint64 QVDoc2DXFExporter::strokeColorFromShape(const QVShape &shape)
{
    // A shape without a stroke colour is drawn in black; the fill below falls back to white.
    return colorNumberWithColor(shape.strokeColor().value_or(Color::blackColor()));
}

qint64 QVDoc2DXFExporter::fillColorFromShape(const QVShape &shape)
{
    return colorNumberWithColor(shape.fillColor().value_or(Color::whiteColor()));
}

void QVDoc2DXFExporter::addColor(qint64 color, QVDXFSection &entity) const
{
    // The number has to suit the level: 420 takes packed RGB and 62 a palette index. Values from
    // colorNumberWithColor do, and so does the 0 used for block outlines.
    entity.addObjectWithCode(useRealColor() ? 420 : 62, QString::number(color));
}

int QVDoc2DXFExporter::lineWeightForWidth(double width)
{
    static const std::pair<double, int> weights[] = {{0.5, 18}, {1.0, 30}, {1.5, 50},  {2.0, 60}, {2.5, 80},
                                                      {3.0, 100}, {3.5, 120}, {4.0, 140}, {4.5, 158}};
    // The widths must match exactly; nothing is rounded to the nearest entry. A width of 1.5 gives
    // 50, 1.25 and 4.75 give 35, and 5 or more gives 200.
    for (const auto &[points, weight] : weights)
        if (width == points)
            return weight;
    return width >= 5.0 ? 200 : 35;
}

void QVDoc2DXFExporter::addLineWidth(double width, QVDXFSection &entity) const
{
    // Line weights are left out at the old level, so callers can pass a width without testing the
    // level themselves.
    if (!isOldLevel())
        entity.addObjectWithCode(370, lineWeightForWidth(width));
}
