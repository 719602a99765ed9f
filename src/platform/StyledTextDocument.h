#pragma once

#include "platform/StyledText.h"

class QTextDocument;

// Styled text in Qt's text system, which lays it out in a box, draws it with a QPainter and
// edits it in a text view; the way back keeps what styled text can hold.
class StyledTextDocument
{
public:
    // Replaces the document's content.
    static void fill(QTextDocument &document, const StyledText &text);
    static StyledText fromDocument(const QTextDocument &document);
};
