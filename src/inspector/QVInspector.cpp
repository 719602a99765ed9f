/*
 * Gives typed access to the tool settings. Simple keys are read and written here, while stroke,
 * fill, line style, numbering start and text alignment go through QVToolDefaults and the layer
 * order through QVLayersTableModel. The setters pass values on unchecked and the readers narrow or
 * bound them, so a value read back can differ from the one written. Everything here is static
 * except the layer order toggle, which also refreshes this inspector's own table.
 */
#include "inspector/QVInspector.h"

#include "document/QVLayersTableModel.h"
#include "document/QVToolPalette.h"
#include "foundation/ZQGraphicUtilities.h"
#include "platform/FileNumbers.h"
#include "platform/UserDefaults.h"
#include "shapes/QVToolDefaults.h"

#include <iterator>
#include <limits>

namespace
{

double singlePrecisionDefault(const char *key)
{
    // The setters store a full double, so the rounding happens on reading: a stored 0.1 comes back
    // as about 0.1000000015. Compare such values with a tolerance.
    return static_cast<float>(UserDefaults::standard().doubleForKey(QString::fromLatin1(key)));
}

UserDefaults &defaults()
{
    return UserDefaults::standard();
}

// Stored numbers come from a file the user may have edited: saturate instead of overflowing.
int intDefault(const char *key)
{
    // Reading a double first lets an oversized number arrive whole: 3000000000 becomes 2147483647
    // where int has 32 bits.
    return FileNumbers::saturatingCast<int>(defaults().doubleForKey(QString::fromLatin1(key)));
}

bool symbolTool(const QVToolPalette *tools)
{
    return tools && tools->toolIsSymbolTool();
}

bool positionTool(const QVToolPalette *tools)
{
    return tools && tools->toolIsPositionTool();
}

// Line style by menu index; the index of a style is its place here.
constexpr qint64 kLineStyleMenu[] = {0, 1, 11, 12, 13, 2, 3, 4, 5, 6, 7, 8, 9};
// Signed, so that comparing it with a negative index does not convert that index to a huge
// unsigned number.
constexpr qint64 kLineStyleMenuSize = qint64(std::size(kLineStyleMenu));

} // namespace

double QVInspector::rotation()
{
    return singlePrecisionDefault("rotate");
}

double QVInspector::distance()
{
    return singlePrecisionDefault("dist");
}

double QVInspector::direction()
{
    return singlePrecisionDefault("dir");
}

QPointF QVInspector::deltaOffset(double extra, bool flipped)
{
    // Taking 180 minus the bearing reverses the vertical part and keeps the horizontal one: 30
    // becomes 150, 0 becomes 180 and 90 stays 90. The extra only lengthens the offset, so "dist"
    // 10 with 5 extra gives 15 points along the same bearing.
    const double bearing = flipped ? 180 - direction() : direction();
    return pointFromStartWithLengthDirection(QPointF(0, 0), distance() + extra, bearing);
}

bool QVInspector::drawStrokeForSymbolTool(bool symbolTool)
{
    return QVToolDefaults::drawStrokeForSymbolTool(symbolTool);
}

bool QVInspector::drawFillForSymbolTool(bool symbolTool)
{
    return QVToolDefaults::drawFillForSymbolTool(symbolTool);
}

Color QVInspector::fillColorForType(int type)
{
    return QVToolDefaults::fillColorForType(type);
}

Color QVInspector::strokeColorForType(int type)
{
    return QVToolDefaults::strokeColorForType(type);
}

float QVInspector::strokeWidthForType(int type)
{
    return QVToolDefaults::strokeWidthForType(type);
}

qint64 QVInspector::lineStyleForType(int type)
{
    return QVToolDefaults::lineStyleForType(type);
}

void QVInspector::setDrawFill(bool draw, const QVToolPalette *tools)
{
    QVToolDefaults::setDrawFill(draw, symbolTool(tools));
}

void QVInspector::setDrawStroke(bool draw, const QVToolPalette *tools)
{
    QVToolDefaults::setDrawStroke(draw, symbolTool(tools));
}

void QVInspector::setFillColor(const Color &color, const QVToolPalette *tools)
{
    QVToolDefaults::setFillColor(color, symbolTool(tools));
}

void QVInspector::setStrokeColor(const Color &color, const QVToolPalette *tools)
{
    QVToolDefaults::setStrokeColor(color, symbolTool(tools));
}

void QVInspector::setStrokeWidth(float width, const QVToolPalette *tools)
{
    // Width and line style also tell the position tool apart, which the colour and draw switches
    // above do not.
    QVToolDefaults::setStrokeWidth(width, symbolTool(tools), positionTool(tools));
}

void QVInspector::setLineStyle(qint64 style, const QVToolPalette *tools)
{
    QVToolDefaults::setLineStyle(style, symbolTool(tools), positionTool(tools));
}

qint64 QVInspector::lineStyleForMenuIndex(qint64 index)
{
    // The bounds check also covers -1, the index a pop-up reports when nothing is selected. Index
    // 2 gives style 11 and index 5 gives style 2.
    return index < 0 || index >= kLineStyleMenuSize ? 0 : kLineStyleMenu[index];
}

qint64 QVInspector::menuIndexForLineStyle(qint64 style)
{
    // The recursion goes one level deep, since style 1 is in the table, and yields index 1. The
    // way back is not symmetric: index 1 gives style 1, so storing the shown item replaces a style
    // 10.
    if (style == 10)
        return menuIndexForLineStyle(1);
    // A linear search inverts the table, so both directions follow from the one array and a
    // reordered menu needs a change only there. Style 13 is found at index 4. Each style must
    // appear once, as the first match wins.
    for (qint64 index = 0; index < kLineStyleMenuSize; ++index)
        if (kLineStyleMenu[index] == style)
            return index;
    return 0;
}

qint64 QVInspector::lineStyleMenuIndexForType(int type)
{
    return menuIndexForLineStyle(lineStyleForType(type));
}

float QVInspector::beamTransparency()
{
    return static_cast<float>(defaults().doubleForKey(QStringLiteral("beamtrans")));
}

void QVInspector::setBeamTransparency(float transparency)
{
    defaults().setDouble(transparency, QStringLiteral("beamtrans"));
}

qint64 QVInspector::modeForDocumentResize()
{
    return defaults().integerForKey(QStringLiteral("resize_doc_mode"));
}

bool QVInspector::useNaturalLayerOrder()
{
    return QVLayersTableModel::useNaturalLayerOrder();
}

void QVInspector::toggleNaturalLayerOrder()
{
    // The flag flips before the refresh because the header indicator and the rows are both set up
    // from the new order.
    QVLayersTableModel::toggleNaturalLayerOrder();
    setupLayersTableSortIndicator();
    updateLayers();
}

void QVInspector::setRotation(double degrees)
{
    defaults().setDouble(degrees, QStringLiteral("rotate"));
}

void QVInspector::setDistance(double points)
{
    defaults().setDouble(points, QStringLiteral("dist"));
}

void QVInspector::setDirection(double degrees)
{
    defaults().setDouble(degrees, QStringLiteral("dir"));
}

int QVInspector::copies()
{
    // setCopies() stores its number as it is, so the minimum is applied here: a stored 0 or -3
    // reads as 1, and 5 stays 5.
    return std::max(1, intDefault("copies"));
}

void QVInspector::setCopies(int copies)
{
    defaults().setInteger(copies, QStringLiteral("copies"));
}

float QVInspector::startWith()
{
    // Narrowed to float, which holds whole numbers exactly only up to 16777216.
    return float(QVToolDefaults::numberingStart());
}

void QVInspector::setStartWithPreference(float start)
{
    QVToolDefaults::setNumberingStart(start);
}

int QVInspector::changeBy()
{
    // No minimum is applied, unlike copies(), so a stored -1 comes back as -1 and numbering can be
    // asked to count down.
    return intDefault("inspector_tools_delta");
}

void QVInspector::setChangeBy(int step)
{
    defaults().setInteger(step, QStringLiteral("inspector_tools_delta"));
}

int QVInspector::changeEvery()
{
    return intDefault("every");
}

void QVInspector::setChangeEvery(int every)
{
    defaults().setInteger(every, QStringLiteral("every"));
}

bool QVInspector::appendSubdivisions()
{
    return defaults().boolForKey(QStringLiteral("appendsubs"));
}

void QVInspector::setAppendSubdivisions(bool append)
{
    defaults().setBool(append, QStringLiteral("appendsubs"));
}

QString QVInspector::fillField()
{
    // A missing entry reads as an empty string, so callers cannot tell it from a stored empty
    // name.
    return defaults().stringForKey(QStringLiteral("fillfield")).value_or(QString());
}

void QVInspector::setFillField(const QString &field)
{
    defaults().setObject(field, QStringLiteral("fillfield"));
}

unsigned QVInspector::textAlignment()
{
    return QVToolDefaults::textAlignment();
}

void QVInspector::setTextAlignment(unsigned alignment)
{
    QVToolDefaults::setTextAlignment(alignment);
}
