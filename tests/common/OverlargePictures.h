// Pictures whose headers claim more pixels than they hold: a few hundred bytes that a reader must
// refuse from their header, never allocating what they claim.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QSize>
#include <QtEndian>

// A picture of one colour; a JPEG progressive when asked.
inline QByteArray encodedPicture(QSize size, const char *format, bool progressive = false,
                                 QColor colour = Qt::gray)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(picture) ? bytes : QByteArray();
}

// A small JPEG whose frame header claims the size (each side at most 65,500); empty when the
// encoder wrote no frame header where one is looked for. Progressive when asked: a few hundred
// bytes that decode through coefficients for the whole claimed size.
inline QByteArray jpegClaiming(QSize size, bool progressive = false)
{
    QByteArray bytes = encodedPicture(QSize(16, 16), "JPEG", progressive);
    // After the start marker, segments: FF, their marker, a length counting its own two bytes.
    for (qsizetype at = 2; at + 9 <= bytes.size() && uchar(bytes[at]) == 0xFF;) {
        const uchar marker = uchar(bytes[at + 1]);
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            qToBigEndian<quint16>(quint16(size.height()), bytes.data() + at + 5);
            qToBigEndian<quint16>(quint16(size.width()), bytes.data() + at + 7);
            return bytes;
        }
        at += 2 + qFromBigEndian<quint16>(bytes.constData() + at + 2);
    }
    return QByteArray();
}

// A one-pixel PNG whose header claims the size (and 16-bit channels when asked), its checksum
// made good.
inline QByteArray pngClaiming(QSize size, bool sixteenBit = false)
{
    QByteArray bytes = encodedPicture(QSize(1, 1), "PNG");
    // The header chunk follows the 8-byte signature: length, "IHDR", width, height, bit depth,
    // four more bytes, then the CRC of its type and data.
    qToBigEndian<quint32>(quint32(size.width()), bytes.data() + 16);
    qToBigEndian<quint32>(quint32(size.height()), bytes.data() + 20);
    if (sixteenBit)
        bytes[24] = 16;
    quint32 crc = 0xFFFFFFFFu;
    for (qsizetype i = 12; i < 29; ++i) {
        crc ^= uchar(bytes[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    qToBigEndian<quint32>(~crc, bytes.data() + 29);
    return bytes;
}
