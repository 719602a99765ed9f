// How a plot's file is read: by File ▸ Open (and every other open of a plot), and by the imports
// that take a plot or a piece of one (Light Data…, clips and components).
#pragma once

#include "foundation/ZQXMLObjectFwd.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

class QVPlotFile
{
public:
    struct Contents {
        // A binary plot's bytes; an XML plot's text, the characters its parser drops taken out
        // as it was read (droppedCharacters of them), when it came from a file.
        QByteArray bytes;
        bool binary = false;
        qint64 droppedCharacters = 0;
    };

    // The plot at the address (QVURLContents), read as binaryType says unless its first bytes
    // are plainly the other format's (QVFileDocument::readsAsBinaryPlot). A file's first bytes
    // choose its reader, whose limit refuses the file from its size; first bytes that can begin
    // no plot refuse it at once (QVFileDocument::mayBeginPlot). None, with one sentence, when it
    // cannot be read.
    static std::optional<Contents> read(const QUrl &url, bool binaryType, QString *reason);

    // The root of an XML file that holds a plot, a clip or a component, read as File ▸ Open reads
    // an XML plot: the same bound, refused from its size, and the same head check, with File ▸
    // Open's reasons. First bytes of any other kind (a keyed archive too) are no XML. None, with
    // the sentence File ▸ Open would give, when no tree results.
    static ZQXMLObjectPtr xmlRoot(const QString &path, QString *reason);
};
