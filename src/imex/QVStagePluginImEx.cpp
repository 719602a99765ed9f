/*
 * Reads a stage plugin XML tree into the plot and writes the plot's instruments out as such a
 * tree. An import walks the layers and their fixtures, finds the instrument type, then finds or
 * makes the instrument, and last sets its place, rotation and colour. The counts, the names not
 * found and the UUID index are shared by the fixtures of one import, so they are reset before the
 * first. Messages are reported as they arise, and the alert that shows them comes after everything
 * else. Export goes the other way and leaves the plot unchanged.
 */
#include "imex/QVStagePluginImEx.h"

#include "imex/QVExchangeImporters.h"

#include "database/QVKey.h"
#include "database/QVKeyEntry.h"
#include "database/QVKeyManager.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQReplacedNumbersReport.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQUUID.h"
#include "foundation/ZQXMLObject.h"
#include "instruments/QVLight.h"
#include "platform/Color.h"
#include "positions/QVSphericalPoint.h"
#include "shapes/QVShapeView.h"

#include <QFileInfo>
#include <QUuid>

#include <cmath>

namespace
{

// The text of a field written as an attribute or as a child element; none when absent.
std::optional<QString> field(const ZQXMLObject &element, const QString &tag)
{
    // An element that is there but holds no data gives an empty text, not none, so callers can
    // tell "absent" from "empty".
    const ZQXMLObjectPtr child = element.childWithIdent(tag);
    if (!child)
        return std::nullopt;
    return child->data().value_or(QString());
}

// The form instruments are indexed by; null for a text that is no UUID.
QString normalisedUUID(const QString &text)
{
    // 36 characters is a UUID's 32 hex digits and 4 hyphens, so the 38-character form in braces is
    // refused. The text returned is lower case, which lets "AB12..." and "ab12..." meet under one
    // index key.
    if (text.size() != 36)
        return QString();
    const QUuid uuid = QUuid::fromString(text);
    return uuid.isNull() ? QString() : uuid.toString(QUuid::WithoutBraces);
}

bool inRange(double value, double origin)
{
    // The distance is measured from the world origin, not from zero, and the limit itself is still
    // in range. NaN and infinity are out.
    return std::isfinite(value) && std::abs(value - origin) <= QVExchangeImporters::MaximumCoordinate;
}

} // namespace

void QVStagePluginImEx::importStagePluginDataFromFile(const QString &path)
{
    {
        // Numbers the reader could not keep are told once, with the file's name, as it closes.
        ZQReplacedNumbersReport numbers(QFileInfo(path).fileName());
        if (const ZQXMLObjectPtr root = QVExchangeImporters::rootFromFile(path, RootTag, InvalidFileMessage,
                                                                          WrongRootMessage, numbers))
            importStageRoot(*root);
    }
    // Must follow the block above: the number report speaks when it is destroyed, and its message
    // has to be there before the alert is decided.
    ZQStatusReporter::alertUserIfNeeded();
}

void QVStagePluginImEx::importStagePluginDataFromStageRoot(const ZQXMLObject &root)
{
    importStageRoot(root);
    ZQStatusReporter::alertUserIfNeeded();
}

void QVStagePluginImEx::importStageRoot(const ZQXMLObject &root)
{
    _outOfRange = 0;
    _notesNotKept = 0;
    _changedNothing = 0;
    _lightsByUUID.reset();
    _typesNotFound.clear();
    _importingFile = true;
    bool imported = false;
    const QString layersQuery = QStringLiteral("<%1><%2><%3>").arg(RootTag, LayersTag, LayerTag);
    // A query path starts with the element it is asked of, hence the layer's own tag in front.
    const QString fixturesQuery = QStringLiteral("<%1><%2>").arg(LayerTag, FixtureTag);
    for (const ZQXMLObjectPtr &layer : root.allForQuery(layersQuery)) {
        const ZQXMLObjectList fixtures = layer->allForQuery(fixturesQuery);
        if (fixtures.empty())
            ZQStatusReporter::reportStatus(NoFixturesMessage, TellLevel);
        // The call stands left of the || on purpose. The other way round, the first success would
        // short-circuit and the remaining fixtures would not be imported.
        for (const ZQXMLObjectPtr &fixture : fixtures)
            imported = importFixture(*fixture) || imported;
        // Done once after the layer's fixtures rather than for each of them.
        if (_importOutOfView)
            _document->expandDocumentSizeToMatchContents();
        redrawMainView();
    }
    for (const auto &[message, count] :
         {std::pair{&OutOfRangeMessage, _outOfRange}, std::pair{&NotesNotKeptMessage, _notesNotKept},
          std::pair{&ChangedNothingMessage, _changedNothing}})
        if (count > 0)
            ZQStatusReporter::reportStatus(message->arg(count), TellLevel);
    if (!imported)
        ZQStatusReporter::reportStatus(NothingImportedMessage, TellLevel);
    _importingFile = false;
    // The index holds bare pointers into the plot, so it must not outlive the import: an
    // instrument deleted later would leave one dangling.
    _lightsByUUID.reset();
}

bool QVStagePluginImEx::importStagePluginDataFromFixtureRoot(const ZQXMLObject &fixture)
{
    // The index lives for one file's import; a fixture imported on its own indexes afresh, as the
    // plot may have changed since.
    if (_importingFile)
        return importFixture(fixture);
    const bool imported = importFixture(fixture);
    _lightsByUUID.reset();
    return imported;
}

bool QVStagePluginImEx::importFixture(const ZQXMLObject &fixture)
{
    const ZQXMLObjectPtr mark = fixture.childWithIdent(ExportMarkTag);
    const std::optional<QString> typeName = field(fixture, LibraryFixtureTag);
    // A fixture without the mark, with a mark other than 1 or without a type is passed over with
    // no message of its own.
    if (!mark || mark->intData() != 1 || !typeName)
        return false;
    const std::optional<QString> keyID = keyIDForName(*typeName);
    if (!keyID) {
        if (!_typesNotFound.contains(*typeName)) {
            _typesNotFound.insert(*typeName);
            ZQStatusReporter::reportStatus(TypeNotFoundMessage.arg(*typeName), TellLevel);
        }
        return false;
    }

    // Built on the first fixture whose type is found. It has to exist before the look-up below,
    // which reads it without a check.
    if (!_lightsByUUID)
        indexLights();
    const QString identifier = field(fixture, UUIDTag).value_or(QString());
    QVLight *light = identifier.isEmpty() ? nullptr : lightForID(identifier);

    if (const ZQXMLObjectPtr location = fixture.childWithIdent(LocationTag)) {
        const QVDocumentWorldSpace &world = *_document->world();
        const double x = world.xFromString(field(*location, XTag).value_or(QString()));
        const double y = world.yFromString(field(*location, YTag).value_or(QString()));
        // Checked before an instrument is made or moved, so a refused fixture leaves its
        // instrument's place, rotation and colour as they were.
        if (!inRange(x, world.origin().x()) || !inRange(y, world.origin().y())) {
            ++_outOfRange;
            return false;
        }
        QVLayer *layer = _document->currentLayer();
        std::shared_ptr<QVLight> made;
        if (!light) {
            if (!layer) {
                ZQStatusReporter::reportStatus(NoLayerMessage, TellLevel);
                return false;
            }
            // Set only for a new instrument, so it also marks that case below; an existing one is
            // reached through the bare pointer alone.
            made = std::make_shared<QVLight>();
            made->initWithContainer(layer);
            light = made.get();
        }
        // Applies to existing instruments too: their type and place are replaced by the fixture's.
        light->setKeyID(*keyID);
        light->setLocation(QPointF(x, y));
        if (!light->isInView())
            _importOutOfView = true;
        if (made) {
            layer->addObject(made);
            // Only a well-formed UUID that no instrument carries: a damaged one would leave
            // the instrument without an identity, a taken one would make two of one.
            const QString uuid = normalisedUUID(identifier);
            if (!uuid.isNull() && !_lightsByUUID->contains(uuid))
                made->setUUID(ZQUUID::zquuidWithString(identifier));
            // Indexed under the UUID it ended up with, so a later fixture carrying the same one
            // updates this instrument instead of making a second. The bare pointers rely on the
            // layer holding the object once the shared pointer here goes out of scope.
            _lightsByUUID->insert(normalisedUUID(made->uuidString()), made.get());
            // Only a new instrument takes the name as its note; an existing one keeps the note it
            // has.
            if (const std::optional<QString> name = field(fixture, NameTag)) {
                made->setInfo(*name, NoteKey);
                // A type without a note field cannot keep it: counted and told.
                if (made->infoForKey(NoteKey).isNull())
                    ++_notesNotKept;
            }
        }
        // An absent or empty channel or address leaves the instrument's present value alone.
        if (const std::optional<QString> channel = field(fixture, ChannelTag); channel && !channel->isEmpty())
            light->setInfo(*channel, ChannelKey);
        if (const std::optional<QString> address = field(fixture, AddressTag); address && !address->isEmpty())
            light->setInfo(*address, AddressKey);
    }
    // Without a place the fixture only turns and colours the instrument it names; naming none,
    // it changes nothing, which is told with the count.
    if (!light) {
        // Still returns true, so a file of such fixtures gets the count but not the message that
        // nothing was importable.
        ++_changedNothing;
        return true;
    }

    if (const ZQXMLObjectPtr rotation = fixture.childWithIdent(RotationTag)) {
        // An axis that is not given counts as 0 degrees.
        const auto angle = [&](const QString &tag) {
            const ZQXMLObjectPtr child = rotation->childWithIdent(tag);
            return child ? double(child->floatData()) : 0.0;
        };
        // A fixed direction is turned by the three angles, and only the theta of the result is
        // kept, converted from radians: pi/2 becomes 90.
        const QVSphericalPoint turned =
            QVSphericalPoint::sphericalPointFromPoint(QVSphericalPoint::pointWithTheta(0, 0, 1), angle(XTag),
                                                      angle(YTag), angle(ZTag), _document->world()->flip());
        const double degrees = rToDeg(turned.theta());
        // A result that is no number leaves the rotation unchanged.
        if (std::isfinite(degrees))
            light->setDirectRotationWithNumber(degrees);
    }
    if (const ZQXMLObjectPtr color = fixture.childWithIdent(ColorTag)) {
        // Red 1, green 0.5 and blue 0 give "1, 0.5, 0"; a missing component leaves its slot empty.
        // The three texts go in with one arg call, so a "%" inside one is not taken for a
        // placeholder.
        light->colorizeWith(QStringLiteral("%1, %2, %3")
                                .arg(field(*color, RedTag).value_or(QString()),
                                     field(*color, GreenTag).value_or(QString()),
                                     field(*color, BlueTag).value_or(QString())));
    }
    return true;
}

std::optional<QString> QVStagePluginImEx::keyIDForName(const QString &name)
{
    QVKey *key = _document->key().get();
    if (!key)
        return std::nullopt;
    // The document's own key comes first, so a type it already has is neither searched for in the
    // libraries nor added twice.
    if (const std::optional<QString> keyID = key->keyIDForEntryWithName(name))
        return keyID;
    if (_typesNotFound.contains(name))
        return std::nullopt;
    const QVKeyEntryPtr entry = QVKeyManager::sharedSearchKeysForName(name);
    // Instruments refer to their type by ID, so an entry whose ID is already in the key is not
    // added; the caller then reports the name as not found.
    if (!entry || key->entryWithKeyID(entry->keyID()))
        return std::nullopt;
    key->addEntry(entry, -1, _document->undoManager());
    return entry->keyID();
}

void QVStagePluginImEx::indexLights()
{
    _lightsByUUID.emplace();
    QVShapeList lights;
    _document->layerManager()->addLightsToList(lights, true, QString(), false);
    for (const QVShapeRef &shape : lights) {
        auto *light = dynamic_cast<QVLight *>(shape.get());
        // Shapes that are no instruments, and UUIDs that are not well formed, give a null text and
        // stay out of the index.
        const QString uuid = light ? normalisedUUID(light->uuidString()) : QString();
        // The first in layer order wins, as the layers' own look-up answers.
        if (!uuid.isNull() && !_lightsByUUID->contains(uuid))
            _lightsByUUID->insert(uuid, light);
    }
}

QVLight *QVStagePluginImEx::lightForID(const QString &identifier)
{
    // A UUID has no '#', so this character alone decides which look-up applies.
    if (identifier.contains(QLatin1Char('#')))
        return dynamic_cast<QVLight *>(_document->layerManager()->lightForID(identifier));
    const QString uuid = normalisedUUID(identifier);
    // A UUID missing from the index gives a null pointer, which the caller takes as "make a new
    // one".
    return uuid.isNull() ? nullptr : _lightsByUUID->value(uuid);
}

void QVStagePluginImEx::redrawMainView() const
{
    // A document without a window or main view is simply not redrawn.
    if (QVDocumentWindowSide *window = _document->windowSide())
        if (QVShapeView *view = window->mainView())
            view->setNeedsDisplayInRect(window->mainViewBounds());
}

ZQXMLObjectPtr QVStagePluginImEx::xmlObject() const
{
    // No Rotation is written, so reading the list back does not turn the instruments it finds.
    ZQXMLObjectPtr root = ZQXMLObject::objectWithIdent(RootTag);
    root->addAttributeChildWithIdent(VersionTag, VersionValue);
    const ZQXMLObjectPtr layerElement = root->addChildWithIdent(LayersTag)->addChildWithIdent(LayerTag);
    layerElement->addAttributeChildWithIdent(NameTag, ExportLayerName);

    const QVDocumentWorldSpace &world = *_document->world();
    const QPointF origin = world.origin();
    // Declared outside the loop so the numbers run on across layers: after two instruments on the
    // first layer, the next layer starts at 3.
    qint32 number = 0;
    for (const QVLayerRef &layer : _document->layerManager()->layers()) {
        QVShapeList lights;
        layer->addLightsToList(lights, QVLightRole::HangKey, false);
        for (const QVShapeRef &shape : lights) {
            const auto *light = dynamic_cast<const QVLight *>(shape.get());
            if (!light)
                continue;
            const QVKeyEntry *entry = light->keyEntry();
            // An instrument without a key entry is still listed, with an empty type and a name
            // such as ".3".
            const QString typeName = entry ? entry->stringForKey(QVKeyEntry::NameKey) : QString();
            const ZQXMLObjectPtr fixture = layerElement->addChildWithIdent(FixtureTag);
            // The import requires this mark and passes over a fixture without it.
            fixture->addAttributeChildWithIdent(ExportMarkTag, QStringLiteral("1"));
            fixture->addAttributeChildWithIdent(ChannelTag, light->infoForKey(ChannelKey));
            const QString owner = light->IDForOwner();
            // A lone "#" is an owner identifier with nothing on either side, so it is left out
            // like an empty one.
            if (!owner.isEmpty() && owner != QStringLiteral("#"))
                fixture->addAttributeChildWithIdent(FixtureIDTag, owner);
            fixture->addChildWithIdent(UUIDTag, light->uuidString());
            fixture->addAttributeChildWithIdent(NameTag, QStringLiteral("%1.%2").arg(typeName).arg(++number));
            fixture->addChildWithIdent(LibraryFixtureTag, typeName);
            const QVPoint3d beam = light->locationForBeam3d();
            const ZQXMLObjectPtr location = fixture->addChildWithIdent(LocationTag);
            // x and y are written relative to the world origin and then scaled: a beam at 100 with
            // the origin at 30 passes 70 to the scaling. z is scaled as it stands, and the import
            // does not read it.
            location->addAttributeChildWithIdent(XTag, world.scaleFloatWithFloat(beam.x() - origin.x()));
            location->addAttributeChildWithIdent(YTag, world.scaleFloatWithFloat(beam.y() - origin.y()));
            location->addAttributeChildWithIdent(ZTag, world.scaleFloatWithFloat(beam.z()));
            // An instrument without a colour is written as white, 1, 1, 1; alpha is not written.
            const Color color = light->colorForRendering().value_or(Color(1, 1, 1, 1));
            const ZQXMLObjectPtr colorElement = fixture->addChildWithIdent(ColorTag);
            colorElement->addAttributeChildWithIdent(RedTag, color.redComponent());
            colorElement->addAttributeChildWithIdent(GreenTag, color.greenComponent());
            colorElement->addAttributeChildWithIdent(BlueTag, color.blueComponent());
            fixture->addChildWithIdent(AddressTag, light->infoForKey(AddressKey));
        }
    }
    return root;
}

bool QVStagePluginImEx::exportStagePluginDataToFile(const QString &path) const
{
    return xmlObject()->writeXMLStringToFile(path);
}
