#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <string>

// The text of an XML file as it is read, a piece at a time: the characters ZQXMLParser drops
// (control characters other than tab and the line ends) are taken out of each piece as it comes
// and counted, so that a damaged file's run of zero bytes costs the time to read it, not its
// size in memory. What is kept, once made into text by finish(), reads as the whole file would,
// also when a piece ends inside a character and when the file is not UTF-8.
class ZQXMLFileText
{
public:
    // Moves what the parser would read of the piece to its front; answers how many bytes that is.
    qsizetype keep(char *piece, qsizetype size);
    // The kept bytes of the whole file made into the text the parser reads: a file that was not
    // UTF-8 is Mac OS Roman, and its text is turned into UTF-8 here, as the parser would.
    void finish(QByteArray &kept) const;
    // The characters taken out so far.
    qint64 droppedCharacters() const { return m_dropped; }

private:
    bool m_started = false;
    bool m_utf8 = true;
    // The start of a character the last piece cut, waiting for the rest of it.
    std::string m_cut;
    qint64 m_dropped = 0;
};
