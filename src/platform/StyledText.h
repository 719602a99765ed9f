#pragma once

#include "platform/Color.h"

#include <QList>
#include <QString>

#include <QMetaType>

#include <optional>

// Natural follows the writing direction and writes no alignment of its own.
enum class TextAlignment { Natural, Left, Center, Right, Justified };

struct TextAttributes {
    QString fontFamily = QStringLiteral("Helvetica");
    double fontSize = 12; // points; rich text keeps half points
    bool bold = false;
    bool italic = false;
    // None: the default text colour. RTF keeps 8 bits a channel and no alpha, so components that
    // are multiples of 1/255 survive a trip through it exactly.
    std::optional<Color> color = std::nullopt;
    // A paragraph's alignment; every run of one paragraph carries the same value.
    TextAlignment alignment = TextAlignment::Natural;
    friend bool operator==(const TextAttributes &, const TextAttributes &) = default;
};

struct TextRun {
    QString text;
    TextAttributes attributes;
    friend bool operator==(const TextRun &, const TextRun &) = default;
};

// The rich text of notes and text areas: runs of text with their attributes. Adjacent runs
// never share attributes and no run is empty, so equal texts compare equal.
class StyledText
{
public:
    StyledText() = default;
    explicit StyledText(const QString &plainText, const TextAttributes &attributes = {});

    void append(const QString &text, const TextAttributes &attributes);
    void append(const StyledText &other);

    QString string() const;
    qsizetype length() const;
    bool isEmpty() const { return m_runs.isEmpty(); }
    const QList<TextRun> &runs() const { return m_runs; }
    // The attributes at a position (UTF-16 units); past the end, those of the last run.
    TextAttributes attributesAt(qsizetype position) const;

    friend bool operator==(const StyledText &, const StyledText &) = default;

    // Archives carry styled text inline under the value type name "StyledText", as its RTF.
    // Registered when this file's code is linked; start-up lists may call it again safely.
    static void registerArchiveType();

private:
    QList<TextRun> m_runs;
};

Q_DECLARE_METATYPE(StyledText)
