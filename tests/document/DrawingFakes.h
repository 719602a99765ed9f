// Stand-ins for drawing, hit testing, maintenance and find: shapes that record what the walks
// ask of them, and a document that records grid, selection and solo-selection requests.
#pragma once

#include "LayerFakes.h"

#include "document/QVFindContext.h"
#include "document/QVSectionLayer.h"
#include "shapes/QVShapeSectionLayer.h"

#include <QPainter>

#include <cmath>
#include <limits>

// One line per call, in call order.
struct CallLog {
    QStringList entries;
};

// Draws by recording its tag ("tag" plain, "tag@0.75" faded); in a section it has the given
// depth (NaN: offers none) and section bounds equal to its plan bounds.
class RecordingShape : public QVShape, public QVSectionDepthRole
{
public:
    QString tag;
    CallLog *log;
    double depth = std::numeric_limits<double>::quiet_NaN();
    bool sectional = false;

    RecordingShape(const QString &name, CallLog *calls, const QRectF &rect = {0, 0, 10, 10})
        : tag(name), log(calls)
    {
        placeShape(*this, rect);
    }
    QString className() const override { return QStringLiteral("RecordingShape"); }
    void draw(QPainter &) override { log->entries << tag; }
    void drawLighter(QPainter &, float lightness) override
    {
        log->entries << tag + QLatin1Char('@') + QString::number(lightness);
    }
    bool canDrawInSection() const override { return sectional; }
    QRectF boundsInSectionLayer(QVShapeSectionLayer *) const override
    {
        return sectional ? bounds() : QRectF();
    }
    double z2DForSectionLayer(QVShapeSectionLayer *) const override { return depth; }
    QVShape *objectUnderMousePoint(const QPointF &point, bool, QVShapeSectionLayer *) override
    {
        return sectional && pointInRect(point, bounds()) ? this : nullptr;
    }
    using QVShape::objectUnderMousePoint;
    void drawWithSection(QPainter &p, QVShapeSectionLayer *, const QRectF &) override { draw(p); }
    void drawWithSection(QPainter &p, QVShapeSectionLayer *, const QRectF &, float lightness) override
    {
        drawLighter(p, lightness);
    }
};

// Records the grid, and keeps a selection the find walk and the hit test use.
class RecordingDocument : public FakeLayerDocument
{
public:
    CallLog *log = nullptr;
    QList<QVShape *> selection;
    int deselects = 0;
    int soloRequests = 0;
    bool solo = false;

    void drawGridIfNeededInRect(QPainter &, const QRectF &) override
    {
        if (log)
            log->entries << QStringLiteral("grid");
    }
    QVShape *selectionObjectUnderMousePoint(const QPointF &point, bool alternate, QVShapeView *view) override
    {
        for (QVShape *selected : selection)
            if (QVShape *hit = selected->objectUnderMousePoint(point, alternate, view))
                return hit;
        return nullptr;
    }
    QVShape *lastSelectedObject() const override { return selection.isEmpty() ? nullptr : selection.last(); }
    void deselectAllSendChange(bool) override
    {
        selection.clear();
        ++deselects;
    }
    void selectIndividualObject(QVShape *object) override { selection.append(object); }
    // As the canvas: solo selection stays off while nothing is selected.
    void setSoloSelection(bool on) override
    {
        ++soloRequests;
        if (!on || !selection.isEmpty())
            solo = on;
    }
};

// A manager with the given number of layers (the top one current) in a recording document.
struct PlotFixture {
    CallLog log;
    RecordingDocument document;
    std::shared_ptr<QVLayerManager> manager = QVLayerManager::layerManager();

    explicit PlotFixture(int layers = 1)
    {
        document.log = &log;
        for (int i = 1; i < layers; ++i)
            manager->addLayer(std::make_shared<QVLayer>());
        manager->setOwner(&document);
        document.undo.removeAllActions();
    }
    QVLayer &layer(qint64 index) { return *manager->layerAtIndex(index); }
    std::shared_ptr<RecordingShape> add(qint64 index, const QString &tag, const QRectF &rect = {0, 0, 10, 10})
    {
        auto shape = std::make_shared<RecordingShape>(tag, &log, rect);
        layer(index).addObject(shape);
        return shape;
    }
    // Draws the plan into a small picture and answers the calls made.
    QStringList drawPlan(const QRectF &rect = {-1000, -1000, 4000, 4000})
    {
        log.entries.clear();
        QImage image(8, 8, QImage::Format_ARGB32);
        QPainter painter(&image);
        manager->drawLayersInRect(painter, rect);
        return log.entries;
    }
};
