// QVBeam: the drawable light beam of an instrument, a path shape whose main outline shows the beam
// on the plan, with an alternate outline (a second spread of the same beam) and a shutter clip,
// all derived from the instrument's hanging point, its focus and the document's beam plane. It
// carries the beam's level and colour, draws additively in the plan and in the sections, and
// refocuses its instrument when dragged.
//
// Nothing in the program makes one: no tool, command or reader creates a beam, the class is not
// registered with QVShapeFactory, and the outline producers answer no outline, so a beam has no
// path unless one is set on it directly. Everything else works around those producers.
//
// Model, properties and the refocusing drag are in QVBeam.cpp; plan and section drawing, bounds
// and hit testing in QVBeamDrawing.cpp.
#pragma once

#include "foundation/QVPoint3d.h"
#include "shapes/QVPathShape.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QVBeamModel;
class QVColladaExporter;
class QVDocument;
class QVGLModelLightDataSource;
class QVLight;
class QVShapeSectionLayer;

class QVBeam : public QVPathShape
{
public:
    // Creation flags of the outline producer.
    static constexpr qint64 MainOutline = 0;
    static constexpr qint64 AlternateOutline = 1;
    static constexpr qint64 ShutterOutline = 2;
    // Section flags of the section producer.
    static constexpr qint64 SectionAlternate = 1;
    static constexpr qint64 SectionShutters = 2;
    // Preference: new beams start locked.
    static inline const QString InitialLockedPreference = QStringLiteral("initial_locked_beams");
    // Properties of the beam's own besides the shape's.
    static inline const QString IntensityProperty = QStringLiteral("intensity");
    static inline const QString LocationZProperty = QStringLiteral("loc_z");
    static inline const QString IrisPercentProperty = QStringLiteral("iris_per");

    static inline const QString ClassName = QStringLiteral("QVBeam");
    QString className() const override { return ClassName; }
    std::shared_ptr<QVShape> newInstance() const override;

    // The outline producers. Neither gives an outline; the first also clears the result flags.
    static std::optional<BezierPath> beamPathWithLocation(const QVPoint3d &location, const QVPoint3d &focus,
                                                          double plane, bool connect, QVLight *light,
                                                          qint64 createFlags, qint64 *resultFlags);
    static std::optional<BezierPath> beamPathWithLocation(const QVPoint3d &location, const QVPoint3d &focus,
                                                          QVLight *light, qint64 flags, double plane,
                                                          QVShapeSectionLayer *sectionLayer,
                                                          const QRectF &pathRect);
    // The beam colour of a gel colour at a level: each component times the level, alpha 1; with
    // convertBlack, black counts as white. None for no colour.
    static std::optional<Color> colorWithColor(const std::optional<Color> &color, double level,
                                               bool convertBlack);

    // A beam of the instrument: outlines, the symbol tool's stroke and fill switches, full level,
    // the instrument's colour, and locked when "initial_locked_beams" is on.
    void initWithLight(QVLight *light);

    // The instrument; a link that does not keep it alive, and none once it is gone.
    QVLight *light() const;
    void setLight(QVLight *light);

    double level() const { return _level; }
    // Stores the level, takes the instrument's colour at it and redraws.
    void setLevel(double level);
    void setMyLevel(double level) { setLevel(level); }

    // The outline with its undo step: undo puts back the one replaced.
    void setPath(std::optional<BezierPath> path) override;
    const std::optional<BezierPath> &altPath() const { return _altpath; }
    void setAltPath(std::optional<BezierPath> path) { _altpath = std::move(path); }
    const std::optional<BezierPath> &clipPath() const { return _clippath; }
    void setClipPath(std::optional<BezierPath> path) { _clippath = std::move(path); }
    qint64 pathCreationFlags() const { return _pathFlags; }
    void setPathCreationFlags(qint64 flags) { _pathFlags = flags; }
    qint64 altPathCreationFlags() const { return _altPathFlags; }
    void setAltPathCreationFlags(qint64 flags) { _altPathFlags = flags; }

    // Rebuilds the main, alternate and clip outlines from the instrument and the view settings.
    void createPath() override;
    void update();
    void flip(bool flag) override;
    void transformCoordinatesByScale(double, double, double, int) override {}
    bool isPastable() const override { return false; }
    bool isGroupable() const override { return false; }
    QString channelStringForKey(const QString &key) const;
    // The document view settings' transparency of beams; 0 outside a document.
    double beamTransparency() const;
    // The fill colour and fill transparency from the instrument, as undoable property steps.
    void setFillColorWithLightColor();

    // Properties: the focus as the location, the instrument's aim and beam keys, the level as
    // "intensity"; everything else is the path shape's.
    QVariant getObjectForKey(const QString &key) const override;
    bool setObject(const QVariant &value, const QString &key) override;
    // Exactly the focus ("loc_x", "loc_y", "loc_z") and "intensity".
    void addToInspectableProperties(QVShapeSelectionProperties &properties, bool multiple) override;

    // Moves where the beam meets the beam plane by the step, keeping the focus height.
    void offsetLocationByX(double dx, double dy) override;
    void mouseDown(const QPointF &point, QVShapeView *view) override;
    void mouseDragged(const QPointF &point, bool constrain, QVShapeView *view) override;
    void wasRemoved() override;

    // Drawing (QVBeamDrawing.cpp). Nothing draws for an instrument whose colour mix is black.
    // A darkening pass under the beams.
    void drawPrep(QPainter &painter);
    // Additive fill, cut by the shutter clip; strokes uncut.
    void draw(QPainter &painter) override;
    // As draw while the instrument is selected on a layer that is not dimmed; otherwise with the
    // colours lightened.
    void drawLighter(QPainter &painter, float lightness) override;
    // With "showPointByPoint" the draw bounds grown by 10 points; else as any shape.
    void repaint();
    void repaintAll() override;
    // The main and alternate outlines together, to whole points.
    QRectF bounds() const override;
    // The corners of the bounds: 1 (min x, min y), 2 (min x, max y), 3 (max x, min y), 4 (max x,
    // max y); the zero point for any other number.
    int numberOfHandles() const override { return 4; }
    using QVShape::handlePoint;
    QPointF handlePoint(int handle) const override;
    bool containsPoint(const QPointF &point, QVShapeView *view) const override;
    // The instrument for the alternate click, else the beam; none off the outlines.
    QVShape *objectUnderMousePoint(const QPointF &point, bool alternate, QVShapeView *view) override;
    using QVShape::objectUnderMousePoint;

    bool canDrawInSection() const override { return true; }
    std::optional<BezierPath> pathForDrawingBeamInSection(QVShapeSectionLayer *sectionLayer) const;
    std::optional<BezierPath> pathForDrawingAltBeamInSection(QVShapeSectionLayer *sectionLayer) const;
    void drawWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect) override;
    void drawWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect,
                         float lightness) override;
    virtual void drawBeamWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect,
                                     float lightness = 1.0f);
    virtual void drawAltBeamWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer,
                                        const QRectF &rect, float lightness = 1.0f);
    QRectF boundsInSectionLayer(QVShapeSectionLayer *sectionLayer) const override;

    // Export and illumination (QVBeamExport.cpp). Nothing sends these to a beam yet.
    // Preferences: "csv" or "txt" write the numeric record, anything else the "Spotlight" one;
    // the "Spotlight" record relative to (0, 0, 0); the gel's share of the rendered candela.
    static inline const QString ExportFormatPreference = QStringLiteral("beam_export_format");
    static inline const QString ExportDocumentCoordinatesPreference =
        QStringLiteral("acad_dxf_use_doc_coords");
    static inline const QString GelTransmissionFactorPreference =
        QStringLiteral("render_gel_transmission_factor");

    // Hands the beam to a 3-D model, or appends its light record to the text.
    virtual void updateModel(QVBeamModel *model, const QVPoint3d &ref);
    virtual void updateModel(QString &records, const QVPoint3d &ref);
    virtual void addToColladaExporter(QVColladaExporter &exporter, const QVPoint3d &ref, qint64 flags);
    virtual void appendStringForPOV(QString &text);
    // The illuminance on the point (its plan point inside an outline), in candela per square
    // ruler unit; the normal options are those of the class operation below.
    virtual double illuminationAtPoint(const QVPoint3d &point, qint64 normalOption) const;
    // The instrument's candela with the share `factor` of it passed through the gel, whose
    // transmission counts as at least lowLimit (and a gel reading 0 as clear).
    double candelaModifiedByTransmission(double factor, double lowLimit) const;
    double preferredCandelaModifiedByTransmission() const;

    // The larger spread (the length when the width is not a number).
    static double largerSpread(double width, double length);
    // (p − ref) ÷ scale.
    static QVPoint3d pointRelativeTo(const QVPoint3d &point, const QVPoint3d &ref, double scale);
    static void updateModel(QVBeamModel *model, const std::optional<Color> &color, const QVPoint3d &ref,
                            double beamAngle, int type, double candela,
                            const QVGLModelLightDataSource *source);
    // The last step of the hand-over: no 3-D model exists, so it does nothing.
    static void updateModel(QVBeamModel *model, const std::optional<Color> &color, const QVPoint3d &ref,
                            double beamAngle, int type, double candela,
                            const QVGLModelLightDataSource *source, const QVPoint3d &location,
                            const QVPoint3d &focus);
    // The numeric record: thirteen "%f" fields and a line break.
    static void addBeamToString(QString &text, const std::optional<Color> &color, const QVPoint3d &from,
                                const QVPoint3d &to, const QVPoint3d &ref, double beamAngle, double candela,
                                double level, double transmission, double scale);
    // The "Spotlight" record; an empty name writes none, line breaks in it become spaces.
    static void addBeamToString(QString &text, const std::optional<Color> &color, const QVPoint3d &from,
                                const QVPoint3d &to, const QVPoint3d &ref, double hotSpot, double fallOff,
                                double candela, double level, double scale, const QString &name);
    // A POV-Ray light_source: type 1 tight, 2 soft (falloff half the radius), else falloff at the
    // radius. Coordinates in x, z, y order, scaled into POV units.
    static void appendStringForPOVWithColor(QString &text, const std::optional<Color> &color,
                                            const QVPoint3d &from, const QVPoint3d &to, double radius,
                                            int type);
    // c ÷ d² with d in the document's ruler unit; options 1 to 6 weigh it by the angle to the
    // normal +z, −y, +y, −x, +x, −z. The point at the source, and any other option, answer 0.
    static double illuminationAtPoint(const QVPoint3d &point, const QVPoint3d &source, double candela,
                                      qint64 normalOption, const QVDocument *document);

protected:
    // The gel colour through its transmission.
    std::optional<Color> gelColor() const;
    double mainAngle() const { return largerSpread(beamWidth(), beamLength()); }
    double altAngle() const { return largerSpread(altBeamWidth(), altBeamLength()); }
    // The preference "beam_export_format".
    static QString exportFormat();
    // The world's points per foot; 18 outside a document.
    double scaleConversionFactor() const;
    // The point with the world origin taken off its plan coordinates.
    QVPoint3d pointFromOrigin(const QVPoint3d &point) const;
    // One light record of the beam or of a lamp in the export format given.
    void appendRecord(QString &records, const QString &format, const std::optional<Color> &color,
                      const QVPoint3d &from, const QVPoint3d &to, const QVPoint3d &ref, double mainAngle,
                      double altAngle) const;

    // The document of the beam, else of its instrument: what the view settings are read from.
    QVDocument *beamDocument() const;
    // The instrument's hanging point and focus, and the document's beam plane.
    QVPoint3d hangingPoint() const;
    QVPoint3d focusPoint() const;
    double beamPlane() const;
    bool connectBeams() const;
    // The instrument's spreads of the main and alternate beams; 0 without an instrument.
    float beamWidth() const;
    float beamLength() const;
    float altBeamWidth() const;
    float altBeamLength() const;
    // Sets the instrument's focus as one undo step.
    void refocusTo(const QVPoint3d &focus);
    // One outline of createPath, of the line width when it is above 0: none when not shown or
    // when the producer answers no elements.
    std::optional<BezierPath> producedOutline(bool shown, qint64 createFlags, double lineWidth,
                                              qint64 &resultFlags) const;
    // The main or alternate outline in a section.
    std::optional<BezierPath> sectionOutline(bool alternate, QVShapeSectionLayer *sectionLayer) const;
    void drawOutlines(QPainter &painter, float lightness);
    void drawSectionOutline(QPainter &painter, const std::optional<BezierPath> &path, const QRectF &rect,
                            float lightness);

private:
    std::weak_ptr<QVShape> _light;
    double _level = 1.0;
    std::optional<BezierPath> _altpath;
    std::optional<BezierPath> _clippath;
    qint64 _pathFlags = 0;
    qint64 _altPathFlags = 0;
};
