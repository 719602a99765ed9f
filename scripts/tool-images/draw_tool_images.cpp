// Draws the 48 x 48 images of the tool palette's cells: each tool's plain look, its "_alt" look
// (checked, one-shot: a blue plate) and its "_lock" look (checked, locked: an amber plate with a
// padlock). Built and run by make-tool-images.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace
{
// The glyphs below use literal coordinates on a 48 grid. A larger Size would stretch the canvas,
// the plate and the two "Aa" text boxes, but leave the other drawings where they are.
constexpr int Size = 48;
const QColor Ink(0x26, 0x2b, 0x33);
const QColor AltPlate(0xd4, 0xe4, 0xfb);
const QColor AltEdge(0x2f, 0x6f, 0xd0);
const QColor AltInk(0x13, 0x3f, 0x86);
const QColor LockPlate(0xfc, 0xe3, 0xbf);
const QColor LockEdge(0xc2, 0x6a, 0x00);
const QColor LockInk(0x5a, 0x32, 0x00);

enum class Look { Plain, Alt, Lock };
using Glyph = std::function<void(QPainter &, const QColor &ink)>;

// Round caps reach half the pen's width past a line's end points, so strokes that meet at a corner
// join without a notch.
QPen pen(const QColor &ink, double width)
{
    return QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Sets a pen and brush for each part, so it doesn't depend on what the glyph left in the painter.
void padlock(QPainter &p)
{
    // Bottom right corner: shackle over a body.
    p.setPen(pen(LockEdge, 2));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, from three o'clock counterclockwise, so this
    // is the upper half of the ellipse. It ends at x 34 and 42, y 30 + 4.5 = 34.5, where the two
    // straight legs start.
    p.drawArc(QRectF(34, 30, 8, 9), 0, 180 * 16);
    p.drawLine(QPointF(34, 34.5), QPointF(34, 37));
    p.drawLine(QPointF(42, 34.5), QPointF(42, 37));
    p.setPen(Qt::NoPen);
    p.setBrush(LockEdge);
    p.drawRoundedRect(QRectF(31.5, 36, 13, 9), 1.5, 1.5);
    // The keyhole takes the plate's colour to look cut out. Its centre, 36.8 + 1.2 = 38, is also
    // the body's: 31.5 + 6.5.
    p.setBrush(LockPlate);
    p.drawEllipse(QRectF(36.8, 38.6, 2.4, 2.4));
}

// Paints back to front: plate, glyph, padlock. The glyph is handed the ink that suits its plate,
// so one glyph function serves all three looks.
QImage draw(const Glyph &glyph, Look look)
{
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    // A QImage of a given size starts with undefined pixels, so it must be cleared before
    // painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QColor ink = Ink;
    if (look != Look::Plain) {
        const bool locked = look == Look::Lock;
        p.setPen(pen(locked ? LockEdge : AltEdge, 1.5));
        p.setBrush(locked ? LockPlate : AltPlate);
        // The 1.5 wide edge is centred on this outline, so it spans 1 to 47 and leaves one clear
        // pixel on each side: 1.75 - 0.75 = 1.
        p.drawRoundedRect(QRectF(1.75, 1.75, Size - 3.5, Size - 3.5), 7, 7);
        ink = locked ? LockInk : AltInk;
    }
    // Drops the plate's brush. Glyphs such as rectangle and oval set only a pen and would
    // otherwise be filled with the plate's colour.
    p.setBrush(Qt::NoBrush);
    glyph(p, ink);
    if (look == Look::Lock)
        padlock(p);
    return image;
}

// Centres the string in the box both ways. The font and a thin pen stay set in the painter, so a
// caller that draws lines afterwards must set its pen again. A fractional pixel size is cut to a
// whole number.
void text(QPainter &p, const QColor &ink, const QRectF &box, const QString &s, double pixelSize,
          bool bold = true, bool italic = false, const QString &family = QStringLiteral("DejaVu Sans"))
{
    QFont font(family);
    font.setPixelSize(int(pixelSize));
    font.setBold(bold);
    font.setItalic(italic);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(box, Qt::AlignCenter, s);
}

void arrow(QPainter &p, const QColor &ink)
{
    QPainterPath path;
    path.moveTo(16, 8);
    path.lineTo(16, 36);
    path.lineTo(22.5, 29.5);
    path.lineTo(27.5, 40);
    path.lineTo(32, 38);
    path.lineTo(27, 27.5);
    path.lineTo(36, 27.5);
    // Closing the path draws the last edge, from (36, 27.5) back to the tip at (16, 8).
    path.closeSubpath();
    p.setPen(pen(ink, 2));
    // A factor of 330 multiplies the ink's brightness by 3.3, so the fill follows each look's ink.
    // For the plain ink, the strongest channel goes from 51 to about 168.
    p.setBrush(ink.lighter(330));
    p.drawPath(path);
}

void leko(QPainter &p, const QColor &ink)
{
    // An ellipsoidal spotlight seen from above: body, lens tube and the yoke's ends.
    p.setPen(pen(ink, 2));
    p.setBrush(ink.lighter(330));
    p.drawRoundedRect(QRectF(17, 6, 14, 22), 3, 3);
    // The tube starts at y 28, where the body ends: 6 + 22.
    p.drawRect(QRectF(19.5, 28, 9, 13));
    p.drawLine(QPointF(17.5, 41), QPointF(30.5, 41));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(12, 17), QPointF(17, 17));
    p.drawLine(QPointF(31, 17), QPointF(36, 17));
}

void rectangle(QPainter &p, const QColor &ink)
{
    p.setPen(pen(ink, 2.5));
    p.drawRect(QRectF(9, 13, 30, 22));
}

void box3d(QPainter &p, const QColor &ink)
{
    p.setPen(pen(ink, 2.2));
    const QRectF front(8, 18, 24, 20);
    // The back face is the front one moved 8 right and 8 up, as y grows downwards. Only its top
    // and right edges are drawn; those hidden behind the front are left out.
    const QPointF d(8, -8);
    p.drawRect(front);
    p.drawLine(front.topLeft(), front.topLeft() + d);
    p.drawLine(front.topRight(), front.topRight() + d);
    p.drawLine(front.bottomRight(), front.bottomRight() + d);
    p.drawLine(front.topLeft() + d, front.topRight() + d);
    p.drawLine(front.topRight() + d, front.bottomRight() + d);
}

void oval(QPainter &p, const QColor &ink)
{
    p.setPen(pen(ink, 2.5));
    p.drawEllipse(QRectF(8, 12, 32, 24));
}

void position(QPainter &p, const QColor &ink)
{
    // A pipe with two instruments clamped on.
    p.setPen(pen(ink, 4));
    p.drawLine(QPointF(6, 18), QPointF(42, 18));
    p.setPen(pen(ink, 2));
    p.setBrush(ink.lighter(330));
    for (double x : {14.0, 30.0}) {
        // Each body is centred on its x, so 14 gives 10.5 to 17.5. Its outline starts at y 20,
        // just where the 4 wide pipe ends.
        p.drawRoundedRect(QRectF(x - 3.5, 21, 7, 13), 1.5, 1.5);
        p.drawRect(QRectF(x - 2.2, 34, 4.4, 5));
    }
}

void line(QPainter &p, const QColor &ink)
{
    p.setPen(pen(ink, 2.5));
    p.drawLine(QPointF(10, 38), QPointF(38, 10));
    p.setBrush(ink);
    p.drawEllipse(QPointF(10, 38), 2.5, 2.5);
    p.drawEllipse(QPointF(38, 10), 2.5, 2.5);
}

void line3d(QPainter &p, const QColor &ink)
{
    // A line lifted off the floor: its two heights drawn down to the ground line.
    p.setPen(QPen(ink, 1.5, Qt::DashLine));
    p.drawLine(QPointF(10, 26), QPointF(10, 40));
    p.drawLine(QPointF(36, 12), QPointF(36, 40));
    p.setPen(pen(ink, 1.5));
    p.drawLine(QPointF(6, 40), QPointF(42, 40));
    // The raised line and its end dots come last, so they lie over the dashed drops.
    p.setPen(pen(ink, 2.5));
    p.drawLine(QPointF(10, 26), QPointF(36, 12));
    p.setBrush(ink);
    p.drawEllipse(QPointF(10, 26), 2.5, 2.5);
    p.drawEllipse(QPointF(36, 12), 2.5, 2.5);
}

void curve(QPainter &p, const QColor &ink)
{
    QPainterPath path;
    path.moveTo(8, 36);
    // The first control point pulls the curve up and the second pulls it down, which gives the S
    // shape between the two ends.
    path.cubicTo(14, 4, 32, 44, 40, 12);
    p.setPen(pen(ink, 2.5));
    p.drawPath(path);
}

void plainText(QPainter &p, const QColor &ink)
{
    text(p, ink, QRectF(0, 4, Size, 38), QStringLiteral("Aa"), 24);
}

void styledText(QPainter &p, const QColor &ink)
{
    text(p, ink, QRectF(0, 2, Size, 38), QStringLiteral("Aa"), 25, true, true,
         QStringLiteral("DejaVu Serif"));
    // text() left its own pen behind, so the underline needs this one.
    p.setPen(pen(ink, 2));
    p.drawLine(QPointF(11, 36), QPointF(37, 36));
}

void channelText(QPainter &p, const QColor &ink)
{
    // A channel number as plots show it, in a circle.
    p.setPen(pen(ink, 2.2));
    p.drawEllipse(QPointF(24, 23), 15, 15);
    // The box is centred on (24, 23), the circle's centre, so the number sits in the middle.
    text(p, ink, QRectF(9, 8, 30, 30), QStringLiteral("12"), 14);
}

void circuitText(QPainter &p, const QColor &ink)
{
    // A circuit name, in a box.
    p.setPen(pen(ink, 2.2));
    p.drawRoundedRect(QRectF(7, 12, 34, 22), 3, 3);
    text(p, ink, QRectF(7, 12, 34, 22), QStringLiteral("A-7"), 13);
}

struct Tool {
    // Start of the file name; the look's suffix and ".png" are added to it.
    const char *name;
    Glyph glyph;
    // The "_alt" and "_lock" looks are drawn too.
    bool checked;
};

} // namespace

// Returns 0 when all images are written, 1 at the first that can't be saved and 2 for a wrong
// argument count. The output folder must exist already, as saving doesn't create it.
int main(int argc, char **argv)
{
    // Drawing text needs a QGuiApplication. It also takes Qt's own options out of argc, so the
    // check below counts what is left.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const Tool tools[] = {
        {"arrow48", arrow, false},        {"leko48", leko, true},        {"rectangle48", rectangle, true},
        {"rectangle348", box3d, true},    {"oval48", oval, true},        {"position48", position, true},
        {"line48", line, true},           {"line348", line3d, true},     {"curve48", curve, true},
        {"text48", plainText, true},      {"text48s", styledText, true}, {"text48c", channelText, true},
        {"text48cir", circuitText, true},
    };
    int written = 0;
    for (const Tool &tool : tools) {
        struct {
            Look look;
            const char *suffix;
            bool wanted;
        } looks[] = {
            {Look::Plain, "", true}, {Look::Alt, "_alt", tool.checked}, {Look::Lock, "_lock", tool.checked}};
        for (const auto &look : looks) {
            if (!look.wanted)
                continue;
            // For example "leko48", "_alt" and ".png" give leko48_alt.png in the output folder.
            const QString file = out.filePath(QString::fromLatin1(tool.name) +
                                              QString::fromLatin1(look.suffix) + QStringLiteral(".png"));
            // A failure ends the run, but images saved before it stay on disk.
            if (!draw(tool.glyph, look.look).save(file, "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                return 1;
            }
            ++written;
        }
    }
    std::printf("%d images\n", written);
    return 0;
}
