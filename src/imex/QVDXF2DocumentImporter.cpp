#include "imex/QVDXF2DocumentImporter.h"

#include "document/QVDocument.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQCountMessage.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQSystemLog.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "platform/UndoGuards.h"
#include "shapes/QVGroup.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeContainer.h"
#include "shapes/QVToolDefaults.h"
#include "text/QVTextfield.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace
{

QObject *sheetWindowOf(const QVDocument &document)
{
    return document.windowSide() ? document.windowSide()->sheetWindow() : nullptr;
}

} // namespace

void QVDXF2DocumentImporter::importDXFToQVDocument(QVDocument &document)
{
    QVDXF2DocumentImporter importer;
    importer.importDXFWithDelegate(document, sheetWindowOf(document));
}

void QVDXF2DocumentImporter::importDXFFile(const QString &path, QVDocument &document)
{
    QVDXF2DocumentImporter importer;
    importer.importDXFFile(path, document, sheetWindowOf(document));
}

namespace
{

// The text for the count: the first for 1, the second for 0 and 2 or more; %1 is the count.
QString counted(qint64 count, const char *one, const char *many)
{
    return ZQCountMessage(QString::fromLatin1(one), QString::fromLatin1(many)).arg(count);
}

} // namespace

QString QVDXF2DocumentImporter::tooSmallMessage(qint64 count)
{
    return counted(count, "%1 entity smaller than the minimum size was left out",
                   "%1 entities smaller than the minimum size were left out");
}

QString QVDXF2DocumentImporter::notReadMessage(qint64 count, int maximumRecords)
{
    return counted(count, "%1 entity was not read: ", "%1 entities were not read: ") +
           counted(maximumRecords, "a drawing is read up to %1 record.",
                   "a drawing is read up to %1 records.");
}

QString QVDXF2DocumentImporter::blockEntityCapMessage(int cap)
{
    return counted(cap, "Blocks gave more than %1 entity--the blocks after that were not imported",
                   "Blocks gave more than %1 entities--the blocks after that were not imported");
}

QString QVDXF2DocumentImporter::completionMessage(int entities, int notImported, int tooSmall, qint64 notRead,
                                                  int maximumRecords)
{
    QString message;
    if (notImported == 0 && tooSmall == 0) {
        message = counted(entities, "%1 entity imported.", "%1 entities imported.");
    } else {
        // In the number of the whole: "0 of 1 entity", "1 of 2 entities".
        message = QString::number(entities - notImported - tooSmall) + QStringLiteral(" of ") +
                  counted(entities, "%1 entity imported.", "%1 entities imported.");
        // Left out as the user chose: said as such, not as a failure.
        if (tooSmall > 0)
            message += u'\n' + tooSmallMessage(tooSmall) + u'.';
    }
    if (notRead > 0)
        message += u'\n' + notReadMessage(notRead, maximumRecords);
    if (notImported > 0)
        message += QStringLiteral("\n(see messages for details)");
    return message;
}

void QVDXF2DocumentImporter::importToDelegate()
{
    QVDocument *document = delegate();
    if (!document)
        return;
    if (!initColorTable()) {
        // Said rather than ending without a word.
        Alert alert;
        alert.messageText = Strings::localized(QStringLiteral("DXF Import Failed"));
        alert.informativeText = Strings::localized(
            QStringLiteral("The colour table of DXF drawings could not be read. Nothing was imported."));
        alert.buttons = {Strings::localized(QStringLiteral("OK"))};
        setClosingAlert(alert);
        return;
    }
    _entcount = 0;
    _unsupported = 0;
    _incomplete = 0;
    _tooSmall = 0;
    _droppedForSize = false;
    _entityShapes = {};
    _told.clear();
    _toldIndex.clear();
    _layers.clear();
    _waitingLayers.clear();
    _ownLayers.clear();
    _layersByName.clear();
    _blocksInUse.clear();
    _blockEntities = 0;
    _blockCapSaid = false;
    _blocksByName.reset();
    _tracked.reset();
    _headerExtents.reset();
    std::optional<QString> stopped;
    {
        UndoManager *undo = document->undoManager();
        std::optional<UndoGroup> group;
        std::optional<DisabledUndoRegistration> quiet;
        if (importIsUndoable())
            group.emplace(undo);
        else
            quiet.emplace(undo);

        // The drawing lands where the origin is now; the page follows once it has landed.
        const double s = double(importScale()) / 100.0;
        const QVDocumentWorldSpace *world = document->world();
        const QPointF origin = world ? world->origin() : QPointF();
        const auto parsed = [world](float value) {
            return world ? world->floatFromRulerObject(double(value)) : double(value);
        };
        const CG3df translate{origin.x() + parsed(translateX()), origin.y() + parsed(translateY()),
                              parsed(translateZ())};
        // A step that throws (out of memory) stops the conversion; what was added stays, on a
        // page grown to hold it, one undo step, and the user is told.
        const auto attempt = [&stopped](const std::function<void()> &step) {
            try {
                step();
            } catch (const std::exception &error) {
                if (!stopped)
                    stopped = stopReason(error);
            }
        };
        attempt([&] {
            setExtentsWithScale(s, translate);
            if (entities())
                importEntities(*entities(), translate, CG3df{s, s, s}, 0, nullptr);
        });
        attempt([this] { checkExtents(); });
        if (importIsUndoable() && undo)
            undo->setActionName(Strings::localized(QStringLiteral("Import DXF")));
    }
    // The layers whose entities made nothing never joined the document: they were not made.
    std::erase_if(_layers, [this](const std::shared_ptr<QVLayer> &layer) {
        return _waitingLayers.contains(layer.get());
    });
    _waitingLayers.clear();
    _ownLayers.clear();
    _layersByName.clear();
    if (_tracked)
        document->documentChange();
    if (stopped) {
        zqSystemLog(counted(_entcount, "DXF import stopped after %1 entity: ",
                            "DXF import stopped after %1 entities: ") +
                    *stopped);
        conversionStopped(*stopped);
        return;
    }
    closeWithCounts(CompleteTitle, QString(), AlertStyle::Informational);
}

void QVDXF2DocumentImporter::conversionStopped(const QString &reason)
{
    // The messages gathered so far are told as at the end of any import.
    closeWithCounts(Strings::localized(StoppedTitle), Strings::localized(StoppedMessage).arg(reason) + u'\n',
                    AlertStyle::Warning);
}

void QVDXF2DocumentImporter::closeWithCounts(const QString &title, const QString &lead, AlertStyle style)
{
    reportTold();
    if (_tooSmall > 0)
        ZQStatusReporter::reportStatus(tooSmallMessage(_tooSmall), MessageLevel);
    Alert alert;
    alert.messageText = title;
    alert.informativeText = lead + completionMessage(_entcount, _unsupported + _incomplete, _tooSmall,
                                                     leftOutEntities(), maximumRecords());
    alert.buttons = {Strings::localized(QStringLiteral("OK"))};
    alert.style = style;
    setClosingAlert(alert);
}

// ---- Lengths and extents ----

double QVDXF2DocumentImporter::unitFactor(int units, const QString &rulerUnits)
{
    struct Row {
        double feet, meters, other;
    };
    static constexpr Row rows[] = {
        {1.5, 1.44, 72.0},       // inch
        {18.0, 17.28, 864.0},    // foot
        {1, 1, 1},               // none
        {0.0591, 0.0567, 2.835}, // millimetre
        {0.591, 0.567, 28.35},   // centimetre
        {59.06, 56.7, 2835.0},   // metre
    };
    if (units < 0 || units > 5)
        return 1;
    const Row &row = rows[units];
    if (rulerUnits == QVDocumentWorldSpace::kScaleFeet)
        return row.feet;
    if (rulerUnits == QVDocumentWorldSpace::kScaleMeters)
        return row.meters;
    return row.other;
}

double QVDXF2DocumentImporter::convertDXFUnits(double length, const QVDocument &document, double scale) const
{
    const QVDocumentWorldSpace *world = document.world();
    return unitFactor(dxfUnits(), world ? world->rulerUnits() : QString()) * length * scale;
}

double QVDXF2DocumentImporter::convert(double length, double scale) const
{
    return delegate() ? convertDXFUnits(length, *delegate(), scale) : length * scale;
}

bool QVDXF2DocumentImporter::isFlipped() const
{
    return delegate() && delegate()->world() && delegate()->world()->flip();
}

double QVDXF2DocumentImporter::flipYifNeeded(double y) const
{
    return delegate() && delegate()->world() ? delegate()->world()->flipYifNeeded(y) : y;
}

std::optional<double> QVDXF2DocumentImporter::dxfNumber(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int QVDXF2DocumentImporter::dxfInteger(const std::optional<QString> &text)
{
    const std::optional<double> value = dxfNumber(text);
    return value && std::abs(*value) < 2.0e9 ? int(*value) : 0;
}

bool QVDXF2DocumentImporter::isSaneCoordinate(double value)
{
    return std::isfinite(value) && std::abs(value) <= MaximumCoordinate;
}

void QVDXF2DocumentImporter::setExtentsWithScale(double scale, const CG3df &translate)
{
    _headerExtents.reset();
    if (!header())
        return;
    const auto value = [this](const char *variable, int code) {
        return dxfNumber(header()->valueForVariable(QString::fromLatin1(variable), code));
    };
    const auto extmaxx = value("$EXTMAX", 10), extmaxy = value("$EXTMAX", 20);
    const auto extminx = value("$EXTMIN", 10), extminy = value("$EXTMIN", 20);
    if (!extmaxx || !extmaxy || !extminx || !extminy)
        return;
    // Empty drawings write huge sentinel extents, minimum above maximum: those are no size.
    const CG3df factors{scale, scale, scale};
    const auto min = mapPoint(*extminx, *extminy, translate, factors);
    const auto max = mapPoint(*extmaxx, *extmaxy, translate, factors);
    if (!min || !max || *extminx > *extmaxx || *extminy > *extmaxy)
        return;
    _headerExtents = QRectF(*min, *max).normalized();
}

void QVDXF2DocumentImporter::checkExtents()
{
    QVDocument *document = delegate();
    if (!document || !document->world() || !_tracked)
        return;
    const QVDocumentWorldSpace *world = document->world();
    const QSizeF page = world->documentSize();
    double left = 0, top = 0, right = page.width(), bottom = page.height();
    const auto include = [&](const QRectF &box) {
        left = std::min(left, box.left());
        top = std::min(top, box.top());
        right = std::max(right, box.right());
        bottom = std::max(bottom, box.bottom());
    };
    include(*_tracked);
    if (_headerExtents)
        include(*_headerExtents);
    // What lies left of or above the page moves the origin and everything with it.
    const QPointF shift(-left, -top);
    const QSizeF size(right - left, bottom - top);
    if (size == page && shift.isNull())
        return;
    document->setDocumentSizeWithSize(size, 1, QRectF(world->origin() + shift, QSizeF(0, 0)));
}

// ---- Colours ----

std::vector<Color> QVDXF2DocumentImporter::autocadColorArrayFromFile()
{
    std::vector<Color> colors;
    const QString path = QDir(Paths::resourcesFolder()).filePath(ColorTableResource);
    QFile file(path);
    // The palette is a few kilobytes; anything far larger is not it.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024)
        return colors;
    const QString text = QString::fromUtf8(file.readAll());
    for (const QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        const auto fields = line.trimmed().split(u',');
        if (fields.size() < 3)
            break;
        int rgb[3];
        bool ok = true;
        for (int i = 0; i < 3 && ok; ++i)
            rgb[i] = std::clamp(fields[i].trimmed().toInt(&ok), 0, 255);
        if (!ok)
            break;
        colors.push_back(Color::colorWithCalibratedRed(rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0));
    }
    return colors;
}

bool QVDXF2DocumentImporter::initColorTable()
{
    _autocadColors = autocadColorArrayFromFile();
    return true;
}

Color QVDXF2DocumentImporter::colorForIndex(int index) const
{
    if (index < 0 || std::size_t(index) >= _autocadColors.size())
        return Color::colorWithCalibratedRed(0, 0, 0);
    return _autocadColors[std::size_t(index)];
}

Color QVDXF2DocumentImporter::colorForEntity(const QVDXFSection &entity) const
{
    // DXF reads an entity without code 62 as BYLAYER; writers leave it out for that.
    const std::optional<QString> code62 = entity.valueForCode(62);
    int index = dxfInteger(code62);
    const std::optional<QString> layer = entity.valueForCode(8);
    if ((!code62 || code62->trimmed() == QLatin1String("BYLAYER") || index == 256) && layer) {
        const std::optional<QString> layerColor =
            tables() ? tables()->valueForTable(QStringLiteral("LAYER"), *layer, 62) : std::nullopt;
        index = dxfInteger(layerColor);
    }
    if (index == 7)
        return QVToolDefaults::strokeColorForType(5);
    return colorForIndex(index);
}

// ---- Layers ----

QVLayer *QVDXF2DocumentImporter::layerForName(const std::optional<QString> &name, QVDocument &document)
{
    if (!_layers.empty()) {
        if (!name)
            return _layers.front().get();
        if (QVLayer *layer = _layersByName.value(*name))
            return layer;
    }
    // The layer joins the document with its first shape (addShape), so that an entity that
    // makes nothing leaves no empty layer behind.
    auto layer = std::make_shared<QVLayer>();
    _layers.push_back(layer);
    _ownLayers.insert(layer.get());
    if (document.layerManager())
        _waitingLayers.insert(layer.get(), layer);
    if (name)
        layer->setName(*name);
    // The first name wins a name shared by two layers, as a search in order finds it.
    if (!_layersByName.contains(layer->name()))
        _layersByName.insert(layer->name(), layer.get());
    return layer.get();
}

QVShapeContainer *QVDXF2DocumentImporter::containerForEntity(const QVDXFSection &entity, QVDocument &document,
                                                             QVShapeContainer *container)
{
    if (container)
        return container;
    return layerForName(entity.valueForCode(8), document);
}

// ---- Adding shapes ----

bool QVDXF2DocumentImporter::keepsSize(const QRectF &bounds)
{
    const double m = minSize();
    const bool keeps = m == 0 || bounds.width() >= m || bounds.height() > m;
    _droppedForSize = !keeps;
    return keeps;
}

bool QVDXF2DocumentImporter::keepsDiameter(double diameter)
{
    const double m = minSize();
    const bool keeps = m == 0 || diameter >= m;
    _droppedForSize = !keeps;
    return keeps;
}

void QVDXF2DocumentImporter::tell(const QString &message)
{
    const auto found = _toldIndex.constFind(message);
    if (found != _toldIndex.constEnd()) {
        ++_told[*found].second;
        return;
    }
    _toldIndex.insert(message, _told.size());
    _told.emplace_back(message, 1);
}

void QVDXF2DocumentImporter::reportTold()
{
    for (const auto &[message, count] : _told)
        ZQStatusReporter::reportStatus(count == 1 ? message : RepeatedMessage.arg(message).arg(count),
                                       MessageLevel);
    _told.clear();
    _toldIndex.clear();
}

bool QVDXF2DocumentImporter::addShape(const std::shared_ptr<QVShape> &shape, QVShapeContainer *container)
{
    QRectF bounds;
    try {
        if (shape)
            bounds = shape->bounds();
    } catch (const std::exception &) {
        tell(PathBoundsErrorMessage);
        bounds = QRectF();
    }
    if (!shape || !container || !shape->isNotEmptyObject()) {
        tell(EmptyObjectErrorMessage);
        ++_entityShapes.refused;
        return false;
    }
    ++_entityShapes.added;
    if (const std::shared_ptr<QVLayer> layer = _waitingLayers.take(container);
        layer && delegate() && delegate()->layerManager())
        delegate()->layerManager()->addLayer(layer);
    // The shape is new: a block's group does not search its members for it.
    if (auto *group = dynamic_cast<QVGroup *>(container)) {
        group->appendNewObject(shape);
    } else {
        // A layer of this import leaves the document whole when the import is undone (its
        // addition is the step undone) and comes back whole with its shapes: a step of each
        // shape's own (its place, its container, every member of its groups) would only make
        // Undo cost seconds and gigabytes for a large drawing.
        const DisabledUndoRegistration quiet(
            _ownLayers.contains(container) && delegate() ? delegate()->undoManager() : nullptr);
        container->addObject(shape);
    }
    // A block's members lie about its base point until their group is placed: only what lands
    // on a layer counts.
    if (!_blocksInUse.empty())
        return true;
    // A text turned before it lay on the page takes its outline and draw point for the page; a
    // group did so for its members as the layer took it.
    if (isFlipped() && dynamic_cast<QVTextfield *>(shape.get()))
        shape->createPathForPage();
    _tracked = !_tracked ? bounds
                         : QRectF(QPointF(std::min(_tracked->left(), bounds.left()),
                                          std::min(_tracked->top(), bounds.top())),
                                  QPointF(std::max(_tracked->right(), bounds.right()),
                                          std::max(_tracked->bottom(), bounds.bottom())));
    return true;
}

// ---- MTEXT text ----

namespace
{

const QString FontCode = QStringLiteral("{\\f");

// The description of the first font code, between "{\f" and the next ";".
std::optional<QString> fontDescription(const QString &text)
{
    const qsizetype start = text.indexOf(FontCode);
    if (start < 0)
        return std::nullopt;
    const qsizetype from = start + FontCode.size();
    const qsizetype end = text.indexOf(u';', from);
    if (end < 0)
        return std::nullopt;
    return text.mid(from, end - from);
}

} // namespace

std::optional<QString> QVDXF2DocumentImporter::fontNameFromMTextString(const QString &text)
{
    const std::optional<QString> description = fontDescription(text);
    if (!description)
        return std::nullopt;
    const qsizetype bar = description->indexOf(u'|');
    if (bar < 0)
        return std::nullopt;
    return description->left(bar);
}

std::optional<QFont> QVDXF2DocumentImporter::fontFromMTextString(const QString &text)
{
    const std::optional<QString> name = fontNameFromMTextString(text);
    if (!name)
        return std::nullopt;
    const QString description = *fontDescription(text);
    double size = 0;
    const qsizetype p = description.indexOf(QLatin1String("|p"));
    if (p >= 0) {
        const QString rest = description.mid(p + 2);
        qsizetype digits = 0;
        while (digits < rest.size() && (rest[digits].isDigit() || rest[digits] == u'.'))
            ++digits;
        size = rest.left(digits).toDouble();
    }
    if (!(size > 0) || size > 1000)
        size = 12;
    QFont font(*name);
    font.setPointSizeF(size);
    return font;
}

QString QVDXF2DocumentImporter::stripFormatFromMtextString(QString text)
{
    text.replace(QLatin1String("\\P"), QLatin1String("\n"));
    text.remove(u'}');
    // Each pass removes one code, so the loop ends.
    for (qsizetype code = text.indexOf(FontCode); code >= 0; code = text.indexOf(FontCode)) {
        const qsizetype end = text.indexOf(u';', code + FontCode.size());
        if (end < 0)
            text.truncate(code);
        else
            text.remove(code, end + 1 - code);
    }
    return text;
}
