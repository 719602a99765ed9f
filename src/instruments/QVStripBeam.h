// QVStripBeam: the beam of a multi-lamp strip unit. Each lamp gets its own hanging and focus
// point along the unit, cell by cell, from the type's "lpc" (lamps per cell, cells split at "-"
// side by side or "|" stacked), "dbl" (lamp distance) and "cpf" (lamp step factor); each lamp
// is drawn in the sections, exported and lit on its own. It keeps no plan outline.
//
// Like QVBeam, nothing makes one and it is not registered with QVShapeFactory.
#pragma once

#include "instruments/QVBeam.h"

#include <functional>

class QVKeyEntry;

class QVStripBeam : public QVBeam
{
public:
    static inline const QString LampsPerCellKey = QStringLiteral("lpc");
    static inline const QString LampDistanceKey = QStringLiteral("dbl");
    static inline const QString LampStepFactorKey = QStringLiteral("cpf");
    // A type comes from a file: no more lamps than this are walked.
    static constexpr int MaximumLamps = 1024;

    static inline const QString ClassName = QStringLiteral("QVStripBeam");
    QString className() const override { return ClassName; }
    std::shared_ptr<QVShape> newInstance() const override;

    // The cells' lamp counts of an "lpc" text, and whether the cells stand side by side.
    struct Cells {
        QList<int> lamps;
        bool sideBySide = false;
    };
    static Cells cellsOfText(const QString &lampsPerCell);

    // The first lamp's plan point of a cell of that many lamps around the unit's point.
    static QPointF adjustStripPoint(const QPointF &point, double distance, const QVKeyEntry *entry,
                                    double rotation, int lamps);
    // The same for a 3-D point, keeping its height.
    static QVPoint3d &adjustPoint3d(QVPoint3d &point, double distance, const QVKeyEntry *entry,
                                    double rotation, int lamps);

    void createPath() override {}

    void drawBeamWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect,
                             float lightness = 1.0f) override;
    void drawAltBeamWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect,
                                float lightness = 1.0f) override;

    using QVBeam::illuminationAtPoint;
    using QVBeam::updateModel;
    void updateModel(QVBeamModel *model, const QVPoint3d &ref) override;
    void updateModel(QString &records, const QVPoint3d &ref) override;
    void addToColladaExporter(QVColladaExporter &exporter, const QVPoint3d &ref, qint64 flags) override;
    void appendStringForPOV(QString &text) override;
    // The sum over the lamps.
    double illuminationAtPoint(const QVPoint3d &point, qint64 normalOption) const override;

    // Calls the step with each lamp's hanging and focus points, cell by cell.
    void forEachLamp(const std::function<void(const QVPoint3d &, const QVPoint3d &)> &step) const;

private:
    void drawLampSections(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect,
                          float lightness, bool alternate);
};
