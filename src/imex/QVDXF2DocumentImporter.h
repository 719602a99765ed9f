// The DXF importer the application uses: the conversation of QVDXFImporter with a conversion
// that turns the drawing's entities into layers and shapes of the plot. The conversion runs as
// one undo step (or with undo off, as the sheet says) and ends with "DXF Import Complete" and
// the counts of entities met and imported (an entity whose every shape was refused as empty is
// not imported). Its messages are told once each, with a count, at the end: a drawing of a
// million records of one kind says so in one line. A conversion that stops (out of memory)
// keeps what it added, one undo step, tells what it gathered, and ends with "DXF Import
// Stopped", the reason and the counts reached.
//
// The page grows to hold both what was on it and what came in, so nothing already drawn leaves
// it; an import that adds nothing changes nothing (no page change, no empty layer).
//
// Lengths become points by the unit item of the sheet and the plot's ruler unit, each DXF layer
// becomes a new plot layer of this import, colour index numbers become colours, and the
// drawing entities become plot shapes. Outside input: a coordinate that is not a finite number
// of sane size makes nothing, so no NaN or infinite bounds reach the page. The steps are
// virtual so that tests can stand in for them.
#pragma once

#include "imex/QVDXFImporter.h"
#include "platform/Color.h"

#include <QFont>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

class BezierPath;
class QVLayer;
class QVShape;
class QVShapeContainer;
class QVTextfield;

// A 3-D value of three doubles: a translation or a scale per axis.
struct CG3df {
    double x = 0;
    double y = 0;
    double z = 0;
};

class QVDXF2DocumentImporter : public QVDXFImporter
{
public:
    static inline const QString CompleteTitle = QStringLiteral("DXF Import Complete");
    static inline const QString UnsupportedEntityMessage = QStringLiteral("Unsupported Entity %1");
    static inline const QString PathBoundsErrorMessage =
        QStringLiteral("Path bounds error--can't import entity");
    static inline const QString EmptyObjectErrorMessage =
        QStringLiteral("Empty object error--can't import entity");
    // An entity whose values are missing, not numbers, out of range or inconsistent.
    static inline const QString IncompleteEntityMessage =
        QStringLiteral("Entity %1 has missing or inconsistent values--can't import entity");
    // The colour table's resource file, in the resources folder.
    static inline const QString ColorTableResource = QStringLiteral("autocad_colors.csv");
    // Larger coordinates (in points, after conversion) are taken as damage, not drawing.
    static constexpr double MaximumCoordinate = 1.0e9;
    // Inserted blocks are expanded anew each time, so nesting can multiply a small file into
    // billions of shapes: the entities met inside blocks are capped per import, and so is how
    // deep inserts nest (a chain of distinct blocks would otherwise exhaust the stack).
    static constexpr int MaximumBlockEntities = 1000000;
    static constexpr int MaximumInsertDepth = 64;
    static inline const QString SelfInsertMessage =
        QStringLiteral("Block %1 inserts itself--can't import entity");
    static inline const QString InsertDepthMessage =
        QStringLiteral("Block %1 is nested too deeply--can't import entity");
    // A message told more than once, with its count (always 2 or more).
    static inline const QString RepeatedMessage = QStringLiteral("%1 (%2 times)");
    // A SPLINE without fit points is told as a kind not imported.
    static inline const QString ControlPointSplineKind = QStringLiteral("SPLINE by control points");

    // The two entry points: the menu command (an open panel first) and a file dropped on the
    // plan. Both attach their panels and sheets to the document's window.
    static void importDXFToQVDocument(QVDocument &document);
    static void importDXFFile(const QString &path, QVDocument &document);
    using QVDXFImporter::importDXFFile;

    void importToDelegate() override;
    // Tells the message window what was gathered and the user that the conversion stopped, why,
    // and how many entities it imported; what was added stays, one undo step.
    void conversionStopped(const QString &reason) override;

    // Entities met by the conversion, those of a kind it does not convert, those of a kind it
    // converts whose values made nothing, and those the minimum size left out.
    int entityCount() const { return _entcount; }
    int unsupportedCount() const { return _unsupported; }
    int incompleteCount() const { return _incomplete; }
    int tooSmallCount() const { return _tooSmall; }
    // The cap on entities met inside blocks (MaximumBlockEntities unless set, for tests).
    void setMaximumBlockEntities(int count) { _maximumBlockEntities = count; }

    // The completion message's text; notImported counts the unsupported and incomplete ones,
    // tooSmall those the minimum size left out, and notRead those past the reader's cap.
    static QString completionMessage(int entities, int notImported, int tooSmall = 0, qint64 notRead = 0,
                                     int maximumRecords = MaximumRecords);
    // The count messages, each in the number of its count ("1 entity ... was", "2 entities ...
    // were", "0 entities ... were").
    static QString tooSmallMessage(qint64 count);
    static QString notReadMessage(qint64 count, int maximumRecords);
    static QString blockEntityCapMessage(int cap);

    // ---- Shared services of the conversion ----
    // A value's text as a finite number; none when absent or not one.
    static std::optional<double> dxfNumber(const std::optional<QString> &text);
    // The entity's value of that code as such a number.
    static std::optional<double> dxfNumber(const QVDXFSection &entity, int code)
    {
        return dxfNumber(entity.valueForCode(code));
    }
    // Its integer part; 0 when absent, not a number or beyond 32 bits.
    static int dxfInteger(const std::optional<QString> &text);
    // Finite and within MaximumCoordinate.
    static bool isSaneCoordinate(double value);
    // Points per drawing unit for the unit item (0 inch, 1 foot, 2 none, 3 mm, 4 cm, 5 m) and
    // the ruler unit; the table's figures as they stand (0.0591 is not 1.5/25.4).
    static double unitFactor(int units, const QString &rulerUnits);
    // factor x length x scale, with the document's ruler unit.
    double convertDXFUnits(double length, const QVDocument &document, double scale) const;
    // The colour index palette read from the resources: one "r,g,b" line per index from 0. A
    // missing or unreadable file gives an empty table.
    static std::vector<Color> autocadColorArrayFromFile();
    const std::vector<Color> &colorTable() const { return _autocadColors; }
    // Black outside the table.
    Color colorForIndex(int index) const;
    // Code 62, BYLAYER through the LAYER table; 7 is the user's default stroke colour.
    Color colorForEntity(const QVDXFSection &entity) const;
    // This import's layer of that DXF layer name (none: the first one), made when needed.
    QVLayer *layerForName(const std::optional<QString> &name, QVDocument &document);
    QVShapeContainer *containerForEntity(const QVDXFSection &entity, QVDocument &document,
                                         QVShapeContainer *container);
    const std::vector<std::shared_ptr<QVLayer>> &importedLayers() const { return _layers; }
    // Appends a non-empty shape and widens the tracked box; false (and said) otherwise. A layer
    // of this import joins the document with its first shape.
    bool addShape(const std::shared_ptr<QVShape> &shape, QVShapeContainer *container);
    // The minimum-size rule for a path, line or group; and for a circle's diameter. A shape the
    // rule drops counts its entity as left out for its size.
    bool keepsSize(const QRectF &bounds);
    bool keepsDiameter(double diameter);
    // The box of what was added to the layers, in points; none before the first shape.
    std::optional<QRectF> trackedExtents() const { return _tracked; }

    // ---- MTEXT text ----
    // The font name of the first "{\f...;" code, up to its first "|"; none without one.
    static std::optional<QString> fontNameFromMTextString(const QString &text);
    // That font at the size after "|p" (12 when none or not above 0).
    static std::optional<QFont> fontFromMTextString(const QString &text);
    // "\P" to line feeds, "}" dropped, font codes dropped; other codes stay.
    static QString stripFormatFromMtextString(QString text);

    // The steps of the conversion. The colour table first: false when it cannot be had, and
    // nothing is converted (a missing file is an empty table, not a failure).
    virtual bool initColorTable();
    // Notes the drawing's header extents on the page, where the translation puts them; the
    // page holds them too once something was added. Sentinel or damaged extents are no size.
    virtual void setExtentsWithScale(double scale, const CG3df &translate);
    // Converts the list into the container (none: each entity's layer). What stops the
    // conversion (out of memory) is thrown on, the entity it stopped in counted as not imported
    // and what was met so far counted; false only without a document.
    virtual bool importEntities(const QVDXFEntities &entities, const CG3df &translate, const CG3df &scale,
                                double rotate, QVShapeContainer *container);
    // When something was added: enlarges the page to hold the page as it was, what was added and
    // the header extents, moving the origin and every object for what lies left or above.
    virtual void checkExtents();

protected:
    // The entity conversions (QVDXF2DocumentEntities.cpp). Each answers false when the entity's
    // values made nothing (a code missing, counts that disagree, a coordinate out of range).
    bool addLineEntity(const QVDXFSection &entity, QVShapeContainer *container, const CG3df &translate,
                       const CG3df &scale);
    bool addArcEntity(const QVDXFSection &entity, QVShapeContainer *container, const CG3df &translate,
                      const CG3df &scale);
    bool addCircleEntity(const QVDXFSection &entity, QVShapeContainer *container, const CG3df &translate,
                         const CG3df &scale);
    bool addEllipseEntity(const QVDXFSection &entity, QVShapeContainer *container, const CG3df &translate,
                          const CG3df &scale);
    bool addLWPolylineEntity(const QVDXFSection &entity, QVShapeContainer *container, const CG3df &translate,
                             const CG3df &scale);
    bool addPolyLineEntity(const QVDXFSection &entity, const std::vector<const QVDXFSection *> &vertices,
                           QVShapeContainer *container, const CG3df &translate, const CG3df &scale);
    bool addMLineEntity(const QVDXFSection &entity, QVShapeContainer *container, const CG3df &translate,
                        const CG3df &scale);
    bool addSplineEntity(const QVDXFSection &entity, QVShapeContainer *container, const CG3df &translate,
                         const CG3df &scale);
    bool add3DFaceEntity(const QVDXFSection &entity, QVShapeContainer *container, const CG3df &translate,
                         const CG3df &scale);
    // Texts become text fields (QVDXF2DocumentTexts.cpp) and an INSERT a group holding its block's
    // entities, walked again into the group. Virtual so that tests can stand in.
    virtual bool addInsertEntity(const QVDXFSection &entity, QVShapeContainer *container,
                                 const CG3df &translate, const CG3df &scale, double rotate);
    virtual bool addTextEntity(const QVDXFSection &entity, QVShapeContainer *container,
                               const CG3df &translate, const CG3df &scale);
    virtual bool addMTextEntity(const QVDXFSection &entity, QVShapeContainer *container,
                                const CG3df &translate, const CG3df &scale);
    // Counts and tells an entity of a kind not converted; true, as nothing is incomplete.
    bool noteUnsupported(const QString &kind);
    // Tells the message at the end of the conversion, once, with how often it came.
    void tell(const QString &message);

    // The points of the repeated codes, mapped; none when their counts differ from the count
    // code's value or a point is out of range.
    std::optional<std::vector<QPointF>> mappedPoints(const QVDXFSection &entity, int countCode, int xCode,
                                                     int yCode, const CG3df &translate,
                                                     const CG3df &scale) const;
    // A DXF point in document points, or none when it is not finite or out of range.
    std::optional<QPointF> mapPoint(double x, double y, const CG3df &translate, const CG3df &scale) const;
    std::optional<double> mapHeight(double z, const CG3df &translate, const CG3df &scale) const;
    double convert(double length, double scale) const;
    // A path through the minimum-size rule into a QVPathShape with fill off.
    void addPathShape(BezierPath path, const QVDXFSection &entity, QVShapeContainer *container);
    bool isFlipped() const;
    double flipYifNeeded(double y) const;

    int _entcount = 0;
    int _unsupported = 0;
    int _incomplete = 0;
    int _tooSmall = 0;
    int importedSoFar() const { return _entcount - _unsupported - _incomplete - _tooSmall; }

    // The justification of a TEXT's code 72 on a new text field: sets its alignment and answers
    // the x offset as a share of its width (a middle text's only from its alignment point).
    double justifyText(const QVDXFSection &entity, QVTextfield &field, bool atAlignmentPoint) const;
    // A new TEXT or MTEXT field, its alignment set, given its font, text and the entity's colour,
    // its lower edge on the point moved right by that share of its width, or with onBaseline its
    // text's baseline; the point, none when out of range. With an alignment point, the point is
    // where the share of the width lies (a TEXT's left end, centre or right end), and the field
    // is moved back from it by that share and down by baselineBelow, to where the baseline
    // lies; the point stays the one to turn about.
    std::optional<QPointF> placeText(const QVDXFSection &entity, QVTextfield &field, const QFont &font,
                                     const QString &text, double height, QPointF point, double share,
                                     bool atAlignmentPoint = false, double baselineBelow = 0,
                                     bool onBaseline = false) const;
    // How far the baseline lies below a TEXT's alignment point, in text heights, by code 73 (0
    // baseline, 1 bottom, 2 middle, 3 top; others as 0), or for a middle text (72 = 4) by 72.
    static double baselineBelowAlignmentPoint(int justification, int vertical);
    // Turns a new text field counter-clockwise on the page by the drawing's degrees.
    void turnText(QVTextfield &field, const QPointF &pivot, double degrees) const;
    // The first block of that name, ignoring case, through a hash made on first use.
    const QVDXFBlock *blockNamed(const QString &name);

private:
    // Counts an INSERT that made nothing and says why.
    void refuseInsert(const QString &message);
    void convertPendingPolyline(QVShapeContainer *container, const CG3df &translate, const CG3df &scale);
    void noteIncomplete(const QVDXFSection &entity);
    // Whether the entity converted last made nothing for its size only, then forgotten.
    bool takeDroppedForSize() { return std::exchange(_droppedForSize, false); }
    // Reports what tell() gathered, in the order first told.
    void reportTold();
    // Reports what was gathered and closes with the alert of that title, its text the lead and
    // the completion message.
    void closeWithCounts(const QString &title, const QString &lead, AlertStyle style);
    // Converts one entity of a walk and counts what came of it.
    void convertEntity(const QVDXFSection &entity, const QString &type, QVDocument &document,
                       QVShapeContainer *container, const CG3df &translate, const CG3df &scale,
                       double rotate);

    std::vector<Color> _autocadColors;
    std::vector<std::shared_ptr<QVLayer>> _layers;
    // This import's layers not yet in the document: none of their entities made a shape yet.
    QHash<const QVShapeContainer *, std::shared_ptr<QVLayer>> _waitingLayers;
    // Every layer this import made.
    QSet<const QVShapeContainer *> _ownLayers;
    QHash<QString, QVLayer *> _layersByName;
    std::optional<QRectF> _tracked;
    std::optional<QRectF> _headerExtents;
    bool _droppedForSize = false;
    // The shapes the entity being converted added and had refused as empty (addShape).
    struct ShapeTally {
        int added = 0;
        int refused = 0;
    };
    ShapeTally _entityShapes;
    // An entity that made nothing (said), whose every shape was refused, or that the minimum
    // size left out is counted so; any other was imported.
    void countOutcome(const QVDXFSection &entity, bool made, const ShapeTally &shapes);
    std::vector<std::pair<QString, int>> _told;
    QHash<QString, std::size_t> _toldIndex;
    // The POLYLINE being collected and its VERTEX records.
    const QVDXFSection *_pendingPolyline = nullptr;
    QVShapeContainer *_pendingContainer = nullptr;
    std::vector<const QVDXFSection *> _pendingVertices;
    // The blocks whose entities are being walked, innermost last; entities met inside blocks.
    std::vector<const QVDXFBlock *> _blocksInUse;
    int _blockEntities = 0;
    int _maximumBlockEntities = MaximumBlockEntities;
    bool _blockCapSaid = false;
    std::optional<QHash<QString, const QVDXFBlock *>> _blocksByName;
};
