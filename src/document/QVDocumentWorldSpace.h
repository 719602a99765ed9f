/*
 * Declares the measuring frame of a plot: page size, origin, grid, ruler unit and the settings
 * saved with them. Lengths are kept in points, and text enters and leaves through the parsing and
 * formatting methods, which look up the document's unit. Positions are typed and shown relative to
 * the origin, while page coordinates start at (0, 0). The unit should be set before spacing,
 * rounding step or default height are derived, since each depends on it.
 */
#pragma once

#include "database/QVKeyDistanceConverter.h"
#include "foundation/ZQXMLObject.h"
#include "shapes/QVShapeWorld.h"

#include <QLocale>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class UndoManager;

// _gridoffset must agree with _origin and _spacing, so these two are written only by setters that
// end in findGridOffset. The inline setters store what they get, with no range check.
class QVDocumentWorldSpace : public QVKeyDistanceConverter, public QVShapeWorld
{
public:
    // Ruler unit names as stored in plot files and shown by the rulers.
    static const QString kScaleFeet;
    static const QString kScaleMeters;
    static const QString kInches;
    static const QString kCentimeters;

    // The two scale units the application registers with its rulers: 1/4" to the foot and 1:50.
    static constexpr double kScaleFeetPointsPerUnit = 18.0;
    // A metre at 1:50 is 2 cm on paper, and 2 * 28.35 is 56.7.
    static constexpr double kScaleMetersPointsPerUnit = 56.7;
    static constexpr double kInchesPointsPerUnit = 72.0;
    // 72 / 2.54 is 28.346, kept here as 28.35. The scale metre and the metric rounding step are in
    // proportion to this figure, so change them together.
    static constexpr double kCentimetersPointsPerUnit = 28.35;
    static constexpr const char *kScaleFeetAbbreviation = "ft";
    static constexpr const char *kScaleMetersAbbreviation = "m";

    // Unit types of typed lengths and of the document's unit. Millimetres are only ever typed.
    enum UnitType {
        // Also the answer for an unset or unknown ruler unit.
        kFeetType = 1,
        kInchesType = 2,
        kCentimetersType = 3,
        kMetersType = 4,
        kMillimetersType = 5
    };

    static std::unique_ptr<QVDocumentWorldSpace> qvdocumentWorldSpace();

    // Document size
    QSizeF documentSize() const { return _docsize; }
    // Leaves origin and grid alone, but flipped coordinates follow the new height at once.
    void setDocumentSize(QSizeF size) { _docsize = size; }
    QRectF documentBounds() const { return QRectF(QPointF(0, 0), _docsize); }

    // Origin and grid
    QPointF origin() const override { return _origin; }
    void setOrigin(QPointF origin);
    // Registers the way back with the given manager (target: this world space), then sets.
    void setOrigin(QPointF origin, UndoManager *undo);
    // Scales about the page corner (0, 0), not about the page centre; the spacing stays.
    void scaleOriginBy(double factor);
    void flipOrigin();
    double spacing() const { return _spacing; }
    // Choosing a known ruler unit afterwards overwrites this value with 18 or 14.173.
    void setSpacing(double spacing);
    QPointF gridOffset() const { return _gridoffset; }
    // setOrigin and setSpacing already call this.
    void findGridOffset();
    QPointF snappedPoint(QPointF point) const;

    // Rounding
    double rounding() const { return _rounding; }
    // Zero or a negative step turns rounding off in the formatter, even while shouldRound() is
    // true.
    void setRounding(double rounding) { _rounding = rounding; }
    bool shouldRound() const { return _shouldround; }
    void setShouldRound(bool shouldRound) { _shouldround = shouldRound; }
    double initialRounding() const;
    void initRounding();

    // Ruler units; a null string means no unit has been chosen yet.
    QString rulerUnits() const { return _rulerunits; }
    void setRulerUnits(const QString &units);
    // Does nothing once a unit is chosen. Otherwise it takes scale feet for a US locale and scale
    // metres elsewhere, and resets the default height to match.
    void insureRulerUnits(const QLocale &locale = QLocale());
    int indexOfCurrentDocUnits() const;
    double qvglScaleConversionFactor() const override;

    // Default height of new hanging positions
    double defaultHeight() const { return _defaultHeight; }
    void setDefaultHeight(double height) { _defaultHeight = height; }
    void initializeDefaultHeight();

    // Flip
    bool flip() const { return _flip; }
    void setFlip(bool flip) { _flip = flip; }
    // Its own inverse: flipping twice gives y back.
    double flipY(double y) const override { return _docsize.height() - y; }
    double flipYifNeeded(double y) const { return _flip ? flipY(y) : y; }
    // For a box, the far edge becomes the near one, so the height is subtracted as well. On a page
    // 600 high, a box from 100 to 150 moves to 450, spanning 450 to 500.
    double flipYifNeeded(double y, double height) const { return _flip ? _docsize.height() - y - height : y; }

    // Other document-wide settings
    double hexcircleSize() const { return _hexcirclesize; }
    void setHexcircleSize(double size) { _hexcirclesize = size; }
    double hexcircleWidth() const { return _hexcirclewidth; }
    void setHexcircleWidth(double width) { _hexcirclewidth = width; }
    double minimumSectionBottom() const { return _minsectionbottom; }
    void setMinimumSectionBottom(double bottom) { _minsectionbottom = bottom; }
    double minimumSectionTop() const { return _minsectiontop; }
    void setMinimumSectionTop(double top) { _minsectiontop = top; }
    bool scaleToOnePageBeforePrinting() const { return _scaleToOnePage; }
    void setScaleToOnePageBeforePrinting(bool scale) { _scaleToOnePage = scale; }
    void toggleScaleToOnePageBeforePrinting() { _scaleToOnePage = !_scaleToOnePage; }
    bool allowZoomedPrinting() const { return _allowZoomedPrinting; }
    void setAllowZoomedPrinting(bool allow) { _allowZoomedPrinting = allow; }
    // This flag, the saved zoom and the visible rectangle belong to a print run; neither plot form
    // stores them.
    bool restoreZoomAfterPrinting() const { return _restoreZoomAfterPrinting; }
    void setRestoreZoomAfterPrinting(bool restore) { _restoreZoomAfterPrinting = restore; }
    double savedZoomWhilePrinting() const { return _savedZoomWhilePrinting; }
    void setSavedZoomWhilePrinting(double zoom) { _savedZoomWhilePrinting = zoom; }
    QRectF rectVisibleBeforePrinting() const { return _rectVisibleBeforePrinting; }
    void setRectVisibleBeforePrinting(QRectF rect) { _rectVisibleBeforePrinting = rect; }

    // The keys of the document dictionary and the children of <qvplot>: one word in both forms,
    // except the field-style sizes, which the XML names apart.
    static inline const QString DocWidthKey = QStringLiteral("docwidth");
    static inline const QString DocHeightKey = QStringLiteral("docheight");
    static inline const QString UnitsKey = QStringLiteral("units");
    static inline const QString OriginXKey = QStringLiteral("originx");
    static inline const QString OriginYKey = QStringLiteral("originy");
    static inline const QString HexcircleSizeKey = QStringLiteral("hexcirclesize");
    static inline const QString HexcircleWidthKey = QStringLiteral("hexcirclewidth");
    // The XML counterparts of HexcircleSizeKey and HexcircleWidthKey. Both pairs carry the same
    // two fields, so a change to one form must be matched in the other.
    static inline const QString FieldStyleSizeTag = QStringLiteral("fieldstylesize");
    static inline const QString FieldStyleWidthTag = QStringLiteral("fieldstylewidth");
    static inline const QString ShouldRoundKey = QStringLiteral("shouldrnd");
    static inline const QString SinglePageKey = QStringLiteral("singlepage");
    static inline const QString AllowZoomedPrintingKey = QStringLiteral("allowZoomedPrinting");
    static inline const QString RoundKey = QStringLiteral("round");
    static inline const QString FlipKey = QStringLiteral("flip");
    static inline const QString MinSectionBottomKey = QStringLiteral("min_sect_bottom");
    static inline const QString MinSectionTopKey = QStringLiteral("min_sect_top");
    static inline const QString DefaultHeightKey = QStringLiteral("default_height");

    // Binary plot form
    void addToDictionary(QVariantMap &dict) const;
    void setupWithDictionary(const QVariantMap &dict);

    // XML plot form: children of the <qvplot> root
    void addToXMLRoot(ZQXMLObject &root) const;
    void setupWithXMLRoot(const ZQXMLObject &root);

    // Formatting lengths (points → text in the ruler unit)
    QString rulerStringFromFloat(double points) const override;
    // Ignores _shouldround. The origin and the rounding step are shown through it, so that their
    // text is not itself rounded to the step.
    QString unroundedRulerStringFromFloat(double points) const;
    // Rounds first, then converts. In scale feet with step 4.5, 46 points become 45, which is 2
    // feet and half a foot: 2'-6". An unknown unit yields no number, at most a minus sign.
    static QString rulerStringFromFloat(double points, bool shouldRound, double rounding,
                                        const QString &units);
    // Measures from the origin; xFromString adds the origin back.
    QString stringFromX(double x) const override;
    QString stringFromY(double y) const override;
    QString stringFromPoint(QPointF point) const;
    QString originXString() const;
    QString originYString() const;
    QString roundingString() const;
    QString defaultHeightString() const;
    // Takes pounds and divides by 2.2 in a metric document: 22 gives 10.0kg.
    QString weightString(double pounds) const;

    // Parsing lengths (text or number → points)
    double floatWithUnitsObject(const QVariant &object) const override;
    // Takes the number in the document's own unit: 2 in a scale-feet document is 36 points.
    // floatWithUnitsObject, by contrast, lets a typed unit mark override the document's unit.
    double floatFromRulerObject(const QVariant &object) const;
    // Text that cannot be read as a length leaves the height unchanged.
    void setDefaultHeightWithString(const QVariant &object);
    double xFromString(const QVariant &object) const override;
    double yFromString(const QVariant &object) const override;
    // The order of tests decides. A foot mark or an inner dash wins over an inch mark, so 5'-6"
    // counts as feet, and cm and mm are looked for before a bare m. A leading dash is only a sign.
    static int typeOfUnitsForObject(const QVariant &object, int defaultUnits);
    // Returns scale points whatever the document's unit: 6 inches give 9. An unknown type counts
    // as feet.
    static double floatWithUnitsFloat(double value, int type);
    static double floatWithUnitsObject(const QVariant &object, int defaultUnits);
    static int typeOfUnitsForRulerUnits(const QString &units);
    // Returns pounds: 10kg gives 22. A number without a mark is taken as pounds.
    static double weightWithString(const QString &text);
    // stageRight gives the rectangle's x and downstage its y. The size is the difference to the
    // opposite side, so it is negative when the sides come in reverse order.
    QRectF rectWithSL(const QVariant &stageLeft, const QVariant &stageRight, const QVariant &downstage,
                      const QVariant &upstage) const;

    // Coordinates relative to the origin
    double xFromFloat(float value) const { return _origin.x() + value; }
    double yFromFloat(float value) const { return _origin.y() + value; }
    double floatFromX(double x) const { return x - _origin.x(); }
    double floatFromY(double y) const { return y - _origin.y(); }
    // The move that carries a point to its mirror image across the origin: from 30 with the origin
    // at 50 it is 40, landing on 70.
    double dxFromMirrorPoint(QPointF point) const { return 2 * (_origin.x() - point.x()); }
    double dyFromMirrorPoint(QPointF point) const { return 2 * (_origin.y() - point.y()); }

    // Unit questions
    bool usesMetricSystem() const;
    bool usesScaledRuler() const;
    double scaleFloatWithFloat(double points) const;

private:
    // Points per ruler unit of the formatter and of parsing in the document's unit.
    static double pointsPerRulerUnit(const QString &units, double otherwise);

    QSizeF _docsize{0, 0};
    // Null means no unit chosen. The writers test isNull(), whereas insureRulerUnits also treats
    // an empty string as unset.
    QString _rulerunits;
    bool _flip = false;
    QPointF _origin{0, 0};
    bool _scaleToOnePage = false;
    // Derived from _origin and _spacing; never set it alone.
    QPointF _gridoffset{0, 0};
    // Zero until a unit is chosen; the grid offset is then zero and snapping returns points
    // unchanged.
    double _spacing = 0;
    // Negative marks a step not chosen yet, which initRounding fills in. It is saved as it stands,
    // so the mark survives a save.
    double _rounding = -1;
    bool _shouldround = false;
    double _hexcirclesize = 8;
    double _hexcirclewidth = 0.5;
    double _minsectionbottom = 0;
    double _minsectiontop = 0;
    // 20 scale feet at 18 points each.
    double _defaultHeight = 360;
    bool _allowZoomedPrinting = false;
    bool _restoreZoomAfterPrinting = false;
    double _savedZoomWhilePrinting = 0;
    QRectF _rectVisibleBeforePrinting;
};
