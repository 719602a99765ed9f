// QVDocumentViewSettingsManager: the display options every view of a plot shares (colour
// override, image quality, label selection, beams, channel levels, point by point), the beam
// plane, bounce distance and transparency, the model point, the 3-D model view's settings and
// which auxiliary windows were open. It owns the main window's QVViewSettingsModel. Nothing here
// registers undo or posts notifications.
#pragma once

#include "document/QVViewSettingsModel.h"
#include "foundation/QVPoint3d.h"
#include "foundation/ZQXMLObject.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class QVDocument;

class QVDocumentViewSettingsManager
{
public:
    // The bounce distance before the window first sets up its rulers.
    static constexpr double kBounceDistanceNotChosen = -1;

    // The keys of the document dictionary and the view-state dictionary; the display options
    // are also the elements of saved views, and the XML plot writes some as children of
    // <qvplot>.
    static inline const QString OverrideColorKey = QStringLiteral("whtfl");
    static inline const QString FullPDFKey = QStringLiteral("fullpdf");
    static inline const QString DisableFieldsKey = QStringLiteral("disableFields");
    static inline const QString ConnectBeamsKey = QStringLiteral("conbms");
    static inline const QString ShowPointByPointKey = QStringLiteral("showptbypt");
    static inline const QString ShowBeamsKey = QStringLiteral("showbeams");
    static inline const QString ShowAltBeamsKey = QStringLiteral("showaltbeams");
    static inline const QString ShuttersKey = QStringLiteral("shutters");
    static inline const QString ShowChannelLevelsKey = QStringLiteral("showchanlevels");
    static inline const QString LuxNormalOptionKey = QStringLiteral("luxnormaloption");
    static inline const QString BeamPlaneKey = QStringLiteral("bplane");
    static inline const QString BounceDistanceKey = QStringLiteral("bounced");
    static inline const QString BeamTransparencyKey = QStringLiteral("bmtrans");
    static inline const QString ModelPointXKey = QStringLiteral("model_pt_x");
    static inline const QString ModelPointYKey = QStringLiteral("model_pt_y");
    static inline const QString ModelParamsKey = QStringLiteral("model_params");
    static inline const QString ModelDictKey = QStringLiteral("model_dict");
    static inline const QString ModelDataTag = QStringLiteral("model_data");
    static inline const QString RestoreModelKey = QStringLiteral("restore_model");
    static inline const QString RestoreFrontSectionKey = QStringLiteral("restore_front_section");
    static inline const QString RestoreSideSectionKey = QStringLiteral("restore_side_section");
    static inline const QString TabListKey = QStringLiteral("tablist");
    // The view-state dictionary keeps the values of these preferences under their own keys.
    static inline const QString AutoColorKey = QStringLiteral("auto_color");
    static inline const QString AutoColorStrokeKey = QStringLiteral("auto_color_stroke");

    QVDocumentViewSettingsManager();
    // A new manager with the initial values; the beam transparency is the user default
    // "beamtrans" (0 when there is none).
    static std::shared_ptr<QVDocumentViewSettingsManager> qvdocumentViewSettings();

    // The main window's model. The getter's result stays valid while the caller holds it.
    QVViewSettingsModel *viewSettings() const { return _viewSettings.get(); }
    const std::shared_ptr<QVViewSettingsModel> &_viewSettingsModel() const { return _viewSettings; }
    void set_viewSettings(const std::shared_ptr<QVViewSettingsModel> &model);

    // Display options
    bool fullPDFQuality() const { return _fullPDFQuality; }
    void setFullPDFQuality(bool value) { _fullPDFQuality = value; }
    void toggleFullPDFQuality() { _fullPDFQuality = !_fullPDFQuality; }
    bool overrideColor() const { return _overrideColor; }
    void setOverrideColor(bool value) { _overrideColor = value; }
    void toggleOverrideColor() { _overrideColor = !_overrideColor; }
    bool disableFieldSelection() const { return _disableFieldSelection; }
    void setDisableFieldSelection(bool value) { _disableFieldSelection = value; }
    void toggleDisableFieldSelection() { _disableFieldSelection = !_disableFieldSelection; }
    bool connectBeams() const { return _connectBeams; }
    void setConnectBeams(bool value) { _connectBeams = value; }
    void toggleConnectBeams() { _connectBeams = !_connectBeams; }
    bool showPointByPoint() const { return _showpointbypoint; }
    void setShowPointByPoint(bool value) { _showpointbypoint = value; }
    void toggleShowPointByPoint() { _showpointbypoint = !_showpointbypoint; }
    bool showChannelLevels() const { return _showchannellevels; }
    void setShowChannelLevels(bool value) { _showchannellevels = value; }
    void toggleShowChannelLevels() { _showchannellevels = !_showchannellevels; }
    bool shouldShowBeamPaths() const { return _showbeampaths; }
    void setShouldShowBeamPaths(bool value) { _showbeampaths = value; }
    void toggleShouldShowBeamPaths() { _showbeampaths = !_showbeampaths; }
    bool shouldShowAltBeamPaths() const { return _showaltbeampaths; }
    void setShouldShowAltBeamPaths(bool value) { _showaltbeampaths = value; }
    void toggleShouldShowAltBeamPaths() { _showaltbeampaths = !_showaltbeampaths; }
    bool shouldShowBeamShutters() const { return _showbeamshutters; }
    void setShouldShowBeamShutters(bool value) { _showbeamshutters = value; }
    void togglehouldShowBeamShutters() { _showbeamshutters = !_showbeamshutters; }

    // Which auxiliary windows were open when the plot was saved.
    bool restoreModel() const { return _restoreModel; }
    void setRestoreModel(bool value) { _restoreModel = value; }
    bool restoreFrontSection() const { return _restoreFrontSection; }
    void setRestoreFrontSection(bool value) { _restoreFrontSection = value; }
    bool restoreSideSection() const { return _restoreSideSection; }
    void setRestoreSideSection(bool value) { _restoreSideSection = value; }

    // Beams and illumination
    double beamPlane() const { return _beamPlane; }
    void setBeamPlane(double plane) { _beamPlane = plane; }
    double bounceDistance() const { return _bounceDistance; }
    void setBounceDistance(double distance) { _bounceDistance = distance; }
    double beamTransparency() const { return _beamTransparency; }
    void setBeamTransparency(double transparency) { _beamTransparency = transparency; }
    qint64 illuminationNormalOption() const { return _luxnormaloption; }
    void setIlluminationNormalOption(qint64 option) { _luxnormaloption = option; }
    QPointF modelPoint() const { return _modelpoint; }
    void setModelPoint(const QPointF &point) { _modelpoint = point; }

    // The 3-D model view's settings, kept and saved as they are; none until a file gives some.
    const std::optional<QVariantMap> &modelDictionary() const { return _modelparams; }
    void setModelDictionary(const std::optional<QVariantMap> &dict) { _modelparams = dict; }
    // The document window's tab list as last saved; none until a file gives one.
    const std::optional<QString> &restoreTabList() const { return _restoreTabList; }
    void setRestoreTabList(const std::optional<QString> &list) { _restoreTabList = list; }

    // Only while the distance is not chosen: 6 feet at the imperial scale for "Inches" and
    // "Scale Feet", 2 metres at 1:50 for any other unit.
    void initBounceDistanceWithRulerUnits(const QString &units);
    QVPoint3d beamPointWithNSPoint(const QPointF &point, bool useBeamPlane) const;
    // The model point or the world origin, by the user defaults "beamexport_use_modelpt" and
    // "beamexport_use_plane".
    QVPoint3d originForBeamExportWithWorldOrigin(const QPointF &origin) const;

    // Binary plot form; reading first lets the model read the same dictionary.
    void addToDictionary(QVariantMap &dict) const;
    void setupWithDictionary(const QVariantMap &dict);

    // XML plot form: <showchanlevels>, <bounced> and <model_data> children of the <qvplot> root;
    // reading also takes <restore_front_section>, <restore_side_section> and <tablist>.
    void addToXMLRoot(ZQXMLObject &root) const;
    void setupWithXMLRoot(const ZQXMLObject &root);

    // The view state an XML plot keeps in <osx_dict>.
    QVariantMap qvxDocumentDictionaryWithDocument(const QVDocument &document, const QRectF &windowFrame,
                                                  const QRectF &scrollRect) const;
    void setupDocument(QVDocument &document, const QVariantMap &dict);

    // The <model_data> element and its reader, also for tests.
    ZQXMLObjectPtr modelDataXMLObject() const;
    void readModelData(const ZQXMLObject &modelData);

private:
    void addFlagsToDictionary(QVariantMap &dict) const;
    void readFlags(const QVariantMap &dict);
    void readModelDictionaryValue(const QVariant &value);

    std::shared_ptr<QVViewSettingsModel> _viewSettings;
    bool _restoreModel = false;
    bool _restoreFrontSection = false;
    bool _restoreSideSection = false;
    bool _fullPDFQuality = false;
    bool _overrideColor = false;
    bool _disableFieldSelection = false;
    bool _connectBeams = false;
    bool _showpointbypoint = false;
    bool _showbeampaths = true;
    bool _showaltbeampaths = false;
    bool _showbeamshutters = false;
    bool _showchannellevels = false;
    QPointF _modelpoint{0, 0};
    std::optional<QVariantMap> _modelparams;
    double _beamPlane = 0;
    double _beamTransparency = 0;
    double _bounceDistance = kBounceDistanceNotChosen;
    qint64 _luxnormaloption = 0;
    std::optional<QString> _restoreTabList;
};
