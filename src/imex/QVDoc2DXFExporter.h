// The DXF writer: fills the sections of a DXF drawing from one plot and prints them as ASCII
// DXF at one of three version levels. This half builds the set-up from the preferences, the
// handle scheme, plot coordinates in drawing units, the HEADER variables, the OBJECTS
// dictionaries and the symbol tables (QVDoc2DXFExporter.cpp); the symbol blocks, the BLOCK_RECORD
// table and the entities of the visible layers (QVDoc2DXFExporterEntities.cpp). No command starts
// the writer: a caller makes one for a document, runs createExportableDocument once and takes
// dxfString.
#pragma once

#include "imex/QVDXFDocument.h"
#include "platform/Color.h"

#include <QByteArray>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class BezierPath;
class QVDocument;
class QVBeam;
class QVDocumentWorldSpace;
class QVKeyEntry;
class QVLayer;
class QVLight;
class QVShape;
class QVTextfield;

class QVDoc2DXFExporter : public QVDXFDocument
{
public:
    // The preferences of the set-up; "acad_dxf_use_doc_coords" is the beam export's key.
    static inline const QString VersionPreference = QStringLiteral("acad_dxf_version");
    static inline const QString IncludesAttributesPreference = QStringLiteral("acad_dxf_includes_attributes");
    static inline const QString ShowAttributesPreference = QStringLiteral("acad_dxf_show_attributes");
    static inline const QString ExceptionMessage =
        QStringLiteral("Exception during DXF Export Initialization");
    // The one plot layer name DXF keeps for itself.
    static inline const QString LayerZero = QStringLiteral("0");
    // The layer of the lights written for beams at the new level.
    static inline const QString LightsLayer = QStringLiteral("ADSK_SYSTEM_LIGHTS");

    // A writer for the document (kept, not owned: it must outlive the writer).
    static std::unique_ptr<QVDoc2DXFExporter> doc2DXFExporterWithQVDocument(QVDocument *document);
    explicit QVDoc2DXFExporter(QVDocument *document);
    ~QVDoc2DXFExporter() override;

    // The thirteen building steps in order, with undo registration off. A failing step skips
    // the rest, reports ExceptionMessage at level 1 and keeps what was built; false then. Runs
    // once: a later call does nothing and answers how the first one ended.
    bool createExportableDocument();
    // HEADER, TABLES, BLOCKS, ENTITIES, OBJECTS, then "0\nEOF\n"; line feeds only.
    QString dxfString() const;

    QVDocument *qvdocument() const { return _qvdocument; }
    void setQVDocument(QVDocument *document) { _qvdocument = document; }

    // ---- Set-up ----
    qint64 dxfFormat() const { return _dxfFormat; }
    // The levels: old below 1012, middle 1012 to 1014, new 1015 and above.
    bool isOldLevel() const { return _dxfFormat < 1012; }
    bool isNewLevel() const { return _dxfFormat >= 1015; }
    bool useRealColor() const { return !isOldLevel(); }
    bool includeAttributes() const { return _includeAttributes; }
    bool showAttributes() const { return _showAttributes; }
    bool useDocOrigin() const { return _useDocOrigin; }
    bool shouldReplaceFieldForKey(const QString &key) const;
    bool usesMetricSystem() const;
    // The $INSUNITS code of one drawing unit.
    int insUnits() const;
    const std::vector<Color> &acadColors() const { return _acadColors; }

    // ---- Handles: the first is 1 ----
    int nextHandle() { return ++_chandle; }
    // Two in a row (a block and its end record); answers the first.
    int nextTwoHandles();
    int lastHandle() const { return _chandle; }

    // ---- Coordinates: points to drawing units by the ruler unit ----
    double dxfDistanceFrom(double points) const;
    // Less the plot origin when measuring from it, then scaled.
    double dxfXFrom(double x) const;
    double dxfYFrom(double y) const;
    QPointF docOrigin() const;
    QSizeF docSize() const;

    // ---- Names ----
    static QString acadSafeName(const QString &name);
    // The name for layers and attribute tags at this level.
    QString acLayerNameForLayerNamed(const QString &name) const;
    // The LAYER entry name of a plot layer: made unique among this drawing's layers (and "0")
    // when its converted name is taken; the same for its entities.
    QString acLayerNameForLayer(const QVLayer &layer);
    static qint64 acadAlignment(qint64 alignment);
    static QString ltypeWithLineStyle(qint64 lineStyle);

    // ---- The building steps ----
    bool beginHeaderVariables();
    bool addDXFObjects();
    bool addAPPIDToTables();
    // *MODEL_SPACE, *PAPER_SPACE, one block per instrument type met on the visible layers
    // (groups included), and the BLOCK_RECORD table from the middle level on.
    virtual bool addBlocks();
    bool addDIMSTYLEToTables();
    bool addLineTypesToTables();
    bool addLayersToTables();
    bool addSTYLEToTables();
    bool addUCSToTables();
    bool addVIEWToTables();
    bool addVPORTToTables();
    // Every object of the visible layers through addShape.
    virtual bool addObjectsToEntities();
    bool finishHeaderVariables();
    // A line type entry's (74, "0") after a dash element, from the middle level on.
    void addComplexLineTypeToTableEntry(QVDXFTableEntry &entry) const;
    // One drawing variable in the variable dictionary and a DICTIONARYVAR record.
    void addAcDbVariable(const QString &name, const QString &value);
    // Told after each step with "--" and its name; nothing is done with it.
    virtual void printHandleProgress(const QString &step) {}

    int mainDictHandle() const { return _mainDictHandle; }
    int layerTableHandle() const { return _layerTableHandle; }
    QVDXFTable *layerTable() const { return _layertab; }

    // A subclass marker (100), from the middle level on.
    void addSubclass(QVDXFSection &record, const QString &marker) const;

    // ---- Blocks ----
    // The block name of an instrument type: its safe key ID, made unique among the types.
    QString blockNameForKeyEntry(const QVKeyEntry &entry);
    QVDXFBlock *blockNamed(const QString &name) const;
    QVDXFBlock *addBlockWithKeyEntry(const QVKeyEntry &entry, const QString &name, const QString &layer);
    // The definitions of the type's information attributes ("name" preset, the rest empty),
    // placed as the labels are around the symbol.
    void addAttributeDefsToEntities(QVDXFEntities &list, const QVKeyEntry &entry, const QRectF &symbolBounds,
                                    int insertHandle);
    void addAttributeDefToEntities(QVDXFEntities &list, const QString &key, const QString &value, int flags,
                                   const QRectF &symbolBounds, int insertHandle);
    // An instrument's ATTRIB sub-records, invisible unless its label is shown as the attribute.
    void addAttributesToEntity(QVDXFSection &insert, QVLight &light, int insertHandle);
    void addAttributesToEntity(QVDXFSection &insert, QVLight &light, const QString &key, int insertHandle);
    void addAttributeToEntity(QVDXFSection &insert, const QString &key, const QString &value, QPointF location,
                              int flags, qint64 alignment, int insertHandle);
    int modelSpaceBlkrecHandle() const { return _modelSpaceBlkrecHandle; }

    // ---- Entities ----
    // One plot object, its current group cleared first.
    void addShape(QVShape &shape);
    // The converted name of the shape's layer ("0" for a shape on none).
    QString layerNameForShape(const QVShape &shape);
    void addOutlineEntityWithShape(QVShape &shape);
    void addHatchEntityWithShape(QVShape &shape);
    // TEXT of a text field or label, on the layer of layerOf when given (a stand-in field).
    void addTextEntityWithShape(QVTextfield &field, const QVShape *layerOf = nullptr);
    void addInsertEntityWithLight(QVLight &light);

    // Geometry writers: into the ENTITIES section (plot coordinates, the current group) or a
    // block's list (distances about the base point, no group).
    void addToEntities(QVDXFEntities &list, const BezierPath &path, const QString &layer, qint64 lineStyle,
                       double width, qint64 color);
    void addHatchToEntities(QVDXFEntities &list, const BezierPath &path, const QString &layer, qint64 color);
    // The flattened path as point lists, one per subpath; a close repeats the subpath's start.
    static std::vector<std::vector<QPointF>> arrayOfPointArraysFromPath(const BezierPath &path);
    void addLineToEntities(QVDXFEntities &list, const std::vector<QPointF> &points, const QString &layer,
                           qint64 lineStyle, double width, qint64 color);
    void addPolylineToEntities(QVDXFEntities &list, const std::vector<QPointF> &points, const QString &layer,
                               qint64 lineStyle, double width, qint64 color);
    void addHatchToEntities(QVDXFEntities &list, const std::vector<QPointF> &points, const QString &layer,
                            qint64 color);
    void add3DFaceEntity(const std::array<QPointF, 4> &corners, const std::array<double, 4> &heights,
                         const QString &layer, qint64 lineStyle, double width, qint64 color);

    // ---- Lights (new level) ----
    // The lights layer, its application entry and LIGHTINGUNITS, the first time only.
    void addLightsLayerToLayers();
    // The light's extension dictionary and its photometric XRECORD; answers the dictionary.
    int addLightXRecord(int lightHandle, double candela, const QString &name);
    void addLightEntityWithBeam(QVBeam &beam);
    bool beamLayerCreated() const { return _beamLayerCreated; }
    // The beam colour's number plus 0xC2000000, as a signed 32-bit number.
    qint32 lightColorNumber(const Color &color);

    // ---- Colours and widths ----
    // True colour from the middle level on; at the old level the nearest palette entry by the
    // hue-saturation-brightness cone, black being 0.
    qint64 colorNumberWithColor(const Color &color);
    qint64 closestAcadColorToColor(const Color &color);
    qint64 strokeColorFromShape(const QVShape &shape);
    qint64 fillColorFromShape(const QVShape &shape);
    void addColor(qint64 color, QVDXFSection &entity) const;
    // (370, weight) from the middle level on.
    void addLineWidth(double width, QVDXFSection &entity) const;
    static int lineWeightForWidth(double width);
    // A text's one line: each line break becomes a blank.
    static QString singleLineText(const QString &text);
    // The TEXT rotation: 360 less the plot's, within 0 to below 360.
    static double dxfAngleFromRotation(double rotation);

private:
    const QVDocumentWorldSpace *worldSpace() const;
    // A new entity with a handle in the list; in model space its handle joins the current group.
    QVDXFEntity *addEntity(QVDXFEntities &list, const QString &type, bool joinsGroup = true);
    QPointF dxfPoint(const QVDXFEntities &list, QPointF point) const;
    void addBlocksForShape(const QVShape &shape, const QString &layer);
    // Every object directly on a shown layer, layers and objects in order.
    void forEachVisibleObject(const std::function<void(QVShape &)> &visit) const;
    void createGroup();
    void addLabels(QVShape &shape);
    QVDXFTableEntry *addEntry(QVDXFTable &table, const QString &name, int owner = 0);
    QVDXFTable *addTable(const QString &name, int handle);

    QVDocument *_qvdocument = nullptr;
    std::vector<Color> _acadColors;
    int _chandle = 0;
    qint64 _dxfFormat = 1015;
    bool _includeAttributes = false;
    bool _showAttributes = false;
    bool _useDocOrigin = true;
    bool _beamLayerCreated = false;
    int _mainDictHandle = 0;
    int _layerTableHandle = 0;
    int _modelSpaceBlkrecHandle = 0;
    QVDXFTable *_layertab = nullptr;
    QVDXFTable *_appidtab = nullptr;
    std::optional<bool> _built;
    // Each plot layer's entry name, and the names taken (case folded, as DXF compares them).
    QHash<const QVLayer *, QString> _layerNames;
    QSet<QString> _takenLayerNames;
    // Blocks by case-folded name, each instrument type's block name, and the old level's
    // palette choice per colour.
    QHash<QString, QVDXFBlock *> _blocksByName;
    QHash<const QVKeyEntry *, QString> _blockNames;
    QHash<QByteArray, qint64> _paletteChoice;
};
