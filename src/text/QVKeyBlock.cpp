/*
 * Builds a key block for a document: a framed grid of the symbols in use with names and marks, and
 * a framed example light under a title. keyBlockWithQVDocument first takes label places from the
 * one selected light, then prunes a copy of the key, measures the columns, places the rows, and
 * adds the example beside or beyond them. The example light comes from the function given to
 * setExampleLightMaker, which must be set beforehand, or the example holds only the title. The
 * finished block is centred on the document and returned without being added to it.
 */
#include "text/QVKeyBlock.h"

#include "database/QVDatabaseManager.h"
#include "database/QVInfoLocationManager.h"
#include "database/QVInfoPropertyField.h"
#include "database/QVKey.h"
#include "database/QVKeyEntry.h"
#include "document/QVDocument.h"
#include "document/QVDocumentSelection.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQGraphicUtilities.h"
#include "libraries/QVSymbol.h"
#include "platform/Dialogs.h"
#include "platform/Geometry.h"
#include "platform/Strings.h"
#include "platform/UndoGuards.h"
#include "platform/UserDefaults.h"
#include "shapes/QVPathShape.h"
#include "shapes/QVShapeRoles.h"
#include "text/QVTextfield.h"

#include <algorithm>

namespace
{

// Between the rows frame and the first symbols, and between a symbol area and its name.
constexpr double kSymbolInset = 8;
constexpr double kNameGap = 6;
// Added to the largest shorter side of the symbols for the row height.
constexpr double kRowPadding = 8;

// Held in a function so that it is constructed on first use, whatever the order in which static
// objects are initialised. It starts empty, and an empty maker must not be called.
QVKeyBlock::ExampleLightMaker &exampleMaker()
{
    static QVKeyBlock::ExampleLightMaker maker;
    return maker;
}

void alertForSingleLight(QVDocument &document)
{
    Alert alert;
    alert.messageText = Strings::localized(QStringLiteral("Please select a single light"));
    alert.informativeText = QStringLiteral(
        "The selected light is used to determine which info fields will be labeled in the example in "
        "the key block.");
    alert.buttons = {Strings::localized(QStringLiteral("OK"))};
    QVDocumentWindowSide *window = document.windowSide();
    Dialogs::shared().runAlert(alert, window ? window->sheetWindow() : nullptr);
}

// An entry without a symbol measures 0 by 0: it adds nothing to the column width but still takes a
// row for its name.
QSizeF symbolSize(const QVKeyEntry &entry)
{
    return entry.symbol() ? entry.symbol()->size() : QSizeF(0, 0);
}

// The symbol lies with its longer side horizontal.
bool isWide(const QSizeF &size)
{
    return size.width() > size.height();
}

// The layer manager's font for marks comes first, then the property field's, then the label font
// at the size of the names.
QFont markFont(const QVDocument &document, const QVInfoPropertyField *markField)
{
    if (const QVLayerManager *layers = document.layerManager().get())
        if (std::optional<QFont> font = layers->fontForKey(QVLightRole::MarkKey))
            return *font;
    if (markField && markField->font())
        return *markField->font();
    return QVTextfield::labelFontOfSize(QVKeyBlock::NameFontSize);
}

} // namespace

std::shared_ptr<QVShape> QVKeyBlock::newInstance() const
{
    return std::make_shared<QVKeyBlock>();
}

void QVKeyBlock::setExampleLightMaker(ExampleLightMaker maker)
{
    exampleMaker() = std::move(maker);
}

std::shared_ptr<QVKeyBlock> QVKeyBlock::keyBlockWithQVDocument(QVDocument &document)
{
    // The example's layout comes from exactly one selected light.
    QVDocumentSelection *selection = document.selectionManager();
    // The count of exactly 1 also guards first(), which needs a non-empty list. The shared pointer
    // keeps the light at hand after it is deselected.
    const std::shared_ptr<QVShape> selected =
        selection && selection->selectionCount() == 1 ? selection->selection().first() : nullptr;
    if (!selected || !dynamic_cast<QVLightRole *>(selected.get())) {
        alertForSingleLight(document);
        return nullptr;
    }
    // The places are copied before anything else changes. The light is then deselected and stays
    // so, even if a missing or empty key ends the work below.
    QVariantMap placements = QVInfoLocationManager().store();
    selected->copyInfoLocationsTo(placements);
    selection->deselectObject(selected);
    selection->selectionChange();

    // The types in use, in the key's order.
    if (!document.key())
        return nullptr;
    // The counts are refreshed before unused entries are judged. Pruning works on a copy, so the
    // document's own key keeps them.
    document.refreshKeyCounts();
    const QVKeyPtr inUse = document.key()->copy();
    inUse->deleteEntriesNotInUseByQVDocument(&document);
    const QVKeyEntryList entries = inUse->entries();
    if (entries.isEmpty())
        return nullptr;

    // The example light names steps as it takes its values.
    const KeptUndoActionName named(document.undoManager());
    auto block = std::make_shared<QVKeyBlock>();
    block->init();
    const QVDatabaseManager *database = document.databaseManager();
    const std::shared_ptr<QVInfoPropertyField> markField =
        database ? database->fieldForLightInfoKey(QVLightRole::MarkKey) : nullptr;
    const double markDistance = markField ? markField->distanceFloatValue() : 0;
    const QFont marks = markFont(document, markField.get());
    const qint64 count = entries.size();
    // The number of rows in one column. With 0 or less, all entries stand in a single column.
    qint64 rows = UserDefaults::standard().integerForKey(RowsPreference);
    // A negative count has no layout: it counts as 0.
    if (rows <= 0)
        rows = count;
    const bool flipped = document.world() && document.world()->flip();

    // First pass: each column as wide as its longest symbol side; one row height for all.
    QList<double> columnWidths;
    double columnMax = 0, rowMax = 0;
    for (qint64 i = 0; i < count; ++i) {
        const QSizeF size = symbolSize(*entries.at(i));
        const double longer = isWide(size) ? size.width() : size.height();
        const double shorter = isWide(size) ? size.height() : size.width();
        columnMax = std::max(columnMax, longer);
        rowMax = std::max(rowMax, shorter);
        // With 7 entries and 3 rows, columns close after the third and sixth entry, and the
        // seventh gets its width after the loop. With 6 entries nothing is left over. There is at
        // least one entry, so the list of widths is never empty.
        if ((i + 1) % rows == 0) {
            columnWidths.append(columnMax);
            columnMax = 0;
        }
    }
    if (count % rows != 0)
        columnWidths.append(columnMax);

    // Second pass: columns left to right, each from the top row down.
    const double rowH = rowMax + kRowPadding;
    // Rows are centred on half steps: a row height of 20 and 3 rows give y = 50, 30 and 10.
    const double topY = rowH * (double(rows) - 0.5);
    double columnW = columnWidths.first();
    double x = columnW / 2 + kSymbolInset, y = topY;
    double labelX = 0, labelMax = 0;
    qsizetype nextColumn = 1;
    for (const QVKeyEntryPtr &entry : entries) {
        const QSizeF size = symbolSize(*entry);
        const bool wide = isWide(size);
        if (entry->symbol()) {
            const BezierPath path = entry->symbol()->pathAtPoint(QPointF(x, y), wide ? 90 : 0, flipped);
            // Without a path shape only the symbol is left out; the name, the mark and the row
            // remain.
            if (const std::shared_ptr<QVPathShape> symbol = QVPathShape::pathShapeWithPath(path)) {
                if (entry->keyID() == QLatin1String("GOBO")) {
                    symbol->setFillColor(Color::blackColor());
                    symbol->setDrawFill(true);
                }
                block->addObject(symbol);
            }
        }
        // Names start beyond half the column width, not half the symbol, so they line up down the
        // column.
        labelX = x + columnW / 2 + kNameGap;
        auto name = QVTextfield::captionWithText(entry->keyBlockLabel(), QVTextfield::labelFontOfSize(NameFontSize),
                                                 QVTextfield::AlignLeft);
        name->centerOnPoint(QPointF(labelX, y));
        labelMax = std::max(labelMax, name->bounds().width());
        block->addObject(name);
        const QString mark = entry->stringForKey(QVLightRole::DeviceMarkKey);
        if (!mark.isEmpty()) {
            auto label = QVTextfield::captionWithText(mark, marks, QVTextfield::AlignCenter);
            // The mark takes the same angle as its symbol, and its distance runs along x for a
            // wide symbol and along y otherwise.
            label->setRotation(wide ? 90 : 0);
            label->centerOnPoint(wide ? QPointF(x + markDistance, y) : QPointF(x, y + markDistance));
            block->addObject(label);
        }
        y -= rowH;
        // The last row lies half a row above 0 and the next step half a row below, so rounding
        // cannot upset this test.
        if (y < 0) {
            y = topY;
            // After the last column x and labelMax stay as they are, because rowsW below is worked
            // out from them.
            if (nextColumn < columnWidths.size()) {
                columnW = columnWidths.at(nextColumn);
                // With labelX 44, a widest name of 50 and a next column 20 wide, the next symbols
                // are centred at 104.
                x = labelX + labelMax + columnW / 2;
                labelMax = 0;
            }
            ++nextColumn;
        }
    }

    // The example: a new light of the selected type, unturned, and the title.
    QVLayer *current = document.currentLayer();
    // Without a maker or a current layer there is no light, and the steps below that need one are
    // skipped.
    const std::shared_ptr<QVShape> light =
        exampleMaker() && current ? exampleMaker()(current) : nullptr;
    auto *lightRole = dynamic_cast<QVLightRole *>(light.get());
    // Unturned before it is measured, since its bounds set the size of the example.
    if (light)
        light->setRotation(0);
    auto title = QVTextfield::captionWithText(QStringLiteral("Key"), QVTextfield::labelFontOfSize(TitleFontSize),
                                              QVTextfield::AlignCenter);

    const QRectF lightBounds = light ? light->bounds() : QRectF();
    const double lightSize = std::max(lightBounds.width(), lightBounds.height());
    const QRectF titleBounds = title->bounds();
    // A title of 40 by 20 and a light of 30 by 50 give an example 125 wide and 145 high.
    const double exampleW = std::max(titleBounds.width() + 10, 2.5 * lightSize);
    const double exampleH = 2.5 * lightSize + titleBounds.height();
    const double rowsW = labelX + labelMax + 1;
    const double rowsH = rowH * double(rows);
    // Taking the larger of each pair lets the two frames share a full edge. With that example,
    // rows of 300 by 60 get a frame of 300 by 145 and are not tall; rows of 100 by 60 get 125 by
    // 145 and are.
    const double totalW = std::max(exampleW, rowsW);
    const double totalH = std::max(exampleH, rowsH);
    const bool tall = totalH > totalW;

    block->insertObject(QVShape::rectangleForAlgorithm(QRectF(0, 0, totalW, totalH)), 0);
    block->setBoundsFromObjects();
    // Rows wider than tall stand right of the example; tall rows have the example beyond them.
    if (!tall)
        block->offsetLocationByX(exampleW, 0);
    // Worked out after the rows have moved, so the example's own parts are not shifted with them.
    const QRectF exampleFrame = tall ? QRectF(0, totalH, totalW, exampleH) : QRectF(0, 0, exampleW, totalH);
    block->insertObject(QVShape::rectangleForAlgorithm(exampleFrame), 0);

    const double SW = exampleFrame.width(), SH = exampleFrame.height();
    const double t = titleBounds.height();
    const double shift = tall ? totalH : 0;
    // The title sits at the upper edge in both orientations. With SH 145 and t 20, a flipped world
    // puts the title at 11 and the light at 82.5, an unflipped one at 134 and 62.5; shift is added
    // when tall.
    if (flipped) {
        title->centerOnPoint(QPointF(SW / 2, t / 2 + 1 + shift));
        if (light)
            light->setLocation(QPointF(SW / 2, t + (SH - t) / 2 + shift));
    } else {
        title->centerOnPoint(QPointF(SW / 2, SH - t / 2 - 1 + shift));
        if (light)
            light->setLocation(QPointF(SW / 2, (SH - t) / 2 + shift));
    }

    // The example's labels name the selected light's fields; unturned, it copies their places.
    block->addObject(title);
    if (light && lightRole) {
        const std::shared_ptr<QVInfoLocationManager> store = QVInfoLocationManager::managerWithStore(placements);
        for (const QString &key : store->keys()) {
            const QString human = document.key()->humanKeyForLightInfoKey(key);
            // The field's name is set as its value, so the label shows what is printed there; a
            // key without a readable name shows itself.
            lightRole->setInfo(human.isEmpty() ? key : human, key);
            light->addInfoTextFieldForKey(key);
        }
        // Places from a turned light would not fit the unturned example, so its labels then stay
        // where they were added.
        if (store->rotation() == 0)
            light->pasteInfoLocationsFrom(placements);
        block->addObject(light);
        lightRole->convertToSimple();
    }
    // Taken again because the example's parts came after the first time, and the centring below
    // needs the full extent.
    block->setBoundsFromObjects();

    const QPointF from = centerOfRect(block->bounds()), to = centerOfRect(document.documentBounds());
    block->offsetLocationByX(to.x() - from.x(), to.y() - from.y());
    return block;
}
