#include "canvas/QVRulerBlock.h"

#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVGeneratedBlocks.h"
#include "foundation/ZQStatusReporter.h"
#include "platform/Color.h"
#include "shapes/QVGroup.h"
#include "text/QVTextfield.h"

#include <QFontInfo>

#include <cmath>
#include <limits>

namespace
{

// Bars are counted from their index, never by adding lengths up, so rounding cannot add a bar;
// a distance within this of a bar's start ends before that bar.
constexpr double kDistanceTolerance = 1e-3;

class Builder
{
public:
    // The font is looked up once for the block, not per label.
    Builder(QVGroup &group, bool includeText)
        : _group(group), _includeText(includeText), _font(includeText ? QVRulerBlock::labelFont() : QFont())
    {
    }

    void addBar(const QRectF &rect)
    {
        auto bar = std::make_shared<QVShape>();
        bar->initForAlgorithm();
        bar->setLocation(QPointF(rect.x(), rect.y()));
        bar->setSize(rect.size());
        bar->setStrokeWidth(0.5);
        bar->setStrokeColor(Color::blackColor());
        bar->setFillColor(_white ? Color::whiteColor() : Color::colorWithCalibratedWhite(2.0 / 3));
        bar->setDrawStroke(true);
        bar->setDrawFill(true);
        _white = !_white;
        _group.addObject(bar);
    }

    void addLabel(int number, const QPointF &at)
    {
        if (!_includeText)
            return;
        auto label = std::make_shared<QVTextfield>();
        label->initForAlgorithm();
        label->setAlignment(QVTextfield::AlignCenter);
        label->setText(QString::asprintf("%i", number));
        label->findDrawPoint();
        label->setFont(_font);
        label->centerOnPoint(at);
        _group.addObject(label);
    }

    // The second run starts light grey, so the colours alternate across the origin too.
    void startSecondRun() { _white = false; }

private:
    QVGroup &_group;
    bool _includeText;
    QFont _font;
    bool _white = true;
};

double distanceInPoints(const QVDocumentWorldSpace &world, const QString &text)
{
    // A text the reader does not understand is refused like any distance that is no number.
    if (!QVShapeWorld::isReadableLength(text))
        return std::numeric_limits<double>::quiet_NaN();
    return world.floatFromRulerObject(QVariant(text));
}

} // namespace

qsizetype QVRulerBlock::barCountForDistance(double distance, double barLength)
{
    if (!std::isfinite(distance) || !(barLength > 0))
        return -1;
    if (distance <= kDistanceTolerance)
        return 0;
    // Bar i starts at i × length; count the starts that lie inside the distance.
    const double count = std::ceil((distance - kDistanceTolerance) / barLength);
    if (count > double(MaximumBarsPerSide))
        return -1;
    return qsizetype(count);
}

QFont QVRulerBlock::labelFont()
{
    // Whatever face fontconfig gives for Helvetica, named by its real family so that files name
    // a font that exists.
    QFont wanted(QStringLiteral("Helvetica"));
    wanted.setStyleHint(QFont::SansSerif);
    QFont font(QFontInfo(wanted).family());
    font.setPointSizeF(LabelFontSize);
    return font;
}

std::shared_ptr<QVGroup> QVRulerBlock::rulerBlockWithQVDocument(QVDocument &document,
                                                                const QVRulerBlockOptionsController &options)
{
    const QVDocumentWorldSpace *world = document.world();
    if (!world)
        return nullptr;
    const QPointF origin = world->origin();
    const bool metric = world->usesMetricSystem();
    const double length = metric ? MetricBarLength : ImperialBarLength;
    const int step = metric ? 1 : 2;
    const double text = options.reverseText() ? ReverseTextOffset : TextOffset;
    const qsizetype first = barCountForDistance(distanceInPoints(*world, options.leftDistance()), length);
    const qsizetype second = barCountForDistance(distanceInPoints(*world, options.rightDistance()), length);
    if (first < 0 || second < 0) {
        ZQStatusReporter::alertUserToStatus(
            QStringLiteral("The ruler block was not made: each distance must be a number of at most %1 bars.")
                .arg(MaximumBarsPerSide),
            1);
        return nullptr;
    }

    auto group = std::make_shared<QVGroup>();
    group->initForAlgorithm();
    Builder build(*group, options.includeText());
    const double ox = origin.x(), oy = origin.y();
    // The bar after index i (its far end) is (i + 1) bars from the origin; every second end is
    // numbered.
    const auto numberAt = [step](qsizetype i) { return int((i + 1) / 2) * step; };
    if (options.vertical()) {
        for (qsizetype i = 0; i < first; ++i) {
            build.addBar(QRectF(ox, oy + double(i) * length, BarThickness, length));
            if ((i + 1) % 2 == 0)
                build.addLabel(numberAt(i), QPointF(ox + text, oy + double(i + 1) * length));
        }
        build.addLabel(0, QPointF(ox + text, oy));
        build.startSecondRun();
        for (qsizetype i = 0; i < second; ++i) {
            const double y = oy - double(i + 1) * length;
            build.addBar(QRectF(ox, y, BarThickness, length));
            if ((i + 1) % 2 == 0)
                build.addLabel(numberAt(i), QPointF(ox + text, y));
        }
    } else {
        for (qsizetype i = 0; i < first; ++i) {
            const double x = ox - double(i + 1) * length;
            build.addBar(QRectF(x, oy, length, BarThickness));
            if ((i + 1) % 2 == 0)
                build.addLabel(numberAt(i), QPointF(x, oy + text));
        }
        build.addLabel(0, QPointF(ox, oy + text));
        build.startSecondRun();
        for (qsizetype i = 0; i < second; ++i) {
            build.addBar(QRectF(ox + double(i) * length, oy, length, BarThickness));
            if ((i + 1) % 2 == 0)
                build.addLabel(numberAt(i), QPointF(ox + double(i + 1) * length, oy + text));
        }
    }
    group->setBoundsFromObjects();
    return group;
}

void QVRulerBlock::registerWithDocuments()
{
    QVGeneratedBlocks::setRulerBlockMaker(
        [](QVDocument &document, QVRulerBlockOptionsController &options) -> std::shared_ptr<QVShape> {
            return rulerBlockWithQVDocument(document, options);
        });
}
