// QVRulerBlock: the graphic scale of a plot, a row (or column) of bars alternately white and
// light grey from the ruler origin to each side, numbered beside every second bar. Built as one
// group of plain rectangles and text fields from the document's world space and the options
// sheet; the document adds it to its current layer.
#pragma once

#include <QFont>
#include <QString>

#include <memory>

class QVDocument;
class QVGroup;
class QVRulerBlockOptionsController;

class QVRulerBlock
{
public:
    QVRulerBlock() = delete;

    // Along the block: one foot in "Scale Feet", half a metre in "Scale Meters".
    static constexpr double ImperialBarLength = 18;
    static constexpr double MetricBarLength = 28.35;
    // Across the block.
    static constexpr double BarThickness = 9;
    // Numbers lie this far from the bars' base line, or the reverse distance on the other side.
    static constexpr double TextOffset = 18;
    static constexpr double ReverseTextOffset = -9;
    static constexpr double LabelFontSize = 10;
    // More bars on one side than this (a typed "1e9") refuses the block instead of filling
    // memory; a scale that long is no use on a plot.
    static constexpr qsizetype MaximumBarsPerSide = 1000;

    // A new group holding the block, not in any layer; none, with a message, when a distance is
    // not a finite number or needs more bars than allowed.
    static std::shared_ptr<QVGroup> rulerBlockWithQVDocument(QVDocument &document,
                                                             const QVRulerBlockOptionsController &options);
    // The number of bars whose start lies inside the distance; -1 for a distance refused.
    static qsizetype barCountForDistance(double distance, double barLength);
    // Helvetica as the machine's fontconfig resolves it.
    static QFont labelFont();

    // Makes the document's ruler-block command build through this class.
    static void registerWithDocuments();
};
