// QVDocumentScripting: the document as scripts see it. Element lists by name ("symbols",
// "lights", "positions", "shapes", ...), three document-info properties by key, and commands
// that take their evaluated arguments as a map by name. It keeps the two values of the
// "somelights" list, which live as long as the document and are never saved.
//
// Channel levels go through the layer manager to the channel text fields; the beam and device
// operations the commands reach do nothing in this system. They are virtual so that the order
// of calls can be observed.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

class QVDocument;
class QVDocumentInfo;
class QVDocumentWorldSpace;
class UndoManager;
class QVLayer;
class QVLayerManager;
class QVShape;

class QVDocumentScripting
{
public:
    using ShapeList = QList<std::shared_ptr<QVShape>>;

    // The element lists that new objects can be inserted into; shapes and lines are named by
    // their classes (QVShape::ShapesElement, QVLineShape::LinesElement).
    static inline const QString SymbolsElement = QStringLiteral("symbols");
    static inline const QString LightsElement = QStringLiteral("lights");
    static inline const QString PositionsElement = QStringLiteral("positions");
    static inline const QString Line3dsElement = QStringLiteral("line3ds");
    static inline const QString Shape3dsElement = QStringLiteral("shape3ds");
    // The document's properties.
    static inline const QString ShowProperty = QStringLiteral("show");
    static inline const QString DesignerProperty = QStringLiteral("designer");
    static inline const QString VenueProperty = QStringLiteral("venue");

    explicit QVDocumentScripting(QVDocument *document);
    virtual ~QVDocumentScripting();
    QVDocumentScripting(const QVDocumentScripting &) = delete;
    QVDocumentScripting &operator=(const QVDocumentScripting &) = delete;

    QVDocument *document() const { return _document; }

    // Element lists: a new list on each request. Shown layers only, except the selected lists.
    static const QStringList &elementKeys();
    // None for a key that names no list.
    std::optional<ShapeList> elementsForKey(const QString &key) const;
    // Lights of the shown layers, members of groups included, by position order and then unit
    // number. Kept until the layer manager's light order stamp moves, so that scripts walking
    // the list do not sort it again for every instrument.
    ShapeList symbols() const;
    // The place of the object in symbols(); none for an object that is not listed.
    std::optional<qint64> indexOfSymbol(const QVShape *object) const;
    // As symbols, only lights whose instrument type has the field "hang".
    ShapeList lights() const;
    // Top layer first.
    ShapeList positions() const;
    // Top-level objects, bottom layer first; "lines" answers the same list.
    ShapeList shapes() const;
    ShapeList lines() const { return shapes(); }
    // Members of groups included, top layer first.
    ShapeList line3ds() const;
    ShapeList shape3ds() const;
    // The selection itself, and its objects of a kind with members of selected groups.
    ShapeList selectedShapes() const;
    ShapeList selectedLines() const;
    ShapeList selectedLights() const;
    ShapeList selectedPositions() const;
    ShapeList selected3DLines() const;
    ShapeList selected3DShapes() const;
    // The lights chosen by setSomeLights: the selected lights for the key "selection", else the
    // symbols whose value for the key contains the value.
    ShapeList somelights() const;

    // Properties: "show", "designer" and "venue" from the document info; none for another key.
    static const QStringList &propertyKeys();
    QVariant valueForKey(const QString &key) const;
    QString show() const;
    QString designer() const;
    QString venue() const;

    // Null when not set.
    QString someLightsKey() const { return _someLightsKey; }
    QString someLightsValue() const { return _someLightsValue; }

    // Commands. Each answers the document, except the two conversions.
    // "key", "value".
    QVDocument *setSomeLights(const QVariantMap &arguments);
    // "string": a length with or without units, answered in points.
    double convertMeasurementFrom(const QVariantMap &arguments) const;
    // "fromReal": points, answered as text in the document's ruler unit.
    QString convertToMeasurement(const QVariantMap &arguments) const;
    // "channel" ("*" for the selected lights) and "at".
    QVDocument *setLevelOf(const QVariantMap &arguments);
    // "levels": one level per channel from 1, or a negative first item followed by
    // "channel=level" texts.
    QVDocument *setLevels(const QVariantMap &arguments);
    QVDocument *clearBeams(const QVariantMap &arguments);
    QVDocument *exportBeams(const QVariantMap &arguments);
    QVDocument *updatePanAndTilt(const QVariantMap &arguments);

    // Adds an object a script made to the current layer, prepared for the list it is made in.
    // False when the key names no list that takes new objects.
    bool insertValue(const std::shared_ptr<QVShape> &object, const QString &inPropertyWithKey);

protected:
    // The document's parts.
    virtual QVLayerManager *layerManager() const;
    virtual ShapeList selectedObjects() const;
    virtual const QVDocumentInfo *documentInfo() const;
    virtual QVDocumentWorldSpace *world() const;
    virtual UndoManager *undoManager() const;

    // The layer manager's channel levels, then operations without effect in this system, in the
    // order the commands call them.
    virtual void setLevel(float level, const QString &forChannel);
    virtual void setChannelLevelsFromDictionary(const QVariantMap &levels);
    virtual void makeLEDBeams();
    virtual void clearBeams();
    virtual void clearDevices();
    virtual void setLevelOfSelectedLights(float level);
    virtual void updateBeamsInAuxWindows();
    virtual void exportBeamsToDefaultFile();
    // The selection manager's: the selected moving lights point at their focus.
    virtual void updatePanAndTiltWithFocus();

private:
    ShapeList sortedLights(ShapeList lights) const;
    // symbols() as kept: weakly, so that the list keeps no removed light alive.
    struct SymbolOrder;
    const SymbolOrder &symbolOrder() const;
    // The current layer; a plot left without one gets its top layer back as current.
    QVLayer *layerForNewObject() const;

    QVDocument *_document;
    QString _someLightsKey;
    QString _someLightsValue;
    mutable std::shared_ptr<SymbolOrder> _symbolOrder;
};
