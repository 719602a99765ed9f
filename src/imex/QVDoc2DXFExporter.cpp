/*
 * Turns a plot into DXF text in two stages. createExportableDocument runs a fixed list of steps
 * that fill the header, tables, blocks, entities and objects sections held in memory, and
 * dxfString then prints those sections. The steps share one running handle counter, the section
 * objects and the layer name cache, so their order matters: dictionaries are made early and the
 * handle seed is written last. The chosen DXF level decides which codes are written and how layer
 * names are formed. Lengths and positions pass through the document's world space on their way
 * out.
 */
#include "imex/QVDoc2DXFExporter.h"

#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQStringUtilities.h"
#include "imex/QVDXF2DocumentImporter.h"
#include "instruments/QVBeam.h"
#include "platform/UndoGuards.h"
#include "platform/UserDefaults.h"

#include <array>
#include <cmath>
#include <functional>

namespace
{

QString hex(int handle)
{
    return int2hexStr(handle);
}

} // namespace

std::unique_ptr<QVDoc2DXFExporter> QVDoc2DXFExporter::doc2DXFExporterWithQVDocument(QVDocument *document)
{
    return std::make_unique<QVDoc2DXFExporter>(document);
}

QVDoc2DXFExporter::QVDoc2DXFExporter(QVDocument *document) : _qvdocument(document)
{
    // May come back empty; createExportableDocument checks for that, but only where the level
    // cannot do without the palette.
    _acadColors = QVDXF2DocumentImporter::autocadColorArrayFromFile();
    const UserDefaults &defaults = UserDefaults::standard();
    // Printed after "AC" in $ACADVER, so a stored 1015 gives AC1015.
    _dxfFormat = defaults.integerForKey(VersionPreference);
    // The old level has no attributes, whatever the preferences say.
    _includeAttributes = !isOldLevel() && defaults.boolForKey(IncludesAttributesPreference);
    _showAttributes = !isOldLevel() && defaults.boolForKey(ShowAttributesPreference);
    // The preference is inverted here. When it is off, positions are converted relative to the
    // plot's origin; when it is on, page positions are written and the UCS and VPORT entries carry
    // the origin instead.
    _useDocOrigin = !defaults.boolForKey(QVBeam::ExportDocumentCoordinatesPreference);
    setHeader(std::make_unique<QVDXFHeaderEntries>(QStringLiteral("HEADER")));
    setTables(std::make_unique<QVDXFTables>(QStringLiteral("TABLES")));
    setBlocks(std::make_unique<QVDXFBlocks>(QStringLiteral("BLOCKS")));
    setEntities(std::make_unique<QVDXFEntities>(QStringLiteral("ENTITIES")));
    setDXFObjects(std::make_unique<QVDXFObjects>(QStringLiteral("OBJECTS")));
    dxfobjects()->setCurrentGroup(nullptr);
    _beamLayerCreated = false;
}

QVDoc2DXFExporter::~QVDoc2DXFExporter() = default;

// Runs the steps at most once per exporter. _built is empty until the first run and then holds its
// result, so a later call returns the same answer, a failure included, without touching the
// sections. A missing document returns false before anything is recorded.
bool QVDoc2DXFExporter::createExportableDocument()
{
    if (!_qvdocument)
        return false;
    // A second run would append everything again and go on counting handles.
    if (_built)
        return *_built;
    // The old level has only palette numbers: without the palette every colour would be 0,
    // which reads as "by block", and the file would lose its colours without a word.
    if (isOldLevel() && _acadColors.empty()) {
        ZQStatusReporter::reportStatus(ExceptionMessage, quint64(1));
        _built = false;
        return false;
    }
    // Lives until the function returns, so that whatever the steps do to the document leaves
    // nothing on its undo stack.
    const DisabledUndoRegistration quiet(_qvdocument->undoManager());
    using Step = std::pair<const char *, std::function<bool()>>;
    // The order carries dependencies. addDXFObjects must come before anything that calls
    // addAcDbVariable, which needs the variable dictionary, and finishHeaderVariables must stay
    // last because its seed has to lie above the handles drawn by the other steps. The names serve
    // only the progress lines.
    const std::array<Step, 13> steps = {{
        {"beginHeaderVariables", [this] { return beginHeaderVariables(); }},
        {"addDXFObjects", [this] { return addDXFObjects(); }},
        {"addAPPIDToTables", [this] { return addAPPIDToTables(); }},
        {"addBlocks", [this] { return addBlocks(); }},
        {"addDIMSTYLEToTables", [this] { return addDIMSTYLEToTables(); }},
        {"addLineTypesToTables", [this] { return addLineTypesToTables(); }},
        {"addLayersToTables", [this] { return addLayersToTables(); }},
        {"addSTYLEToTables", [this] { return addSTYLEToTables(); }},
        {"addUCSToTables", [this] { return addUCSToTables(); }},
        {"addVIEWToTables", [this] { return addVIEWToTables(); }},
        {"addVPORTToTables", [this] { return addVPORTToTables(); }},
        {"addObjectsToEntities", [this] { return addObjectsToEntities(); }},
        {"finishHeaderVariables", [this] { return finishHeaderVariables(); }},
    }};
    // Success is assumed here and withdrawn by the first step that fails.
    _built = true;
    for (const auto &[name, step] : steps) {
        bool done = false;
        try {
            done = step();
        } catch (const std::exception &) {
            // A standard exception counts the same as a step returning false, so both take the one
            // failure path below.
            done = false;
        }
        if (!done) {
            // What the finished steps built is kept and still prints.
            ZQStatusReporter::reportStatus(ExceptionMessage, quint64(1));
            _built = false;
            break;
        }
        // Reached only after a step has succeeded, so the last name printed is the last step that
        // finished.
        printHandleProgress(QStringLiteral("--") + QLatin1String(name));
    }
    return *_built;
}

// Prints in the order DXF files use, which is not the order of building: OBJECTS is filled by the
// second step but comes out last, just before the EOF pair. It changes nothing, so it can be
// called again, and it also works on a partly built document.
QString QVDoc2DXFExporter::dxfString() const
{
    QString text;
    header()->appendDXFStringToMutableString(text);
    tables()->appendDXFStringToMutableString(text);
    blocks()->appendDXFStringToMutableString(text);
    entities()->appendDXFStringToMutableString(text);
    dxfobjects()->appendDXFStringToMutableString(text);
    text += QStringLiteral("0\nEOF\n");
    return text;
}

// Null when there is no document. The helpers below each have a fallback for that: lengths stay in
// points, the origin is zero and the units are not metric.
const QVDocumentWorldSpace *QVDoc2DXFExporter::worldSpace() const
{
    return _qvdocument ? _qvdocument->world() : nullptr;
}

// True only while attributes are shown, which the constructor rules out at the old level. Keys
// must match exactly, case included: "num" is replaced, "Num" is not.
bool QVDoc2DXFExporter::shouldReplaceFieldForKey(const QString &key) const
{
    static const QSet<QString> replaced = {
        QStringLiteral("num"),  QStringLiteral("color"), QStringLiteral("chan"), QStringLiteral("dim"),
        QStringLiteral("gobo"), QStringLiteral("use"),   QStringLiteral("grp"),  QStringLiteral("hang")};
    return _showAttributes && replaced.contains(key);
}

bool QVDoc2DXFExporter::usesMetricSystem() const
{
    const QVDocumentWorldSpace *world = worldSpace();
    return world && world->usesMetricSystem();
}

// Reserves two consecutive handles and returns the lower one; the caller owns that and the next.
// With the counter at 7 it returns 8 and leaves the counter at 9, so the following handle cannot
// collide with either.
int QVDoc2DXFExporter::nextTwoHandles()
{
    const int first = _chandle + 1;
    _chandle += 2;
    return first;
}

// ---- Coordinates ----

double QVDoc2DXFExporter::dxfDistanceFrom(double points) const
{
    // Scales a length without shifting it, so it suits sizes and dash lengths; positions go
    // through dxfXFrom and dxfYFrom.
    const QVDocumentWorldSpace *world = worldSpace();
    return world ? world->scaleFloatWithFloat(points) : points;
}

// Shifts first and scales second: floatFromX works on page points, so it must see the value before
// dxfDistanceFrom converts it.
double QVDoc2DXFExporter::dxfXFrom(double x) const
{
    const QVDocumentWorldSpace *world = worldSpace();
    return dxfDistanceFrom(_useDocOrigin && world ? world->floatFromX(x) : x);
}

// Same order as for x, but through floatFromY. Both axes must use the same _useDocOrigin choice,
// or the drawing would be displaced along one of them.
double QVDoc2DXFExporter::dxfYFrom(double y) const
{
    const QVDocumentWorldSpace *world = worldSpace();
    return dxfDistanceFrom(_useDocOrigin && world ? world->floatFromY(y) : y);
}

// In page points, not yet scaled; callers that write it pass each coordinate through
// dxfDistanceFrom.
QPointF QVDoc2DXFExporter::docOrigin() const
{
    const QVDocumentWorldSpace *world = worldSpace();
    return world ? world->origin() : QPointF();
}

QSizeF QVDoc2DXFExporter::docSize() const
{
    // Without a world this is Qt's default QSizeF, whose width and height are -1 rather than 0.
    const QVDocumentWorldSpace *world = worldSpace();
    return world ? world->documentSize() : QSizeF();
}

// ---- Names ----

QString QVDoc2DXFExporter::acadSafeName(const QString &name)
{
    // Works on single UTF-16 units. Control characters vanish, most punctuation becomes "-", and
    // spaces, brackets and everything from code 123 up become "_", while digits, capitals and ":"
    // stay. For example "Truss #1 (é)" becomes "TRUSS_-1_-_-".
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 32)
            continue;
        // The last range takes in all non-ASCII text, so accented letters become "_" and a
        // character stored as a surrogate pair becomes two.
        if (u == 32 || (u >= 91 && u <= 96) || u >= 123)
            safe += u'_';
        else if ((u >= 33 && u <= 47) || (u >= 59 && u <= 64))
            safe += u'-';
        else if (u >= 97 && u <= 122)
            safe += QChar(u - 32);
        else
            safe += c;
    }
    return safe;
}

QString QVDoc2DXFExporter::acLayerNameForLayerNamed(const QString &name) const
{
    // Spaces and accented letters survive here, unlike in the safe name. "Front | Back" becomes
    // "FRONT _ BACK" and "A/B" becomes "A-B". Taking the first character of the safe name cannot
    // fail, because none of the listed characters is a control character that acadSafeName would
    // drop.
    if (isNewLevel()) {
        // Names keep their characters at this level, but not those DXF refuses in names: they
        // become what the safe name makes of them (":", kept there, becomes "-").
        QString upper = name.toUpper();
        for (QChar &c : upper) {
            if (QStringView(u"<>/\\\":;?*|=`").contains(c))
                c = c == u':' ? QChar(u'-') : acadSafeName(QString(c)).at(0);
        }
        return upper;
    }
    const QString safe = acadSafeName(name);
    // A name of 31 characters is kept whole, while one of 32 or more is cut to 30.
    return safe.size() >= 32 ? safe.left(30) : safe;
}

QString QVDoc2DXFExporter::acLayerNameForLayer(const QVLayer &layer)
{
    // Keyed by the layer's address, so each layer keeps the name it got on the first request,
    // whichever step asks first. The layers must therefore stay alive while the exporter is in
    // use.
    if (const auto found = _layerNames.constFind(&layer); found != _layerNames.constEnd())
        return *found;
    // Claims the name of the built-in layer before any plot layer can take it; a plot layer with
    // that name gets a number instead.
    if (_takenLayerNames.isEmpty())
        _takenLayerNames.insert(LayerZero);
    // Different layers can share a base, since case and punctuation are lost on the way: "Truss"
    // and "TRUSS" both give TRUSS, and the second one asked for becomes TRUSS_2.
    const QString base = acLayerNameForLayerNamed(layer.name());
    QString name = base;
    // DXF readers refuse two entries of one name; a number tells them apart.
    for (int n = 2; _takenLayerNames.contains(name.toCaseFolded()); ++n) {
        const QString suffix = QStringLiteral("_%1").arg(n);
        // Below the new level the base gives way so that base and suffix together stay within 31
        // characters: "_2" leaves room for 29 of them, "_10" for 28. The suffix is never cut, as
        // it is what makes the name unique.
        name = (isNewLevel() ? base : base.left(31 - suffix.size())) + suffix;
    }
    // Stored case-folded to match the lookup in the loop, so names that differ only in case count
    // as taken.
    _takenLayerNames.insert(name.toCaseFolded());
    _layerNames.insert(&layer, name);
    return name;
}

// Swaps 1 and 2, which the two sides number the other way round; any other value passes through
// unchanged.
qint64 QVDoc2DXFExporter::acadAlignment(qint64 alignment)
{
    if (alignment == 2)
        return 1;
    if (alignment == 1)
        return 2;
    return alignment;
}

// The names returned must exist in the table that addLineTypesToTables writes, with the same
// spelling. An unknown style falls back to SOLID.
QString QVDoc2DXFExporter::ltypeWithLineStyle(qint64 lineStyle)
{
    switch (lineStyle) {
    case 1:
        return QStringLiteral("DASHED");
    case 10:
        return QStringLiteral("CENTER");
    case 11:
        return QStringLiteral("HIDDEN");
    case 12:
        return QStringLiteral("DOT");
    case 13:
        return QStringLiteral("PHANTOM");
    default:
        return QStringLiteral("SOLID");
    }
}

// ---- HEADER and OBJECTS ----

bool QVDoc2DXFExporter::beginHeaderVariables()
{
    // In the header a code 9 pair names a variable and the pair after it holds the value, so the
    // two calls for a variable must stay together.
    QVDXFHeaderEntries &entries = *header();
    entries.addObjectWithCode(9, QStringLiteral("$ACADVER"));
    entries.addObjectWithCode(1, QStringLiteral("AC%1").arg(_dxfFormat));
    if (isNewLevel()) {
        const bool metric = usesMetricSystem();
        entries.addObjectWithCode(9, QStringLiteral("$EXTNAMES"));
        entries.addObjectWithCode(290, QStringLiteral("1"));
        entries.addObjectWithCode(9, QStringLiteral("$INSUNITS"));
        entries.addObjectWithCode(70, QString::number(insUnits()));
        entries.addObjectWithCode(9, QStringLiteral("$MEASUREMENT"));
        entries.addObjectWithCode(70, metric ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return true;
}

// The unit a drawing unit is (see dxfDistanceFrom): inches and centimetres are paper units, the
// scale units one foot or metre of the stage. Declaring feet or metres for the paper units would
// have every reader draw them 12 or 100 times too large.
int QVDoc2DXFExporter::insUnits() const
{
    // Any other ruler unit, including the empty string used when there is no world, falls through
    // to metres or feet.
    const QVDocumentWorldSpace *world = worldSpace();
    const QString units = world ? world->rulerUnits() : QString();
    if (units == QVDocumentWorldSpace::kInches)
        return InchesUnits;
    if (units == QVDocumentWorldSpace::kCentimeters)
        return CentimetersUnits;
    return usesMetricSystem() ? MetersUnits : FeetUnits;
}

bool QVDoc2DXFExporter::finishHeaderVariables()
{
    // The seed tells a reader where it may continue numbering, so it must exceed every handle in
    // the file. Drawing it from the same counter after all other steps ensures that.
    header()->addObjectWithCode(9, QStringLiteral("$HANDSEED"));
    header()->addObjectWithCode(5, hex(nextHandle()));
    return true;
}

bool QVDoc2DXFExporter::addDXFObjects()
{
    QVDXFObjects &objects = *dxfobjects();
    // All three handles are drawn before any dictionary is made, because the main one lists its
    // children by handle and the children point back to it.
    _mainDictHandle = nextHandle();
    const int groupHandle = nextHandle(), variableHandle = nextHandle();
    // Writes the back link to the main dictionary twice, once as a reactor between the 102 braces
    // and once as the owner. The first 330 must stay inside the braces to be read as a reactor.
    const auto owned = [this](QVDXFObject &dictionary) {
        if (isOldLevel())
            return;
        dictionary.addObjectWithCode(102, QStringLiteral("{ACAD_REACTORS"));
        dictionary.addObjectWithCode(330, hex(_mainDictHandle));
        dictionary.addObjectWithCode(102, QStringLiteral("}"));
        dictionary.addObjectWithCode(330, hex(_mainDictHandle));
    };

    auto main = std::make_unique<QVDXFObject>(QStringLiteral("DICTIONARY"), _mainDictHandle);
    addSubclass(*main, QStringLiteral("AcDbDictionary"));
    main->addObjectWithCode(280, QStringLiteral("0"));
    main->addObjectWithCode(281, QStringLiteral("1"));
    // Each entry is a code 3 name followed by a code 350 handle; the handles must be the ones
    // given to the dictionaries made below.
    main->addObjectWithCode(3, QStringLiteral("ACAD_GROUP"));
    main->addObjectWithCode(350, hex(groupHandle));
    main->addObjectWithCode(3, QStringLiteral("AcDbVariableDictionary"));
    main->addObjectWithCode(350, hex(variableHandle));
    objects.addDictionary(std::move(main));

    auto groups = std::make_unique<QVDXFObject>(QStringLiteral("DICTIONARY"), groupHandle);
    owned(*groups);
    addSubclass(*groups, QStringLiteral("AcDbDictionary"));
    groups->addObjectWithCode(280, QStringLiteral("1"));
    groups->addObjectWithCode(281, QStringLiteral("1"));
    // The section takes ownership and hands back the pointer, which is kept so that entries can be
    // added later.
    objects.setGroupDictionary(objects.addDictionary(std::move(groups)));

    auto variables = std::make_unique<QVDXFObject>(QStringLiteral("DICTIONARY"), variableHandle);
    owned(*variables);
    addSubclass(*variables, QStringLiteral("AcDbDictionary"));
    variables->addObjectWithCode(281, QStringLiteral("1"));
    objects.setVariableDictionary(objects.addDictionary(std::move(variables)));
    return true;
}

// Adds a variable in two linked places: a name and handle in the variable dictionary, and a
// DICTIONARYVAR object with that same handle holding the value. Before addDXFObjects has run there
// is no dictionary, and the call returns without using up a handle.
void QVDoc2DXFExporter::addAcDbVariable(const QString &name, const QString &value)
{
    QVDXFObjects &objects = *dxfobjects();
    QVDXFObject *dictionary = objects.variableDictionary();
    if (!dictionary)
        return;
    const int handle = nextHandle();
    dictionary->addObjectWithCode(3, name);
    dictionary->addObjectWithCode(350, hex(handle));
    auto variable = std::make_unique<QVDXFObject>(QStringLiteral("DICTIONARYVAR"), handle);
    if (!isOldLevel()) {
        variable->addObjectWithCode(102, QStringLiteral("{ACAD_REACTORS"));
        variable->addObjectWithCode(330, dictionary->handleHexString());
        variable->addObjectWithCode(102, QStringLiteral("}"));
        variable->addObjectWithCode(330, dictionary->handleHexString());
    }
    addSubclass(*variable, QStringLiteral("DictionaryVariables"));
    variable->addObjectWithCode(280, QStringLiteral("0"));
    variable->addObjectWithCode(1, value);
    objects.addXRecord(std::move(variable));
}

// ---- TABLES ----

void QVDoc2DXFExporter::addSubclass(QVDXFSection &record, const QString &marker) const
{
    // Subclass markers came with the middle level: readers of the old one refuse them.
    if (!isOldLevel())
        record.addObjectWithCode(100, marker);
}

QVDXFTable *QVDoc2DXFExporter::addTable(const QString &name, int handle)
{
    if (!isOldLevel())
        return tables()->addTable(QVDXFTable::tableWithName(name, handle));
    // The old level gets its table built directly, with a 70 pair that carries no value at this
    // point. Either way the tables section owns the table and the returned pointer is only
    // borrowed.
    auto table = std::make_unique<QVDXFTable>(name, handle);
    table->addDXFPairObjectWithCode(70, std::nullopt);
    return tables()->addTable(std::move(table));
}

QVDXFTableEntry *QVDoc2DXFExporter::addEntry(QVDXFTable &table, const QString &name, int owner)
{
    auto entry = std::make_unique<QVDXFTableEntry>(name, nextHandle(), owner);
    // Taken before the move, which leaves the unique_ptr empty. The table owns the entry, and the
    // caller goes on filling it through this pointer.
    QVDXFTableEntry *added = entry.get();
    table.addEntry(std::move(entry));
    return added;
}

bool QVDoc2DXFExporter::addAPPIDToTables()
{
    _appidtab = addTable(QStringLiteral("APPID"), nextHandle());
    QVDXFTableEntry *acad = addEntry(*_appidtab, QStringLiteral("ACAD"));
    addSubclass(*acad, QStringLiteral("AcDbSymbolTableRecord"));
    addSubclass(*acad, QStringLiteral("AcDbRegAppTableRecord"));
    acad->addObjectWithCode(2, QStringLiteral("ACAD"));
    acad->addObjectWithCode(70, 0);
    return true;
}

bool QVDoc2DXFExporter::addDIMSTYLEToTables()
{
    // Holds no entries; only the table itself is written, with one extra marker at the new level.
    QVDXFTable *table = addTable(QStringLiteral("DIMSTYLE"), nextHandle());
    if (isNewLevel())
        table->addDXFPairObjectWithCode(100, QStringLiteral("AcDbDimStyleTable"));
    return true;
}

bool QVDoc2DXFExporter::addSTYLEToTables()
{
    // Also a table without entries, but it still draws a handle like the others.
    addTable(QStringLiteral("STYLE"), nextHandle());
    return true;
}

void QVDoc2DXFExporter::addComplexLineTypeToTableEntry(QVDXFTableEntry &entry) const
{
    // Belongs to the 49 pair written just before it, so it is called once per dash element rather
    // than once per line type.
    if (!isOldLevel())
        entry.addObjectWithCode(74, 0);
}

bool QVDoc2DXFExporter::addLineTypesToTables()
{
    // Positive elements are dashes and negative ones gaps. The names must agree with those
    // ltypeWithLineStyle returns.
    QVDXFTable *table = addTable(QStringLiteral("LTYPE"), nextHandle());
    const auto d = [this](double points) { return dxfDistanceFrom(points); };
    struct LineType {
        const char *name;
        const char *description;
        std::vector<double> elements;
    };
    // Dashes and gaps in points, so that the patterns keep their printed size at the plot's
    // scale; the first three are written as they are.
    const std::vector<LineType> types = {
        {"ByLayer", "ByLayer", {1.0}},
        {"ByBlock", "ByBlock", {1.0}},
        {"SOLID", "Solid Line", {1.0}},
        {"DASHED", "Dashed Line", {d(9), -d(9)}},
        {"HIDDEN", "Hidden", {d(4), -d(5)}},
        {"DOT", "Dotted", {d(1), -d(5)}},
        {"PHANTOM", "Phantom Line", {d(24), -d(9), d(6), -d(9), d(6), -d(9)}},
        {"CENTER", "Center Line", {d(6), -d(9), d(12), -d(9)}},
    };
    for (const LineType &type : types) {
        QVDXFTableEntry *entry = addEntry(*table, QString::fromLatin1(type.name));
        addSubclass(*entry, QStringLiteral("AcDbSymbolTableRecord"));
        addSubclass(*entry, QStringLiteral("AcDbLinetypeTableRecord"));
        entry->addObjectWithCode(2, QString::fromLatin1(type.name));
        entry->addObjectWithCode(3, QString::fromLatin1(type.description));
        entry->addObjectWithCode(70, 0);
        entry->addObjectWithCode(72, 65);
        entry->addObjectWithCode(73, int(type.elements.size()));
        // The pattern length counts gaps as well, hence the absolute values: at a scale of 1,
        // CENTER is 6 + 9 + 12 + 9 = 36, where a plain sum would give 0.
        double length = 0;
        for (const double element : type.elements)
            length += std::abs(element);
        entry->addObjectWithCode(40, length);
        for (const double element : type.elements) {
            entry->addObjectWithCode(49, element);
            addComplexLineTypeToTableEntry(*entry);
        }
    }
    return true;
}

bool QVDoc2DXFExporter::addLayersToTables()
{
    // Drawn before the table is made and kept, since the table and every entry in it refer to this
    // handle.
    _layerTableHandle = nextHandle();
    _layertab = addTable(QStringLiteral("LAYER"), _layerTableHandle);
    // The colour and plot flag come in as text. The plot flag is written only above the old level,
    // so there the last argument has no effect.
    const auto addLayer = [this](const QString &name, const QString &color, const QString &plotted) {
        QVDXFTableEntry *entry = addEntry(*_layertab, name, _layerTableHandle);
        if (!isOldLevel())
            entry->addObjectWithCode(330, hex(_layerTableHandle));
        addSubclass(*entry, QStringLiteral("AcDbSymbolTableRecord"));
        addSubclass(*entry, QStringLiteral("AcDbLayerTableRecord"));
        entry->addObjectWithCode(2, name);
        entry->addObjectWithCode(70, 0);
        entry->addObjectWithCode(62, color);
        entry->addObjectWithCode(6, QStringLiteral("SOLID"));
        if (!isOldLevel()) {
            entry->addObjectWithCode(290, plotted);
            entry->addObjectWithCode(390, QStringLiteral("0"));
        }
    };
    // Comes first and is written even when the plot has no layers or no layer manager. It differs
    // from the plot's layers in colour and in being marked as not plotted.
    addLayer(LayerZero, isOldLevel() ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("0"));
    if (const auto &manager = _qvdocument->layerManager()) {
        // Empty slots are skipped. The name comes from acLayerNameForLayer, so anything else that
        // asks for this layer's name gets the spelling listed here.
        for (const auto &layer : manager->layers())
            if (layer)
                addLayer(acLayerNameForLayer(*layer), QStringLiteral("7"), QStringLiteral("1"));
    }
    return true;
}

bool QVDoc2DXFExporter::addUCSToTables()
{
    QVDXFTable *table = addTable(QStringLiteral("UCS"), nextHandle());
    QVDXFTableEntry *entry = addEntry(*table, QStringLiteral("QV_PLOT_COORDINATES"));
    // In page coordinates the user system marks the plot's origin.
    const QPointF origin = _useDocOrigin
                               ? QPointF()
                               : QPointF(dxfDistanceFrom(docOrigin().x()), dxfDistanceFrom(docOrigin().y()));
    addSubclass(*entry, QStringLiteral("AcDbSymbolTableRecord"));
    addSubclass(*entry, QStringLiteral("AcDbUCSTableRecord"));
    entry->addObjectWithCode(2, QStringLiteral("QV_PLOT_COORDINATES"));
    entry->addObjectWithCode(70, 0);
    // Codes 10 to 30 are the origin, 11 to 31 the x axis and 12 to 32 the y axis, so the axes stay
    // (1, 0, 0) and (0, 1, 0) and only the origin varies. It is zero when positions are already
    // relative to the plot's origin.
    entry->addObjectWithCode(10, origin.x());
    entry->addObjectWithCode(20, origin.y());
    entry->addObjectWithCode(30, 0);
    entry->addObjectWithCode(11, 1);
    entry->addObjectWithCode(21, 0);
    entry->addObjectWithCode(31, 0);
    entry->addObjectWithCode(12, 0);
    entry->addObjectWithCode(22, 1);
    entry->addObjectWithCode(32, 0);
    return true;
}

bool QVDoc2DXFExporter::addVIEWToTables()
{
    QVDXFTable *table = addTable(QStringLiteral("VIEW"), nextHandle());
    QVDXFTableEntry *entry = addEntry(*table, QStringLiteral("View_0"));
    // The view covers the whole document: 40 and 41 take its height and width, and 10 and 20 the
    // middle. At a scale of 1, an 800 by 600 point document gives height 600, width 800 and centre
    // (400, 300).
    const double w = dxfDistanceFrom(docSize().width()), h = dxfDistanceFrom(docSize().height());
    addSubclass(*entry, QStringLiteral("AcDbSymbolTableRecord"));
    addSubclass(*entry, QStringLiteral("AcDbViewTableRecord"));
    entry->addObjectWithCode(2, QStringLiteral("View_0"));
    entry->addObjectWithCode(70, 0);
    const std::pair<int, double> reals[] = {{40, h},    {10, w / 2}, {20, h / 2}, {41, w},   {11, 0.0},
                                            {21, 0.0},  {31, 1.0},   {12, 0.0},   {22, 0.0}, {32, 0.0},
                                            {42, 30.0}, {43, 0.0},   {44, 0.0},   {50, 0.0}};
    // Pairs are written in array order, here and in addVPORTToTables, so reordering an array
    // reorders the file.
    for (const auto &[code, value] : reals)
        entry->addObjectWithCode(code, value);
    entry->addObjectWithCode(71, 0);
    if (!isOldLevel()) {
        entry->addObjectWithCode(281, 0);
        entry->addObjectWithCode(72, 0);
    }
    return true;
}

bool QVDoc2DXFExporter::addVPORTToTables()
{
    // Kept in a variable because the table, its entry and the entry's 330 owner link all need the
    // same value.
    const int handle = nextHandle();
    QVDXFTable *table = addTable(QStringLiteral("VPORT"), handle);
    QVDXFTableEntry *entry = addEntry(*table, QStringLiteral("*ACTIVE"), handle);
    const QPointF o = _useDocOrigin
                          ? QPointF()
                          : QPointF(dxfDistanceFrom(docOrigin().x()), dxfDistanceFrom(docOrigin().y()));
    if (!isOldLevel())
        entry->addObjectWithCode(330, hex(handle));
    addSubclass(*entry, QStringLiteral("AcDbSymbolTableRecord"));
    addSubclass(*entry, QStringLiteral("AcDbViewportTableRecord"));
    entry->addObjectWithCode(2, QStringLiteral("*ACTIVE"));
    entry->addObjectWithCode(70, 0);
    // The view centre (12, 22) and the snap base (13, 23) follow the plot's origin, as the origin
    // of the UCS entry does; the direction (16, 26, 36) looks straight down on the plan. The other
    // values are fixed.
    const std::pair<int, double> reals[] = {{10, 0.0},   {20, 0.0},   {11, 1.0},   {21, 1.0},  {12, o.x()},
                                            {22, o.y()}, {13, o.x()}, {23, o.y()}, {14, 0.5},  {24, 0.5},
                                            {15, 0.5},   {25, 0.5},   {16, 0.0},   {26, 0.0},  {36, 1.0},
                                            {17, 0.0},   {27, 0.0},   {37, 0.0},   {40, 50.0}, {41, 1.5},
                                            {42, 30.0},  {43, 0.0},   {44, 0.0},   {50, 0.0},  {51, 0.0}};
    for (const auto &[code, value] : reals)
        entry->addObjectWithCode(code, value);
    entry->addObjectWithCode(71, 0);
    entry->addObjectWithCode(72, 200);
    // Tied to the new level here, whereas the VIEW entry writes its 281 from the middle level on.
    if (isNewLevel())
        entry->addObjectWithCode(281, 0);
    const std::pair<int, int> flags[] = {{73, 1}, {74, 1}, {75, 0}, {76, 0}, {77, 1}, {78, 0}};
    for (const auto &[code, value] : flags)
        entry->addObjectWithCode(code, value);
    if (!isOldLevel()) {
        entry->addObjectWithCode(292, 0);
        entry->addObjectWithCode(141, 0.0);
        entry->addObjectWithCode(142, 0.0);
    }
    return true;
}
