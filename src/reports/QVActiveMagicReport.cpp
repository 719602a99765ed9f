/*
 * Lays an interactive HTML page over the rows of the channel summary: script variables and
 * functions in the header, cue fields before the table, and the output area after it. The script
 * finds its cells by column number, which the header writes from the report's current column
 * order. The library behind the functions reaches the page in two ways: through a script tag whose
 * path the sharing server answers with writeScriptLibraryToFileHandle, or inline through
 * HTMLFileString. Both the header and the inlining take the tag from scriptLibraryTag(), so that
 * its text matches.
 */
#include "reports/QVActiveMagicReport.h"

#include "dmx/QVMultiMasterChannels.h"
#include "document/QVSharingConnection.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>

void QVActiveMagicReport::initDefaultReport()
{
    // The level field takes the place the patch column has in the channel summary.
    setColumns({QVReportColumn::columnWithKey(ChanColumn), QVReportColumn::columnWithKey(GroupColumn),
                QVReportColumn::columnWithKey(ColorColumn), QVReportColumn::columnWithKey(UseColumn),
                QVReportColumn::columnWithKey(InputColumn)});
}

std::shared_ptr<QVActiveMagicReport> QVActiveMagicReport::defaultReport()
{
    auto report = std::make_shared<QVActiveMagicReport>();
    report->initDefaultReport();
    return report;
}

void QVActiveMagicReport::registerReportClass()
{
    QVReport::registerReportClass(ClassName, [] { return std::make_shared<QVActiveMagicReport>(); });
}

std::shared_ptr<QVReport> QVActiveMagicReport::copy() const
{
    auto copied = std::make_shared<QVActiveMagicReport>();
    copyInto(*copied);
    return copied;
}

bool QVActiveMagicReport::shouldAddRowToHTML(qint64 row) const
{
    if (row == 0)
        return true;
    if (!QVChannelSummaryReport::shouldAddRowToHTML(row))
        return false;
    // Row 0 holds the headings, so report row 3 is model row 2. The base check above has already
    // returned false for a data row without a model, so masterChannels() is not null here and the
    // two checks must keep this order.
    const std::optional<QVSubindexRef> ref = masterChannels()->subindexRefForRow(row - 1, false);
    return ref && ref->subindex() == 0;
}

void QVActiveMagicReport::addHTMLHeaderTo(QString &html) const
{
    QVReport::addHTMLHeaderTo(html);
    // Our own library from the server that serves the page: no code from elsewhere runs.
    html += scriptLibraryTag();
    html += QStringLiteral("<script>\n");
    for (qsizetype i = 0; i < columns().size(); ++i) {
        const QString &key = columns().at(i)->identifier();
        // Hands the script the position of the columns it works on; the other columns get no
        // variable. In the default order this writes chan_col=0, group_col=1 and input_col=4.
        const char *name = key == ChanColumn    ? "chan_col"
                           : key == GroupColumn ? "group_col"
                           : key == InputColumn ? "input_col"
                                                : nullptr;
        if (name)
            html += QStringLiteral("var %1=%2;\n").arg(QLatin1String(name)).arg(i);
    }
    // The group links call fd, and the two buttons call resetLevels and doASCII. They wrap the
    // library's functions and add the element ids and column variables, so the ids "qvtable" and
    // "output" must stay the same as in the table and the text area.
    html += QStringLiteral("function fd(row) {\n"
                           "fillDownWhileEqual('qvtable',row, input_col, group_col);\n}\n"
                           "function resetLevels() {\nresetColumn('qvtable', input_col);\n}\n"
                           "function doASCII() {\ncreateASCII('qvtable','output',chan_col, input_col);\n}\n"
                           "</script>\n");
}

void QVActiveMagicReport::addPreTableHTMLTo(QString &html) const
{
    html += QStringLiteral(
        "<table>\n"
        "<tr><td align=right>Cue:</td><td><input type=text size=5 id=cuenumber value='1'></td></tr>\n"
        "<tr><td align=right>Up:</td><td><input type=text size=5 id=uptime value='5'></td><td>seconds</td></tr>\n"
        "<tr><td align=right>Down:</td><td><input type=text size=5 id=downtime value='5'></td><td>seconds</td></tr>\n"
        "</table>\n"
        "<input type=button value=\"Clear Levels\" onclick=\"resetLevels()\">\n");
}

void QVActiveMagicReport::addTableHTMLTo(QString &html) const
{
    html += QStringLiteral("<table id=qvtable>\n");
    QString lastChannel = QStringLiteral("");
    QString lastGroup = QStringLiteral("");
    // Counts the rows that reach the page, headings included, because the script addresses rows of
    // the HTML table and not of the report. If report rows 0, 1 and 3 are written, a link in row 3
    // calls fd(2).
    qint64 written = 0;
    const qint64 rows = numberOfRowsInTableView();
    for (qint64 i = 0; i < rows; ++i) {
        if (!shouldAddRowToHTML(i))
            continue;
        const QString channel = stringValueForColumnIdentifier(ChanColumn, i);
        // Neighbouring rows with the same channel text give one table row, taken from the first of
        // them. The start value is empty, so rows without a channel text ahead of the first
        // channel are left out too.
        if (channel == lastChannel)
            continue;
        lastChannel = channel;
        html += QStringLiteral("<tr>");
        for (const QVReportColumnRef &column : columns()) {
            const QString &key = column->identifier();
            html += QStringLiteral("<td class=") + htmlClassForIdentifier(key) + QLatin1Char('>');
            const QString value = stringValueForColumnIdentifier(key, i);
            if (!value.isNull()) {
                // A link marks the place where a new group begins, and clicking it fills the level
                // down from there. A row without a group leaves lastGroup alone, so in the
                // sequence "A", "", "A" only the first row gets a link.
                const bool link = key == GroupColumn && i > 0 && value != lastGroup && !value.isEmpty();
                if (link) {
                    lastGroup = value;
                    html += QStringLiteral("<a href='javascript:fd(%1)'>").arg(written);
                }
                // Only a data row's level field is markup of our own.
                html += key == InputColumn && i > 0 ? value : htmlCellText(value);
                if (link)
                    html += QStringLiteral("</a>");
            }
            html += QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\n");
        ++written;
    }
    html += QStringLiteral("</table>\n");
}

void QVActiveMagicReport::addPostTableHTMLTo(QString &html) const
{
    html += QStringLiteral(
        "<blockquote>\n"
        "<input type=button value='Add ASCII Cue Data to Output' onclick=doASCII()>\n"
        "</blockquote>\n"
        "<textarea id=output cols=80 rows=10></textarea>\n"
        "<blockquote>\n"
        "<p>To clear the output text click here: <input type=button value='Reset Output' "
        "onclick=\"resetElementValue('output')\"></p>\n"
        "</blockquote>\n");
}

QString QVActiveMagicReport::HTMLFileString() const
{
    QString html = HTMLString();
    const std::optional<QByteArray> library = scriptLibrary();
    // Every other text of the page is escaped, so the tag is found only where the header put it.
    const qsizetype tag = html.indexOf(scriptLibraryTag());
    // Without the library or the tag the page goes out unchanged and still refers to the server's
    // path. Otherwise the library's text takes the exact place of the tag, so it is loaded ahead
    // of the header's own script block as before.
    if (library && tag >= 0)
        html.replace(tag, scriptLibraryTag().size(),
                     QStringLiteral("<script>\n") + QString::fromUtf8(*library) + QStringLiteral("\n</script>\n"));
    return html;
}

QString QVActiveMagicReport::scriptLibraryTag()
{
    return QStringLiteral("<script src=\"") + ScriptLibraryPath + QStringLiteral("\"></script>\n");
}

std::optional<QByteArray> QVActiveMagicReport::scriptLibrary()
{
    QFile file(QDir(Paths::resourcesFolder()).filePath(ScriptLibraryResource));
    // None means the file could not be opened; a file that opens but is empty still counts as a
    // library.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

void QVActiveMagicReport::writeScriptLibraryToFileHandle(QVSharingConnection &connection)
{
    const std::optional<QByteArray> library = scriptLibrary();
    if (!library) {
        // The answer for a missing resource is complete in itself, and the return keeps the empty
        // optional from being read below.
        connection.writeData(QVSharingConnection::NotFoundAnswer);
        return;
    }
    // The empty line after the content type ends the HTTP headers; what follows is the body.
    connection.writeData("HTTP/1.1 200 OK\nContent-Type: text/javascript; charset=UTF-8\n\n" + *library);
}
