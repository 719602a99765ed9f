// The titles a table's or an outline's header draws, section by section, for tests that judge a
// header by what it shows rather than by its pixels.
#pragma once

#include "RecordingPaintDevice.h"

#include <QHeaderView>

struct HeaderTitle {
    // The texts drawn within the section, joined, and the rectangle they cover.
    QString text;
    QRectF rect;
    // The section, in the header viewport's coordinates.
    QRectF section;
};

inline QList<HeaderTitle> drawnHeaderTitles(QHeaderView *header)
{
    const QList<RecordingPaintEngine::Text> drawn = RecordingPaintDevice::textsOf(header->viewport());
    QList<HeaderTitle> titles;
    for (int section = 0; section < header->count(); ++section) {
        HeaderTitle title;
        title.section = QRectF(header->sectionViewportPosition(section), 0, header->sectionSize(section),
                               header->height());
        for (const RecordingPaintEngine::Text &text : drawn)
            if (title.section.contains(text.rect.center())) {
                title.text += text.text;
                title.rect |= text.rect;
            }
        titles << title;
    }
    return titles;
}
