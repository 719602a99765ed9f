#include "document/QVDocumentViewSettingsManager.h"

#include "document/QVDocument.h"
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

enum class EntryKind { Number, Boolean, Text, Colour };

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

QVDocumentViewSettingsManager::QVDocumentViewSettingsManager()
    : _viewSettings(std::make_shared<QVViewSettingsModel>())
{
}

std::shared_ptr<QVDocumentViewSettingsManager> QVDocumentViewSettingsManager::qvdocumentViewSettings()
{
    auto manager = std::make_shared<QVDocumentViewSettingsManager>();
    manager->_beamTransparency = UserDefaults::standard().doubleForKey(QStringLiteral("beamtrans"));
    return manager;
}

void QVDocumentViewSettingsManager::set_viewSettings(const std::shared_ptr<QVViewSettingsModel> &model)
{
    _viewSettings = model ? model : std::make_shared<QVViewSettingsModel>();
}

void QVDocumentViewSettingsManager::initBounceDistanceWithRulerUnits(const QString &units)
{
    if (_bounceDistance != kBounceDistanceNotChosen)
        return;
    const bool imperial = units == QLatin1String("Inches") || units == QLatin1String("Scale Feet");
    _bounceDistance = imperial ? 108 : 113.4;
}

QVPoint3d QVDocumentViewSettingsManager::beamPointWithNSPoint(const QPointF &point, bool useBeamPlane) const
{
    return QVPoint3d(point.x(), point.y(), useBeamPlane ? _beamPlane : 0);
}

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
    dict.insert(QStringLiteral("whtfl"), _overrideColor);
    dict.insert(QStringLiteral("fullpdf"), _fullPDFQuality);
    dict.insert(QStringLiteral("disableFields"), _disableFieldSelection);
    dict.insert(QStringLiteral("conbms"), _connectBeams);
    dict.insert(QStringLiteral("showptbypt"), _showpointbypoint);
    dict.insert(QStringLiteral("showbeams"), _showbeampaths);
    dict.insert(QStringLiteral("showaltbeams"), _showaltbeampaths);
    dict.insert(QStringLiteral("shutters"), _showbeamshutters);
    dict.insert(QStringLiteral("luxnormaloption"), _luxnormaloption);
    dict.insert(QStringLiteral("bplane"), _beamPlane);
    dict.insert(QStringLiteral("bounced"), _bounceDistance);
    dict.insert(QStringLiteral("bmtrans"), _beamTransparency);
    dict.insert(QStringLiteral("model_pt_x"), _modelpoint.x());
    dict.insert(QStringLiteral("model_pt_y"), _modelpoint.y());
}

void QVDocumentViewSettingsManager::addToDictionary(QVariantMap &dict) const
{
    addFlagsToDictionary(dict);
    dict.insert(QStringLiteral("showchanlevels"), _showchannellevels);
    if (_modelparams)
        dict.insert(QStringLiteral("model_params"), *_modelparams);
}

void QVDocumentViewSettingsManager::readFlags(const QVariantMap &dict)
{
    auto flag = [&dict](const char *key, bool &field) {
        if (dict.contains(QLatin1String(key)))
            field = boolFrom(dict, QLatin1String(key));
    };
    flag("whtfl", _overrideColor);
    flag("fullpdf", _fullPDFQuality);
    flag("disableFields", _disableFieldSelection);
    flag("conbms", _connectBeams);
    flag("showptbypt", _showpointbypoint);
    flag("showbeams", _showbeampaths);
    flag("showaltbeams", _showaltbeampaths);
    flag("shutters", _showbeamshutters);
    auto number = [&dict](const char *key, double &field) {
        if (dict.contains(QLatin1String(key)))
            field = floatFrom(dict, QLatin1String(key));
    };
    if (dict.contains(QStringLiteral("luxnormaloption")))
        _luxnormaloption =
            FileNumbers::saturatingCast<qint64>(doubleFrom(dict, QStringLiteral("luxnormaloption")));
    number("bplane", _beamPlane);
    number("bounced", _bounceDistance);
    number("bmtrans", _beamTransparency);
}

void QVDocumentViewSettingsManager::readModelDictionaryValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantMap)
        _modelparams = value.toMap();
}

void QVDocumentViewSettingsManager::setupWithDictionary(const QVariantMap &dict)
{
    _viewSettings->setupWithDictionary(dict);
    _modelpoint =
        QPointF(floatFrom(dict, QStringLiteral("model_pt_x")), floatFrom(dict, QStringLiteral("model_pt_y")));
    readFlags(dict);
    if (dict.contains(QStringLiteral("showchanlevels")))
        _showchannellevels = boolFrom(dict, QStringLiteral("showchanlevels"));
    if (dict.contains(QStringLiteral("model_params")))
        readModelDictionaryValue(dict.value(QStringLiteral("model_params")));
    _restoreModel = boolFrom(dict, QStringLiteral("restore_model"));
    _restoreFrontSection = boolFrom(dict, QStringLiteral("restore_front_section"));
    _restoreSideSection = boolFrom(dict, QStringLiteral("restore_side_section"));
    if (dict.contains(QStringLiteral("tablist")))
        _restoreTabList = dict.value(QStringLiteral("tablist")).toString();
}

// XML plot form

ZQXMLObjectPtr QVDocumentViewSettingsManager::modelDataXMLObject() const
{
    ZQXMLObjectPtr element = ZQXMLObject::objectWithIdent(QStringLiteral("model_data"));
    if (!_modelparams)
        return element;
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

void QVDocumentViewSettingsManager::readModelData(const ZQXMLObject &modelData)
{
    if (!_modelparams)
        _modelparams = QVariantMap();
    for (const ModelEntry &entry : kModelEntries) {
        const QString name = QLatin1String(entry.name);
        const ZQXMLObjectPtr child = modelData.oneForQuery(QStringLiteral("<model_data><%1>").arg(name));
        if (!child)
            continue;
        const QString text = child->data().value_or(QString());
        switch (entry.kind) {
        case EntryKind::Number:
        case EntryKind::Text:
            _modelparams->insert(name, text);
            break;
        case EntryKind::Boolean:
            _modelparams->insert(name, child->boolData());
            break;
        case EntryKind::Colour:
            if (const std::optional<Color> colour = ZQColorToStringUtilities::colorWithString(text))
                _modelparams->insert(name, QVariant::fromValue(*colour));
            break;
        }
    }
}

void QVDocumentViewSettingsManager::addToXMLRoot(ZQXMLObject &root) const
{
    root.addChildWithIdent(QStringLiteral("showchanlevels"), _showchannellevels);
    root.addChildWithIdent(QStringLiteral("bounced"), _bounceDistance);
    root.adoptChild(modelDataXMLObject());
}

void QVDocumentViewSettingsManager::setupWithXMLRoot(const ZQXMLObject &root)
{
    if (const ZQXMLObjectPtr e = root.oneForQuery(QStringLiteral("<qvplot><showchanlevels>")))
        _showchannellevels = e->boolData();
    if (const ZQXMLObjectPtr e = root.oneForQuery(QStringLiteral("<qvplot><bounced>")))
        _bounceDistance = e->floatData();
    if (const ZQXMLObjectPtr e = root.oneForQuery(QStringLiteral("<qvplot><model_data>")))
        readModelData(*e);
    if (root.oneForQuery(QStringLiteral("<qvplot><restore_front_section>")))
        _restoreFrontSection = true;
    if (root.oneForQuery(QStringLiteral("<qvplot><restore_side_section>")))
        _restoreSideSection = true;
    if (const ZQXMLObjectPtr e = root.oneForQuery(QStringLiteral("<qvplot><tablist>")))
        _restoreTabList = e->data().value_or(QString());
}

// The view-state dictionary of XML plots

QVariantMap QVDocumentViewSettingsManager::qvxDocumentDictionaryWithDocument(const QVDocument &document,
                                                                             const QRectF &windowFrame,
                                                                             const QRectF &scrollRect) const
{
    QVariantMap dict;
    dict.insert(QStringLiteral("fpinfo"), document.printInfoData());
    insertRect(dict, windowFrame, frameKeys());
    insertRect(dict, scrollRect, scrollKeys());
    dict.insert(QStringLiteral("shoInspect"), _viewSettings->showInspector());
    dict.insert(QStringLiteral("zoom"), _viewSettings->zoom());
    dict.insert(QStringLiteral("shorule"), _viewSettings->showRulers());
    addFlagsToDictionary(dict);
    if (_modelparams)
        if (const std::optional<QByteArray> data = KeyedArchiver::archivedData(QVariant(*_modelparams)))
            dict.insert(QStringLiteral("model_dict"), *data);
    const UserDefaults &defaults = UserDefaults::standard();
    dict.insert(QStringLiteral("auto_color"), defaults.boolForKey(QStringLiteral("auto_color")));
    dict.insert(QStringLiteral("auto_color_stroke"),
                defaults.boolForKey(QStringLiteral("auto_color_stroke")));
    dict.insert(QStringLiteral("restore_model"), false);
    const bool section = document.sectionController(false) != nullptr;
    dict.insert(QStringLiteral("restore_front_section"), section);
    dict.insert(QStringLiteral("restore_side_section"), section);
    return dict;
}

void QVDocumentViewSettingsManager::setupDocument(QVDocument &document, const QVariantMap &dict)
{
    if (dict.contains(QStringLiteral("fpinfo")))
        document.setPrintInfoData(dict.value(QStringLiteral("fpinfo")).toByteArray());
    document.setupPrintInfoForUnknownPageRange();
    QVViewSettingsModel &model = *_viewSettings;
    model.setShowInspector(boolFrom(dict, QStringLiteral("shoInspect")));
    if (dict.contains(QStringLiteral("wframex")))
        model.setWindowFrameRect(rectFrom(dict, frameKeys()));
    model.setDocumentVisibleRect(rectFrom(dict, scrollKeys()));
    model.setShowRulers(boolFrom(dict, QStringLiteral("shorule")));
    // A missing zoom leaves the zoom as it was; a zero zoom is never kept.
    if (dict.contains(QStringLiteral("zoom")))
        model.setZoom(doubleFrom(dict, QStringLiteral("zoom")));
    if (model.zoom() == 0)
        model.setZoom(1);
    if (dict.contains(QStringLiteral("model_pt_x")))
        _modelpoint = QPointF(floatFrom(dict, QStringLiteral("model_pt_x")),
                              floatFrom(dict, QStringLiteral("model_pt_y")));
    readFlags(dict);
    if (dict.contains(QStringLiteral("model_params"))) {
        readModelDictionaryValue(dict.value(QStringLiteral("model_params")));
    } else if (dict.contains(QStringLiteral("model_dict"))) {
        const KeyedUnarchiver::Result result =
            KeyedUnarchiver::unarchivedObject(dict.value(QStringLiteral("model_dict")).toByteArray(), {});
        if (result.ok())
            readModelDictionaryValue(result.value);
    }
    _restoreModel = boolFrom(dict, QStringLiteral("restore_model"));
    _restoreFrontSection = boolFrom(dict, QStringLiteral("restore_front_section"));
    _restoreSideSection = boolFrom(dict, QStringLiteral("restore_side_section"));
}
