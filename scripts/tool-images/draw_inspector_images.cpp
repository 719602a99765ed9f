// Draws the inspector pane's images: "action_mini" (12 x 12, the cog of the pull-down menus'
// title items) and the tab cells' 24 x 24 images, each with its checked look "_alt": "beams24"
// and "insp_document24", "insp_layers24", "insp_drawing24", "insp_measurement24",
// "insp_symbol24", "insp_position24", "insp_info24", "insp_tools24". Built and run by
// make-tool-images.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace
{
// Ink draws the cog and the unchecked cells; the three Alt colours belong to the checked look, as
// plate fill, plate edge and glyph ink.
const QColor Ink(0x26, 0x2b, 0x33);
const QColor AltPlate(0xd4, 0xe4, 0xfb);
const QColor AltEdge(0x2f, 0x6f, 0xd0);
const QColor AltInk(0x13, 0x3f, 0x86);

QImage blank(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is painted over
    // it.
    image.fill(Qt::transparent);
    return image;
}

QImage cog()
{
    QImage image = blank(12);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    // Eight teeth round a wheel with a hole.
    QPainterPath wheel;
    for (int tooth = 0; tooth < 8; ++tooth) {
        QTransform turn;
        turn.translate(6, 6);
        // The rotation is applied to a tooth first and the shift to the centre second, so each
        // tooth turns about the wheel's middle. The order of these two calls matters.
        turn.rotate(tooth * 45.0);
        QPainterPath t;
        // The tooth spans radius 3.4 to 5.8 and the wheel reaches 4.1, so they overlap by 0.7 and
        // leave no gap. The outer corners lie about 5.9 from the centre, so no angle cuts them off
        // in a 12-pixel image.
        t.addRect(QRectF(-1.1, -5.8, 2.2, 2.4));
        wheel.addPath(turn.map(t));
    }
    wheel.addEllipse(QPointF(6, 6), 4.1, 4.1);
    // With the default odd-even rule the overlaps of teeth and wheel would turn into holes;
    // winding fill joins them before the hole is cut.
    wheel.setFillRule(Qt::WindingFill);
    QPainterPath hole;
    hole.addEllipse(QPointF(6, 6), 1.6, 1.6);
    p.drawPath(wheel.simplified().subtracted(hole));
    return image;
}

using Glyph = std::function<void(QPainter &, const QColor &ink)>;

QPen pen(const QColor &ink, double width)
{
    // Round caps carry a line half its width past both end points, which the glyphs' coordinates
    // have to allow for.
    return QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A cell's image: the glyph, on a blue plate when checked.
QImage cell(const Glyph &glyph, bool checked)
{
    QImage image = blank(24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QColor ink = Ink;
    if (checked) {
        p.setPen(QPen(AltEdge, 1));
        p.setBrush(AltPlate);
        // The half-pixel inset centres the 1-wide edge on the outermost pixels, so it stays sharp
        // and whole.
        p.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 4, 4);
        ink = AltInk;
    }
    // The plate's pen and brush are still set here in a checked cell, so a glyph has to set its
    // own before it draws.
    glyph(p, ink);
    return image;
}

QColor faint(QColor ink)
{
    ink.setAlphaF(0.3);
    return ink;
}

// A lamp at the top, its beam widening downward onto a floor line.
void beams(QPainter &p, const QColor &ink)
{
    p.setPen(Qt::NoPen);
    p.setBrush(faint(ink));
    QPolygonF cone;
    cone << QPointF(9.5, 8) << QPointF(14.5, 8) << QPointF(20, 20) << QPointF(4, 20);
    p.drawPolygon(cone);
    p.setBrush(ink);
    // Drawn after the cone so that the solid lamp, which ends at 8.5, covers the cone's top edge
    // at 8.
    p.drawRoundedRect(QRectF(8, 3, 8, 5.5), 1.5, 1.5);
    p.setPen(pen(ink, 1.5));
    p.drawLine(QPointF(3, 20.5), QPointF(21, 20.5));
}

// A page with a folded corner.
void document(QPainter &p, const QColor &ink)
{
    p.setPen(pen(ink, 1.4));
    p.setBrush(Qt::NoBrush);
    QPolygonF page;
    page << QPointF(6, 3) << QPointF(14, 3) << QPointF(18.5, 7.5) << QPointF(18.5, 21) << QPointF(6, 21);
    p.drawPolygon(page);
    p.drawPolyline(QPolygonF() << QPointF(14, 3) << QPointF(14, 7.5) << QPointF(18.5, 7.5));
    for (double y : {11.5, 14.5, 17.5})
        p.drawLine(QPointF(9, y), QPointF(15.5, y));
}

// Three sheets stacked.
void layers(QPainter &p, const QColor &ink)
{
    // Painted from the bottom sheet up, with centres at y 16, 11 and 6. The opaque white fill
    // hides what lies beneath a lower sheet, while the top one is only tinted.
    for (int i = 2; i >= 0; --i) {
        const double y = 6 + i * 5;
        QPolygonF sheet;
        sheet << QPointF(12, y - 3.5) << QPointF(20.5, y) << QPointF(12, y + 3.5) << QPointF(3.5, y);
        p.setPen(pen(ink, 1.3));
        p.setBrush(i == 0 ? faint(ink) : QBrush(Qt::white));
        p.drawPolygon(sheet);
    }
}

// A square and a circle, stroked and filled.
void drawing(QPainter &p, const QColor &ink)
{
    p.setPen(pen(ink, 1.5));
    p.setBrush(faint(ink));
    p.drawRect(QRectF(3.5, 3.5, 10, 10));
    // White rather than tinted, so the circle hides the square's corner where they overlap.
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(10, 10, 10.5, 10.5));
}

// A ruler with its ticks.
void measurement(QPainter &p, const QColor &ink)
{
    p.save();
    p.translate(12, 12);
    p.rotate(-45);
    p.setPen(pen(ink, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(-10, -3.5, 20, 7));
    for (int i = 0; i < 7; ++i) {
        const double x = -7.5 + i * 2.5;
        // Even ticks run to the ruler's middle and odd ones stop at -1.5, giving four long and
        // three short.
        p.drawLine(QPointF(x, -3.5), QPointF(x, i % 2 ? -1.5 : 0));
    }
    p.restore();
}

// An instrument's outline, as the palette draws one.
void symbol(QPainter &p, const QColor &ink)
{
    p.setPen(pen(ink, 1.4));
    p.setBrush(faint(ink));
    QPolygonF body;
    body << QPointF(8, 3) << QPointF(16, 3) << QPointF(16, 14) << QPointF(19, 20) << QPointF(5, 20)
         << QPointF(8, 14);
    p.drawPolygon(body);
    p.drawLine(QPointF(8, 14), QPointF(16, 14));
}

// A pipe with two lamps hung on it.
void position(QPainter &p, const QColor &ink)
{
    p.setPen(pen(ink, 2));
    p.drawLine(QPointF(2.5, 7), QPointF(21.5, 7));
    p.setPen(pen(ink, 1.3));
    p.setBrush(faint(ink));
    for (double x : {6.5, 14.5})
        p.drawRoundedRect(QRectF(x, 9, 4, 9), 1, 1);
}

// An "i" in a circle.
void info(QPainter &p, const QColor &ink)
{
    p.setPen(pen(ink, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.setPen(pen(ink, 2.2));
    // With its round caps the 2.2-wide stem starts at 9.9, which keeps it clear of the dot ending
    // at 8.7.
    p.drawLine(QPointF(12, 11), QPointF(12, 17));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QPointF(12, 7.3), 1.4, 1.4);
}

// A spanner.
void tools(QPainter &p, const QColor &ink)
{
    p.save();
    p.translate(12, 12);
    p.rotate(45);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    QPainterPath spanner;
    spanner.addRoundedRect(QRectF(-1.8, -3, 3.6, 13), 1.5, 1.5);
    spanner.addEllipse(QPointF(0, -6), 4.8, 4.8);
    QPainterPath jaw;
    // The slot starts at -11.5, beyond the head's top at -10.8, so the jaw is open at its end.
    jaw.addRect(QRectF(-1.6, -11.5, 3.2, 6));
    p.drawPath(spanner.simplified().subtracted(jaw));
    p.restore();
}
} // namespace

int main(int argc, char **argv)
{
    // Qt removes the options it recognises from argc and argv, so the argument count is checked
    // only afterwards.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QList<std::pair<QString, QImage>> images = {{QStringLiteral("action_mini"), cog()}};
    const std::pair<const char *, Glyph> cells[] = {
        {"beams24", beams},         {"insp_document24", document}, {"insp_layers24", layers},
        {"insp_drawing24", drawing}, {"insp_measurement24", measurement}, {"insp_symbol24", symbol},
        {"insp_position24", position}, {"insp_info24", info},       {"insp_tools24", tools}};
    // Each glyph gives two images, plain and checked; with the cog that makes 19.
    for (const auto &[name, glyph] : cells) {
        images.append({QString::fromLatin1(name), cell(glyph, false)});
        images.append({QString::fromLatin1(name) + QStringLiteral("_alt"), cell(glyph, true)});
    }
    for (const auto &[name, image] : std::as_const(images)) {
        const QString file = out.filePath(name + QStringLiteral(".png"));
        // Saving does not create the output folder, so a missing one ends the run here with status
        // 1. Images written before a failure stay in place.
        if (!image.save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    std::printf("%d inspector images\n", int(images.size()));
    return 0;
}
