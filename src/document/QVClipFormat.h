// The system's own clipboard formats, shared by the canvas that writes them and the document
// that reads them: the archive of shapes, the archive of instrument types, and the XML clip
// (also the component file) carried as plain UTF-8 text.
#pragma once

#include <QString>

class QVClipFormat
{
public:
    QVClipFormat() = delete;

    // Keyed archive of the copied objects, bottom first.
    static inline const QString ShapesType = QStringLiteral("qv_shapes");
    // Keyed archive of the copied instruments' types; only when there are some.
    static inline const QString KeyEntriesType = QStringLiteral("qv_key_entries");
    static inline const QString PlainTextType = QStringLiteral("text/plain");
    static inline const QString PDFType = QStringLiteral("application/pdf");
    static inline const QString PNGType = QStringLiteral("image/png");
    // Preference: copying also writes the XML clip as text, and pasting reads such text.
    static inline const QString XMLPasteboardPreference = QStringLiteral("xml_pasteboard_format");
    // Preference: delimited light data on the clipboard is comma-separated, else tab-separated.
    static inline const QString CommaDelimiterPreference = QStringLiteral("useCommaDelimiter");

    // The clip: <qv_clip> with <shapes> (always, first) and <key> (only with instrument types).
    static inline const QString ClipTag = QStringLiteral("qv_clip");
    static inline const QString ShapesTag = QStringLiteral("shapes");
    static inline const QString ShapeTag = QStringLiteral("shape");
    static inline const QString KeyTag = QStringLiteral("key");
    static inline const QString ComponentExtension = QStringLiteral("qvclip");
};
