// Draws the inspector pane's images: "action_mini" (12 x 12, the cog of the pull-down menus'
// title items) and "beams24" with its checked look "beams24_alt" (24 x 24, the beam tab's cell).
// Built and run by make-tool-images.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cstdio>

namespace
{
const QColor Ink(0x26, 0x2b, 0x33);
const QColor AltPlate(0xd4, 0xe4, 0xfb);
const QColor AltEdge(0x2f, 0x6f, 0xd0);
const QColor AltInk(0x13, 0x3f, 0x86);

QImage blank(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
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
        turn.rotate(tooth * 45.0);
        QPainterPath t;
        t.addRect(QRectF(-1.1, -5.8, 2.2, 2.4));
        wheel.addPath(turn.map(t));
    }
    wheel.addEllipse(QPointF(6, 6), 4.1, 4.1);
    wheel.setFillRule(Qt::WindingFill);
    QPainterPath hole;
    hole.addEllipse(QPointF(6, 6), 1.6, 1.6);
    p.drawPath(wheel.simplified().subtracted(hole));
    return image;
}

QImage beams(bool checked)
{
    QImage image = blank(24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QColor ink = Ink;
    if (checked) {
        p.setPen(QPen(AltEdge, 1));
        p.setBrush(AltPlate);
        p.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 4, 4);
        ink = AltInk;
    }
    // A lamp at the top, its beam widening downward onto a floor line.
    p.setPen(Qt::NoPen);
    QColor beam = ink;
    beam.setAlphaF(0.3);
    p.setBrush(beam);
    QPolygonF cone;
    cone << QPointF(9.5, 8) << QPointF(14.5, 8) << QPointF(20, 20) << QPointF(4, 20);
    p.drawPolygon(cone);
    p.setBrush(ink);
    p.drawRoundedRect(QRectF(8, 3, 8, 5.5), 1.5, 1.5);
    p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3, 20.5), QPointF(21, 20.5));
    return image;
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const std::pair<const char *, QImage> images[] = {
        {"action_mini", cog()}, {"beams24", beams(false)}, {"beams24_alt", beams(true)}};
    for (const auto &[name, image] : images) {
        const QString file = out.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
        if (!image.save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    std::printf("3 inspector images\n");
    return 0;
}
