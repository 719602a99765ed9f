// The DXF writer: fills the sections of a DXF drawing from one plot and prints them as ASCII
// DXF at one of three version levels. This half builds the set-up from the preferences, the
// handle scheme, plot coordinates in drawing units, the HEADER variables, the OBJECTS
// dictionaries and the symbol tables; the symbol blocks and the entities are the two virtual
// steps addBlocks and addObjectsToEntities. No command starts the writer: a caller makes one for
// a document, runs createExportableDocument once and takes dxfString.
#pragma once

#include "imex/QVDXFDocument.h"
#include "platform/Color.h"

#include <QHash>
#include <QPointF>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <vector>

class QVDocument;
class QVDocumentWorldSpace;
class QVLayer;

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
    // The symbol blocks and BLOCK_RECORD table, and the entities, come with their own builder.
    virtual bool addBlocks() { return true; }
    bool addDIMSTYLEToTables();
    bool addLineTypesToTables();
    bool addLayersToTables();
    bool addSTYLEToTables();
    bool addUCSToTables();
    bool addVIEWToTables();
    bool addVPORTToTables();
    virtual bool addObjectsToEntities() { return true; }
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
    QVDXFTable *appidTable() const { return _appidtab; }

    // A subclass marker (100), from the middle level on.
    void addSubclass(QVDXFSection &record, const QString &marker) const;

private:
    const QVDocumentWorldSpace *worldSpace() const;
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
};
