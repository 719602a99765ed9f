/*
 * Holds a document's view options, beam values and 3-D model settings and carries them in and out
 * of three stored forms. The binary plot uses one dictionary, while an XML plot splits its state
 * between elements under the root and a separate view-state dictionary. Both dictionaries share
 * one flag writer and one flag reader, so an option added to one must be added to the other. Most
 * reads leave a field alone when its key is missing, so values set earlier survive an incomplete
 * file; the exceptions are assigned without a test.
 */
#include "document/QVDocumentViewSettingsManager.h"

#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVViewSettingsValues.h"
#include "foundation/ZQColorToStringUtilities.h"
#include "platform/Color.h"
#include "platform/FileNumbers.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UserDefaults.h"

#include <array>

using namespace viewsettings;

namespace
{

// Chooses how a model setting is converted in each direction between the parameter map and its XML
// element.
enum class EntryKind { Number, Boolean, Text, Colour };

// One row of the table that drives both the XML writer and the XML reader; the name serves as map
// key and as element tag alike, so renaming it loses the value in existing plots.
struct ModelEntry {
    const char *name;
    EntryKind kind;
};

// The 3-D model settings in the order <model_data> holds them.
constexpr std::array<ModelEntry, 29> kModelEntries{{
    {"camera_x", EntryKind::Number},     {"cam_y", EntryKind::Number},
    {"cam_z", EntryKind::Number},        {"lookat_x", EntryKind::Number},
    {"lookat_y", EntryKind::Number},     {"lookat_z", EntryKind::Number},
    {"camera_ap", EntryKind::Number},    {"threshold", EntryKind::Number},
    {"clamp_iris", EntryKind::Boolean},  {"sl_edge", EntryKind::Number},
    {"sr_edge", EntryKind::Number},      {"us_edge", EntryKind::Number},
    {"ds_edge", EntryKind::Number},      {"back_ht", EntryKind::Number},
    {"show_floor", EntryKind::Boolean},  {"show_cyc", EntryKind::Boolean},
    {"show_model", EntryKind::Boolean},  {"show_doc_objects", EntryKind::Boolean},
    {"model_x", EntryKind::Number},      {"model_y", EntryKind::Number},
    {"model_z", EntryKind::Number},      {"QVGLmodel_name", EntryKind::Text},
    {"model_color", EntryKind::Colour},  {"floor_color", EntryKind::Colour},
    {"cyc_color", EntryKind::Colour},    {"modelFrame_x", EntryKind::Number},
    {"modelFrame_y", EntryKind::Number}, {"modelFrame_w", EntryKind::Number},
    {"modelFrame_h", EntryKind::Number},
}};

} // namespace

// Starts with a settings model because the readers and writers below dereference it without a null
// test.
QVDocumentViewSettingsManager::QVDocumentViewSettingsManager()
    : _viewSettings(std::make_shared<QVViewSettingsModel>())
{
}

// Unlike plain construction, this takes the beam transparency from the user's preferences; a
// stored plot that has the key replaces it later.
std::shared_ptr<QVDocumentViewSettingsManager> QVDocumentViewSettingsManager::qvdocumentViewSettings()
{
    auto manager = std::make_shared<QVDocumentViewSettingsManager>();
    manager->_beamTransparency = UserDefaults::standard().doubleForKey(QStringLiteral("beamtrans"));
    return manager;
}

// Shares the given model rather than copying it. Null is exchanged for a fresh model, which keeps
// the pointer usable everywhere else.
void QVDocumentViewSettingsManager::set_viewSettings(const std::shared_ptr<QVViewSettingsModel> &model)
{
    _viewSettings = model ? model : std::make_shared<QVViewSettingsModel>();
}

// Fills in a default only while no distance has been chosen, so one read from a plot is kept if
// this runs afterwards.
void QVDocumentViewSettingsManager::initBounceDistanceWithRulerUnits(const QString &units)
{
    if (_bounceDistance != kBounceDistanceNotChosen)
        return;
    // At the drawing scales of 18 points to the foot and 56.7 to the metre, 108 is 6 feet and
    // 113.4 is 2 metres.
    const bool imperial = units == QVDocumentWorldSpace::kInches || units == QVDocumentWorldSpace::kScaleFeet;
    _bounceDistance = imperial ? 108 : 113.4;
}

QVPoint3d QVDocumentViewSettingsManager::beamPointWithNSPoint(const QPointF &point, bool useBeamPlane) const
{
    return QVPoint3d(point.x(), point.y(), useBeamPlane ? _beamPlane : 0);
}

// The two preferences are independent. With model point (10, 20), beam plane 54 and both on, the
// result is (10, 20, 54); with both off and a world origin of (5, 5) it is (5, 5, 0).
QVPoint3d QVDocumentViewSettingsManager::originForBeamExportWithWorldOrigin(const QPointF &origin) const
{
    const UserDefaults &defaults = UserDefaults::standard();
    const QPointF point =
        defaults.boolForKey(QStringLiteral("beamexport_use_modelpt")) ? _modelpoint : origin;
    return beamPointWithNSPoint(point, defaults.boolForKey(QStringLiteral("beamexport_use_plane")));
}

// Binary plot form

// The display options, beam values and model point both dictionaries hold.
void QVDocumentViewSettingsManager::addFlagsToDictionary(QVariantMap &dict) const
{
    dict.insert(OverrideColorKey, _overrideColor);
    dict.insert(FullPDFKey, _fullPDFQuality);
    dict.insert(DisableFieldsKey, _disableFieldSelection);
    dict.insert(ConnectBeamsKey, _connectBeams);
    dict.insert(ShowPointByPointKey, _showpointbypoint);
    dict.insert(ShowBeamsKey, _showbeampaths);
    dict.insert(ShowAltBeamsKey, _showaltbeampaths);
    dict.insert(ShuttersKey, _showbeamshutters);
    dict.insert(LuxNormalOptionKey, _luxnormaloption);
    dict.insert(BeamPlaneKey, _beamPlane);
    dict.insert(BounceDistanceKey, _bounceDistance);
    dict.insert(BeamTransparencyKey, _beamTransparency);
    // The model point is written here but not read by readFlags; each setup method reads it under
    // its own rule for missing keys.
    dict.insert(ModelPointXKey, _modelpoint.x());
    dict.insert(ModelPointYKey, _modelpoint.y());
}

void QVDocumentViewSettingsManager::addToDictionary(QVariantMap &dict) const
{
    addFlagsToDictionary(dict);
    // Kept out of the shared flags because XML plots carry this option as a root element instead
    // of in their view-state dictionary.
    dict.insert(ShowChannelLevelsKey, _showchannellevels);
    if (_modelparams)
        dict.insert(ModelParamsKey, *_modelparams);
}

// Each field changes only when its key is present, so an older or partial dictionary keeps the
// current values.
void QVDocumentViewSettingsManager::readFlags(const QVariantMap &dict)
{
    auto flag = [&dict](const QString &key, bool &field) {
        if (dict.contains(key))
            field = boolFrom(dict, key);
    };
    flag(OverrideColorKey, _overrideColor);
    flag(FullPDFKey, _fullPDFQuality);
    flag(DisableFieldsKey, _disableFieldSelection);
    flag(ConnectBeamsKey, _connectBeams);
    flag(ShowPointByPointKey, _showpointbypoint);
    flag(ShowBeamsKey, _showbeampaths);
    flag(ShowAltBeamsKey, _showaltbeampaths);
    flag(ShuttersKey, _showbeamshutters);
    auto number = [&dict](const QString &key, double &field) {
        if (dict.contains(key))
            field = floatFrom(dict, key);
    };
    // Goes through a double and a saturating cast because converting a double outside the qint64
    // range directly is undefined in C++.
    if (dict.contains(LuxNormalOptionKey))
        _luxnormaloption = FileNumbers::saturatingCast<qint64>(doubleFrom(dict, LuxNormalOptionKey));
    number(BeamPlaneKey, _beamPlane);
    number(BounceDistanceKey, _bounceDistance);
    number(BeamTransparencyKey, _beamTransparency);
}

// A map replaces all the parameters at once, without merging; a value of another type leaves them
// as they were.
void QVDocumentViewSettingsManager::readModelDictionaryValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantMap)
        _modelparams = value.toMap();
}

void QVDocumentViewSettingsManager::setupWithDictionary(const QVariantMap &dict)
{
    _viewSettings->setupWithDictionary(dict);
    // Assigned without testing for the keys, so the previous point does not survive here, unlike
    // in setupDocument.
    _modelpoint = QPointF(floatFrom(dict, ModelPointXKey), floatFrom(dict, ModelPointYKey));
    readFlags(dict);
    if (dict.contains(ShowChannelLevelsKey))
        _showchannellevels = boolFrom(dict, ShowChannelLevelsKey);
    if (dict.contains(ModelParamsKey))
        readModelDictionaryValue(dict.value(ModelParamsKey));
    _restoreModel = boolFrom(dict, RestoreModelKey);
    _restoreFrontSection = boolFrom(dict, RestoreFrontSectionKey);
    _restoreSideSection = boolFrom(dict, RestoreSideSectionKey);
    if (dict.contains(TabListKey))
        _restoreTabList = dict.value(TabListKey).toString();
}

// XML plot form

ZQXMLObjectPtr QVDocumentViewSettingsManager::modelDataXMLObject() const
{
    // The element is returned empty when there are no parameters, so the root receives the tag in
    // either case.
    ZQXMLObjectPtr element = ZQXMLObject::objectWithIdent(ModelDataTag);
    if (!_modelparams)
        return element;
    // Going through the table fixes the element order and leaves out parameters the table does not
    // name.
    for (const ModelEntry &entry : kModelEntries) {
        const QString name = QLatin1String(entry.name);
        const auto found = _modelparams->constFind(name);
        if (found == _modelparams->constEnd())
            continue;
        const QVariant &value = *found;
        switch (entry.kind) {
        case EntryKind::Number:
            element->addChildWithIdent(name, double(float(value.toDouble())));
            break;
        case EntryKind::Boolean:
            element->addChildWithIdent(name, value.toBool());
            break;
        case EntryKind::Text:
            element->addChildWithIdent(name, value.toString());
            break;
        case EntryKind::Colour:
            // The exact type test matters because canConvert may also accept other types; a colour
            // held as text is written unchanged.
            if (value.canConvert<Color>() && value.metaType() == QMetaType::fromType<Color>())
                element->addChildWithIdent(name,
                                           ZQColorToStringUtilities::stringWithColor(value.value<Color>()));
            else
                element->addChildWithIdent(name, value.toString());
            break;
        }
    }
    return element;
}

// Merges into the existing parameters: settings without an element keep their values. Even an
// empty element turns absent parameters into an empty map.
void QVDocumentViewSettingsManager::readModelData(const ZQXMLObject &modelData)
{
    if (!_modelparams)
        _modelparams = QVariantMap();
    for (const ModelEntry &entry : kModelEntries) {
        const QString name = QLatin1String(entry.name);
        const ZQXMLObjectPtr child = modelData.childWithIdent(name);
        if (!child)
            continue;
        const QString text = child->data().value_or(QString());
        switch (entry.kind) {
        // Numbers stay text in the map, so "12.5" is stored as a string and becomes 12.5 only when
        // modelDataXMLObject writes it; unreadable text would come out as 0.
        case EntryKind::Number:
        case EntryKind::Text:
            _modelparams->insert(name, text);
            break;
        case EntryKind::Boolean:
            _modelparams->insert(name, child->boolData());
            break;
        case EntryKind::Colour:
            // Text that is no colour leaves the earlier entry in place.
            if (const std::optional<Color> colour = ZQColorToStringUtilities::colorWithString(text))
                _modelparams->insert(name, QVariant::fromValue(*colour));
            break;
        }
    }
}

void QVDocumentViewSettingsManager::addToXMLRoot(ZQXMLObject &root) const
{
    root.addChildWithIdent(ShowChannelLevelsKey, _showchannellevels);
    // The bounce distance is also among the dictionary flags, so on reading, whichever setup
    // method runs last decides it.
    root.addChildWithIdent(BounceDistanceKey, _bounceDistance);
    root.adoptChild(modelDataXMLObject());
}

void QVDocumentViewSettingsManager::setupWithXMLRoot(const ZQXMLObject &root)
{
    if (const ZQXMLObjectPtr e = root.childWithIdent(ShowChannelLevelsKey))
        _showchannellevels = e->boolData();
    if (const ZQXMLObjectPtr e = root.childWithIdent(BounceDistanceKey))
        _bounceDistance = e->floatData();
    if (const ZQXMLObjectPtr e = root.childWithIdent(ModelDataTag))
        readModelData(*e);
    // The presence of the element alone sets the flag; its content is not looked at, and a missing
    // element does not clear the flag.
    if (root.childWithIdent(RestoreFrontSectionKey))
        _restoreFrontSection = true;
    if (root.childWithIdent(RestoreSideSectionKey))
        _restoreSideSection = true;
    if (const ZQXMLObjectPtr e = root.childWithIdent(TabListKey))
        _restoreTabList = e->data().value_or(QString());
}

// The view-state dictionary of XML plots

QVariantMap QVDocumentViewSettingsManager::qvxDocumentDictionaryWithDocument(const QVDocument &document,
                                                                             const QRectF &windowFrame,
                                                                             const QRectF &scrollRect) const
{
    QVariantMap dict;
    dict.insert(QVDocument::PrintInfoKey, document.printInfoData());
    insertRect(dict, windowFrame, frameKeys());
    insertRect(dict, scrollRect, scrollKeys());
    dict.insert(QVViewSettingsModel::ShowInspectorKey, _viewSettings->showInspector());
    dict.insert(QVViewSettingsModel::ZoomKey, _viewSettings->zoom());
    dict.insert(QVViewSettingsModel::ShowRulersKey, _viewSettings->showRulers());
    addFlagsToDictionary(dict);
    // The parameters go in as archived bytes under their own key, where the binary form inserts
    // the map itself; if archiving fails the key is left out.
    if (_modelparams)
        if (const std::optional<QByteArray> data = KeyedArchiver::archivedData(QVariant(*_modelparams)))
            dict.insert(ModelDictKey, *data);
    const UserDefaults &defaults = UserDefaults::standard();
    dict.insert(AutoColorKey, defaults.boolForKey(AutoColorKey));
    dict.insert(AutoColorStrokeKey, defaults.boolForKey(AutoColorStrokeKey));
    dict.insert(RestoreModelKey, false);
    // One section controller answers for both keys, so front and side are stored as both true or
    // both false.
    const bool section = document.sectionController(false) != nullptr;
    dict.insert(RestoreFrontSectionKey, section);
    dict.insert(RestoreSideSectionKey, section);
    return dict;
}

void QVDocumentViewSettingsManager::setupDocument(QVDocument &document, const QVariantMap &dict)
{
    if (dict.contains(QVDocument::PrintInfoKey))
        document.setPrintInfoData(dict.value(QVDocument::PrintInfoKey).toByteArray());
    // Runs whether or not print data was stored, and after it, so that it works on the restored
    // print info.
    document.setupPrintInfoForUnknownPageRange();
    QVViewSettingsModel &model = *_viewSettings;
    model.setShowInspector(boolFrom(dict, QVViewSettingsModel::ShowInspectorKey));
    // The x key stands for the whole frame; without it the model keeps its present frame.
    if (dict.contains(QVViewSettingsModel::WindowFrameXKey))
        model.setWindowFrameRect(rectFrom(dict, frameKeys()));
    model.setDocumentVisibleRect(rectFrom(dict, scrollKeys()));
    model.setShowRulers(boolFrom(dict, QVViewSettingsModel::ShowRulersKey));
    // A missing zoom leaves the zoom as it was; a zero zoom is never kept.
    if (dict.contains(QVViewSettingsModel::ZoomKey))
        model.setZoom(doubleFrom(dict, QVViewSettingsModel::ZoomKey));
    if (model.zoom() == 0)
        model.setZoom(1);
    if (dict.contains(ModelPointXKey))
        _modelpoint = QPointF(floatFrom(dict, ModelPointXKey), floatFrom(dict, ModelPointYKey));
    readFlags(dict);
    // The plain map takes precedence, and the archived form is tried only when that key is
    // missing. A failed unarchiving leaves the parameters unchanged.
    if (dict.contains(ModelParamsKey)) {
        readModelDictionaryValue(dict.value(ModelParamsKey));
    } else if (dict.contains(ModelDictKey)) {
        const KeyedUnarchiver::Result result =
            KeyedUnarchiver::unarchivedObject(dict.value(ModelDictKey).toByteArray(), {});
        if (result.ok())
            readModelDictionaryValue(result.value);
    }
    // These three are overwritten on every call, so section flags set earlier by setupWithXMLRoot
    // last only if that method runs after this one.
    _restoreModel = boolFrom(dict, RestoreModelKey);
    _restoreFrontSection = boolFrom(dict, RestoreFrontSectionKey);
    _restoreSideSection = boolFrom(dict, RestoreSideSectionKey);
}
