/*
 * Imports a comma-separated fly list into a document's current layer. A file chosen in the panel
 * is checked, parsed and walked row by row; a row either changes the horizontal ends or the offset
 * kept in the importer, or makes a pipe from them, so row order matters. Counts gathered on the
 * way are reset before the walk and told to the user after it. The builders of borders, drops and
 * legs draw lines from the same ends and offset, and take their sizes and heights from a row's
 * cells.
 */
#include "imex/QVFlyImporter.h"

#include "imex/QVExchangeImporters.h"

#include "document/QVDocument.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "foundation/QVDelimitedData.h"
#include "foundation/ZQStatusReporter.h"
#include "platform/Color.h"
#include "platform/Dialogs.h"
#include "platform/Strings.h"
#include "positions/QVLine3d.h"
#include "positions/QVPosition.h"

#include <QDir>

#include <algorithm>

namespace
{

// A Size cell "W x H", split at its first "x": the width and the height text, or none without
// the "x".
struct SizeCell {
    // None when the cell has no "x"; the whole cell is then in height, and each caller decides
    // what that single number means.
    std::optional<QString> width;
    QString height;
};

// "40x12" gives width "40" and height "12"; "12" gives no width and height "12"; a row without the
// column gives nothing at all. Only a small "x" splits the cell, and spaces around it stay in the
// two texts.
std::optional<SizeCell> sizeOf(const QVFlyImporter::Row &row)
{
    const auto found = row.constFind(QVFlyImporter::SizeColumn);
    if (found == row.cend())
        return std::nullopt;
    const qsizetype at = found->indexOf(QLatin1Char('x'));
    if (at < 0)
        return SizeCell{std::nullopt, *found};
    return SizeCell{found->left(at), found->mid(at + 1)};
}

// A missing column gives none, while a column with an empty cell gives an empty text. Callers
// treat the two differently, so they must not be merged.
std::optional<QString> cell(const QVFlyImporter::Row &row, const QString &column)
{
    const auto found = row.constFind(column);
    return found == row.cend() ? std::nullopt : std::optional<QString>(*found);
}

} // namespace

void QVFlyImporter::importToQVDocument(QVDocument &document, const QVFlyImportRange &range)
{
    // A new importer for each import, so ends and offsets changed by setting rows in one file do
    // not carry over to the next.
    QVFlyImporter importer;
    importer.setX1(range.x1);
    importer.setX2(range.x2);
    importer.setY(range.y);
    importer.importWithDelegate(document,
                                document.windowSide() ? document.windowSide()->sheetWindow() : nullptr);
}

void QVFlyImporter::importWithDelegate(QVDocument &document, QObject *modalWindow)
{
    // Set before the panel runs, because importPanelReturnedOK does nothing without a document.
    _delegate = &document;
    _modalWindow = modalWindow;
    OpenPanelRequest request;
    request.title = Strings::localized(QStringLiteral("Import Fly Data"));
    request.directory = QDir::homePath();
    request.allowedFileTypes = {QStringLiteral("csv")};
    const QStringList paths = Dialogs::shared().runOpenPanel(request, modalWindow);
    // The panel has closed: the file goes on at once, within the document's lifetime.
    if (!paths.isEmpty())
        importPanelReturnedOK(QUrl::fromLocalFile(paths.first()));
}

// The layer, the kind of text and the parse are checked in turn, and each refusal returns before
// any row is imported, so a refused file leaves the layer as it was up to that point.
void QVFlyImporter::importPanelReturnedOK(const QUrl &url)
{
    if (!url.isLocalFile() || !_delegate)
        return;
    const auto refuse = [](const QString &reason) {
        ZQStatusReporter::alertUserToStatus(CouldNotImportMessage + QStringLiteral(": ") + reason, 1);
    };
    // Pipes added to no layer would be lost without a word.
    if (!_delegate->currentLayer()) {
        refuse(NoLayerReason);
        return;
    }
    // Read as 8-bit text, UTF-16 and binary files would give garbage pipes or none.
    switch (QVExchangeImporters::textKindOfFile(url.toLocalFile())) {
    case QVExchangeImporters::TextKind::Utf16:
        refuse(Utf16Reason);
        return;
    case QVExchangeImporters::TextKind::Binary:
        refuse(BinaryReason);
        return;
    case QVExchangeImporters::TextKind::EightBit:
        break;
    }
    QString reason;
    const std::shared_ptr<QVDelimitedData> data =
        QVDocumentImporters::readDelimitedFile(url.toLocalFile(), QLatin1Char(','), &reason);
    if (!data) {
        refuse(reason);
        return;
    }
    // The messages below speak of this file only, so the counts start again here; importDictionary
    // and createPositionNamed raise them.
    _unreadableDistances = 0;
    _missingDistances = 0;
    _notesNotKept = 0;
    _pipesMade = 0;
    importDelimitedData(data.get());
    // Without a Distance column the refusal says why; a count of every named row would not.
    if (!data->columnKeys() || !data->columnKeys()->contains(DistanceColumn))
        _missingDistances = 0;
    // What was passed over is told where the user looks: the window comes forward once, after
    // the last count (or with the refusal of an import that made nothing).
    bool told = false;
    const auto tell = [&told](const ZQCountMessage &message, int count) {
        if (count > 0) {
            ZQStatusReporter::reportStatus(message.arg(count), CountLevel);
            told = true;
        }
    };
    tell(MissingDistanceMessage, _missingDistances);
    tell(UnreadableDistanceMessage, _unreadableDistances);
    tell(NotesNotKeptMessage, _notesNotKept);
    // An import that made nothing says so, and why, rather than end like one that worked.
    if (_pipesMade == 0)
        refuse(nothingImportedReason(*data));
    else if (told)
        ZQStatusReporter::alertUserIfNeeded();
}

// Tests run from the widest cause to the narrowest and the first that fits is given. A file
// lacking both columns is told of Name, as that is looked for first; one holding nothing but
// setting rows falls through to the last reason.
QString QVFlyImporter::nothingImportedReason(const QVDelimitedData &data)
{
    if (!data.columnKeys())
        return EmptyReason;
    if (data.numberOfRows() == 0)
        return NoRowsReason;
    for (const QString &column : {NameColumn, DistanceColumn})
        if (!data.columnKeys()->contains(column))
            return MissingColumnReason.arg(column);
    return NoPipeReason;
}

void QVFlyImporter::importDelimitedData(const QVDelimitedData *data)
{
    if (!data)
        return;
    // Rows are taken in file order, as a setting row acts only on the pipes below it.
    for (qsizetype row = 0; row < data->numberOfRows(); ++row)
        importDictionary(data->dictionaryForRow(row));
}

// Offsets add up while ends are replaced. With _y at 100, an offset row of 20 puts a later pipe of
// distance 30 at 150, and a second such row would put it at 170. A start row of 50 with the origin
// at x 400 sets _x1 to 450, whatever it was before.
void QVFlyImporter::importDictionary(const Row &row)
{
    const std::optional<QString> name = cell(row, NameColumn);
    const std::optional<QString> distanceText = cell(row, DistanceColumn);
    if (!name || !_delegate || !_delegate->world())
        return;
    if (!distanceText || distanceText->isEmpty()) {
        // A named pipe without its Distance is a row the user meant; a row of empty cells is not.
        if (!name->isEmpty())
            ++_missingDistances;
        return;
    }
    const QVDocumentWorldSpace &world = *_delegate->world();
    // A Distance the units parser cannot read would place the pipe at whatever it made of it.
    if (!QVDocumentWorldSpace::isReadableLength(*distanceText)) {
        ++_unreadableDistances;
        return;
    }
    const double distance = world.floatWithUnitsObject(*distanceText);
    if (*name == OffsetYSetting)
        _y += distance;
    else if (*name == StartXSetting)
        _x1 = distance + world.origin().x();
    else if (*name == EndXSetting)
        _x2 = distance + world.origin().x();
    else
        createPositionNamed(*name, distance, row);
}

// The pipe lies level: both ends share the height _y + distance and run from _x1 to _x2 as the
// rows so far have left them. Without a current layer nothing is made or counted.
std::shared_ptr<QVPosition> QVFlyImporter::createPositionNamed(const QString &name, double distance,
                                                               const Row &options)
{
    QVLayer *layer = _delegate ? _delegate->currentLayer() : nullptr;
    if (!layer)
        return nullptr;
    auto position = std::make_shared<QVPosition>();
    position->initWithDefaults();
    layer->addObject(position);
    position->setStart(QPointF(_x1, _y + distance));
    position->setEnd(QPointF(_x2, _y + distance));
    position->setIsCreating(false);
    position->setInfo(name, QStringLiteral("pname"));
    if (const std::optional<QString> note = cell(options, NoteColumn)) {
        position->setInfo(*note, NoteKey);
        // A plot whose positions have no note field cannot keep it: counted and told. An empty
        // cell is no note.
        if (!note->isEmpty() && position->infoForKey(NoteKey).isNull())
            ++_notesNotKept;
    }
    // The height goes in as the text of the cell, not converted to a number.
    if (const std::optional<QString> height = cell(options, HeightColumn))
        position->setInfo(*height, QStringLiteral("ht"));
    // Setting rows never get here, so a file made of them alone still counts as having imported
    // nothing.
    ++_pipesMade;
    return position;
}

// Gives 0 without a document or world, so callers can do sums with the result unchecked.
double QVFlyImporter::rulerLength(const QString &text) const
{
    return _delegate && _delegate->world() ? _delegate->world()->floatFromRulerObject(text) : 0;
}

// The same origin that importDictionary adds to start and end rows, so legs centred here share
// their coordinates.
double QVFlyImporter::centreX() const
{
    return _delegate && _delegate->world() ? _delegate->world()->origin().x() : 0;
}

// Places a line as createPositionNamed places a pipe, with the offset added to distance. The
// result is null without a current layer, so callers must test it before setting anything on it.
std::shared_ptr<QVLine3d> QVFlyImporter::lineAcross(double from, double to, double distance)
{
    QVLayer *layer = _delegate ? _delegate->currentLayer() : nullptr;
    if (!layer)
        return nullptr;
    auto line = std::make_shared<QVLine3d>();
    line->initWithDefaults();
    layer->addObject(line);
    line->setStart(QPointF(from, _y + distance));
    line->setEnd(QPointF(to, _y + distance));
    line->setIsCreating(false);
    return line;
}

// Turns a computed number back into ruler text, the form in which heights copied straight from
// cells are stored.
void QVFlyImporter::setHeight(QVLine3d &line, const QString &key, double points) const
{
    if (_delegate && _delegate->world())
        line.setObject(_delegate->world()->rulerStringFromFloat(points), key);
}

void QVFlyImporter::styleAsMasking(QVLine3d &line) const
{
    line.setLineStyle(7);
    line.setFillColor(Color::colorWithCalibratedWhite(1.0 / 3.0));
}

// A width in Size centres the border between the ends: with ends 100 and 500 and a width of 200 it
// runs from 200 to 400. Otherwise it spans both ends.
std::shared_ptr<QVLine3d> QVFlyImporter::createBorderAtDistance(double distance, const Row &options)
{
    const std::optional<SizeCell> size = sizeOf(options);
    const double mid = (_x1 + _x2) / 2;
    const double width = size && size->width ? rulerLength(*size->width) : 0;
    const std::shared_ptr<QVLine3d> border = size && size->width
                                                 ? lineAcross(mid - width / 2, mid + width / 2, distance)
                                                 : lineAcross(_x1, _x2, distance);
    if (!border)
        return nullptr;
    styleAsMasking(*border);
    border->setObject(QVariant(float(0.3)), QVShape::StrokeAlphaProperty);
    const std::optional<QString> opening = cell(options, OpeningColumn);
    const std::optional<QString> height = cell(options, HeightColumn);
    if (!size) {
        if (height)
            border->setObject(*height, QVSectionShape<QVLineShape>::StartZKey);
        if (opening)
            border->setObject(*opening, QVSectionShape<QVLineShape>::EndZKey);
        return border;
    }
    // Size supplies the drop, and one edge fixes the other. An Opening of 20 with a drop of 8
    // gives start 28 and end 20; without an Opening, a Height of 30 gives start 30 and end 22.
    const double drop = rulerLength(size->height);
    if (opening && !opening->isEmpty()) {
        setHeight(*border, QVSectionShape<QVLineShape>::StartZKey, rulerLength(*opening) + drop);
        border->setObject(*opening, QVSectionShape<QVLineShape>::EndZKey);
    } else {
        border->setObject(height.value_or(QString()), QVSectionShape<QVLineShape>::StartZKey);
        setHeight(*border, QVSectionShape<QVLineShape>::EndZKey,
                  rulerLength(height.value_or(QString())) - drop);
    }
    return border;
}

std::shared_ptr<QVLine3d> QVFlyImporter::createDropAtDistance(double distance, const Row &options)
{
    const std::optional<SizeCell> size = sizeOf(options);
    if (size && size->width) {
        const double mid = (_x1 + _x2) / 2;
        const double width = rulerLength(*size->width);
        const std::shared_ptr<QVLine3d> drop = lineAcross(mid - width / 2, mid + width / 2, distance);
        if (drop)
            drop->setObject(size->height, QVSectionShape<QVLineShape>::StartZKey);
        return drop;
    }
    const std::shared_ptr<QVLine3d> drop = lineAcross(_x1, _x2, distance);
    if (const std::optional<QString> height = cell(options, HeightColumn); drop && height)
        drop->setObject(*height, QVSectionShape<QVLineShape>::StartZKey);
    return drop;
}

// Opening is measured from the centre to each leg, not from leg to leg. With the centre at 400, an
// Opening of 200 and a width of 50, the legs run from 150 to 200 and from 600 to 650.
QList<std::shared_ptr<QVLine3d>> QVFlyImporter::createLegsAtDistance(double distance, const Row &options)
{
    const std::optional<QString> opening = cell(options, OpeningColumn);
    if (!opening || opening->isEmpty())
        return {};
    const double cx = centreX();
    const double gap = rulerLength(*opening);
    const std::optional<SizeCell> size = sizeOf(options);
    const std::optional<QString> height = cell(options, HeightColumn);
    std::optional<QString> top;
    QList<std::pair<double, double>> spans;
    if (size) {
        // A Size without an "x" is the leg's width here, not its height, so the top then comes
        // from the Height cell.
        const double width = rulerLength(size->width.value_or(size->height));
        spans = {{cx - gap - width, cx - gap}, {cx + gap, cx + gap + width}};
        if (size->width)
            top = size->height;
        else if (height && !height->isEmpty())
            top = *height;
    } else {
        // Without a Size the legs reach out to the ends, which may stand in either order, hence
        // the min and max.
        spans = {{std::min(_x1, _x2), cx - gap}, {cx + gap, std::max(_x1, _x2)}};
        top = height;
    }
    QList<std::shared_ptr<QVLine3d>> legs;
    for (const auto &[from, to] : spans) {
        const std::shared_ptr<QVLine3d> leg = lineAcross(from, to, distance);
        // Without a layer the first span already fails, and the list goes back empty.
        if (!leg)
            return legs;
        styleAsMasking(*leg);
        if (top)
            leg->setObject(*top, QVSectionShape<QVLineShape>::StartZKey);
        legs << leg;
    }
    return legs;
}
