// Drawing instruments in tests: square symbols of known sizes in a shared symbol library of the
// test's own, types that use them, and a raster to draw into and read back.
#pragma once

#include "InstrumentFixture.h"

#include "libraries/QVSymbol.h"
#include "libraries/QVSymbolManager.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <utility>
#include <vector>

// The <symbol> of a square of that half size about the origin.
inline QString squareSymbolXML(const QString &identifier, int half)
{
    QString points;
    const std::pair<int, int> corners[] = {
        {-half, -half}, {half, -half}, {half, half}, {-half, half}, {-half, -half}};
    int op = 0;
    for (const auto &[x, y] : corners) {
        points += QStringLiteral("<pt><op>%1</op><x>%2</x><y>%3</y></pt>").arg(op).arg(x).arg(y);
        op = 1;
    }
    return QStringLiteral("<symbol><id>%1</id><points>%2</points></symbol>").arg(identifier, points);
}

class InstrumentDrawingFixture : public InstrumentFixture
{
protected:
    // The shared library's squares, by identifier and half size.
    void useLibrarySymbols(std::initializer_list<std::pair<const char *, int>> squares)
    {
        ASSERT_TRUE(symbolsDir.isValid());
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<symbols>");
        for (const auto &[id, half] : squares)
            xml += squareSymbolXML(QString::fromLatin1(id), half);
        xml += QStringLiteral("</symbols>\n");
        const QString path = symbolsDir.filePath(QStringLiteral("test.qvsymbols"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml.toUtf8());
        file.close();
        QVSymbolManager::initSharedQVSymbolManagerWithFile(path);
    }

    // A type of the kind drawn with the library symbol, or with a symbol of its own.
    QVKeyEntryPtr typeWithSymbol(const char *kind, const char *id, const char *symbol, int ownHalf = 0)
    {
        QVKeyEntryPtr entry = addType(kind, id, {});
        const QString identifier = QString::fromLatin1(symbol);
        QVSymbolPtr own;
        if (ownHalf > 0)
            own = QVSymbol::symbolWithXMLObject(*parseXML(squareSymbolXML(identifier, ownHalf)));
        entry->setSymbolID(identifier, own);
        return entry;
    }

    // An instrument of the type at the point, filled and stroked as given.
    std::shared_ptr<QVLight> lightAt(const char *keyID, const QPointF &at, const Color &fill = Color(1, 0, 0),
                                     const Color &stroke = Color(0, 0, 1), double width = 4)
    {
        auto light = newLight(keyID);
        light->setLocation(at);
        light->setRotation(0);
        light->setFillColor(fill);
        light->setStrokeColor(stroke);
        light->setDrawFill(true);
        light->setDrawStroke(true);
        light->setStrokeWidth(width);
        return light;
    }

    // Shows the value under the key in a label, moved by dx from where it is placed.
    static std::shared_ptr<QVInfoTextField> labelFor(QVLight &light, const char *key, const char *value,
                                                     double dx)
    {
        const QString field = QString::fromLatin1(key);
        light.setInfo(QString::fromLatin1(value), field);
        light.infoTextFields()->addFieldForKey(field);
        auto label = light.infoTextFields()->labelForKey(field);
        if (label)
            label->offsetLocationByX(dx, 0);
        return label;
    }

    static QImage whiteImage(int width = 200, int height = 200)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::white);
        return image;
    }

    static QColor pixel(const QImage &image, const QPointF &at)
    {
        return image.pixelColor(int(at.x()), int(at.y()));
    }

    // Whether a pixel inside the rectangle differs from white.
    static bool inkInside(const QImage &image, const QRectF &rect)
    {
        const QRect area = rect.toAlignedRect().intersected(image.rect());
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y) != QColor(Qt::white))
                    return true;
        return false;
    }

    QTemporaryDir symbolsDir;
};
