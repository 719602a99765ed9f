// What takes a report out of the program: its two file forms, delimited text, the clipboard, the
// HTML page and the sharing server's report pages. Every file goes through AtomicFile; values
// that reach markup, style rules or script are escaped for where they land.
#include "document/QVReport.h"

#include "database/QVDatabaseManager.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentError.h"
#include "document/QVDocumentInfo.h"
#include "document/QVReportTable.h"
#include "document/QVSharingConnection.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/AtomicFile.h"
#include "platform/KeyedArchiver.h"
#include "platform/Paths.h"
#include "platform/SharedState.h"
#include "platform/UserDefaults.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// The slot is made on first use, so it exists for a caller that registers during static
// initialisation. The setter, the reset and the readers reach the same object through this
// reference, and its address also identifies the reset in SharedState.
QVReport::TemplateRegistrar &templateRegistrar()
{
    static QVReport::TemplateRegistrar registrar;
    return registrar;
}

// Works like the registrar's slot: made on first use and empty until a query is set.
QVReport::SharingAddressQuery &sharingAddressQuery()
{
    static QVReport::SharingAddressQuery query;
    return query;
}

const QString Tab = QStringLiteral("\t");
const QString Comma = QStringLiteral(",");
// The empty line at the end closes the header, so the body's bytes can be appended to it directly.
const QByteArray TextAnswerHeader = "HTTP/1.1 200 OK\nContent-Type: text/plain; charset=UTF-8\n\n";
const QByteArray HTMLAnswerHeader = "HTTP/1.1 200 OK\nContent-Type: text/html; charset=UTF-8\n\n";
// A complete answer without a body, sent when the page resource cannot be opened.
const QByteArray MissingPageAnswer = "HTTP/1.0 403 Forbidden\n\n";

// Writes the whole file or leaves the old one; a failure shows the basic error alert.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    // Both are handed to the write and then feed the POSIX error of the alert, so callers need
    // only pass the false on and show no second message.
    QString reason;
    int code = 0;
    if (AtomicFile::write(path, bytes, &reason, &code))
        return true;
    QVDocumentController::showBasicErrorAlert(QVDocumentError::posix(code, reason), QString());
    return false;
}

// The shortest decimal text of the number; 0 for one that is not finite.
QString numberText(double value)
{
    // QString::number ignores the user's locale, so the separator is a point, as CSS needs: 12.5
    // gives "12.5" and 12.0 gives "12".
    return QString::number(std::isfinite(value) ? value : 0.0, 'g', QLocale::FloatingPointShortest);
}

QString sixDecimals(double value)
{
    // Keeps six places even for whole numbers: 12 gives "12.000000".
    return QString::asprintf("%f", std::isfinite(value) ? value : 0.0);
}

// A font's size in points; a font sized in pixels gives its pixels, as a page measures them.
double fontSize(const QFont &font)
{
    // Qt answers -1 for the point size of a font set in pixels, so the test picks the unit the
    // font was made with. The lower bound of 1 keeps a zero or negative size out of the style
    // rules.
    return font.pointSizeF() > 0 ? font.pointSizeF() : std::max(font.pixelSize(), 1);
}

// A font family inside a style rule: nothing that ends the value, the rule or the style element.
QString cssFontFamily(const QFont &font)
{
    QString family = font.family();
    // The family stands unquoted in its rule, so these characters are dropped rather than escaped:
    // "A;B" becomes "AB".
    family.removeIf([](QChar c) {
        return c.unicode() < 0x20 || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('{') ||
               c == QLatin1Char('}') || c == QLatin1Char(';') || c == QLatin1Char('"') || c == QLatin1Char('\'') ||
               c == QLatin1Char('\\');
    });
    return family;
}

// A value inside a double-quoted script string: nothing in it ends the string, the script or
// the line.
QString javascriptStringContent(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        const ushort u = c.unicode();
        if (u < 0x20 || u == '"' || u == '\'' || u == '\\' || u == '<' || u == '>' || u == '&' || u == 0x2028 ||
            u == 0x2029)
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace

QString QVReport::htmlCellText(const QString &value)
{
    // Escaping has to come before the line breaks are replaced, or the brackets of the inserted
    // tag would be escaped too. "a\nb" ends as "a<BR>b".
    QString text = HTMLSafeString(value);
    if (text.contains(QLatin1Char('\n')))
        text.replace(QLatin1Char('\n'), QStringLiteral("<BR>"));
    return text;
}

void QVReport::setTemplateRegistrar(TemplateRegistrar registrar)
{
    templateRegistrar() = std::move(registrar);
    // The slot is tested, not the parameter, which has been moved from. A filled slot registers a
    // reset that empties it again; an empty one takes that reset back, so none is left behind for
    // a registrar that is gone.
    if (templateRegistrar())
        SharedState::addReset(&templateRegistrar(), [] { templateRegistrar() = nullptr; });
    else
        SharedState::removeReset(&templateRegistrar());
}

void QVReport::setSharingAddressQuery(SharingAddressQuery query)
{
    sharingAddressQuery() = std::move(query);
    // Same pairing as for the registrar: the reset is registered only while a query is set.
    if (sharingAddressQuery())
        SharedState::addReset(&sharingAddressQuery(), [] { sharingAddressQuery() = nullptr; });
    else
        SharedState::removeReset(&sharingAddressQuery());
}

QString QVReport::sharingAddress()
{
    const SharingAddressQuery &query = sharingAddressQuery();
    // Without a query the answer is a null string, not an error.
    return query ? query() : QString();
}

// ---- Files ----

QByteArray QVReport::xmlData() const
{
    return xmlObject()->nsdataWithDocType(std::nullopt);
}

bool QVReport::saveToFile(const QString &path)
{
    // suffix() gives what follows the last dot, and the comparisons respect case. Any other
    // ending, or none, falls through to exportTextFile, which looks at the suffix again to choose
    // its delimiter.
    const QString extension = QFileInfo(path).suffix();
    if (extension == ArchivedReportType)
        return saveToArchivedFile(path);
    if (extension == XMLReportType)
        return saveToXMLFile(path);
    if (extension == HTMLType)
        return exportHTMLFile(path);
    return exportTextFile(path);
}

namespace
{
void registerTemplate(const QString &path)
{
    // The registrar is optional. It receives the path and the name without its last suffix, so
    // "plan.a.xml" registers as "plan.a".
    if (const QVReport::TemplateRegistrar &registrar = templateRegistrar())
        registrar(path, QFileInfo(path).completeBaseName());
}
} // namespace

// The archive is built in memory before the path is touched, so a report that cannot be archived
// leaves an existing file alone. A false result means that an alert has been shown.
bool QVReport::saveToArchivedFile(const QString &path)
{
    QString error;
    // The report need not be shared: the archive holds it only while it writes.
    const std::optional<QByteArray> data =
        KeyedArchiver::archivedData(ArchivableRef(std::shared_ptr<Archivable>(), this), &error);
    if (!data) {
        QVDocumentController::showBasicErrorAlert(QVDocumentError::osStatus(QVDocumentError::UnknownTypeCode, error),
                                                  QString());
        return false;
    }
    if (!writeFile(path, *data))
        return false;
    // Reached only after a successful write, so no template is registered for a file that was not
    // saved.
    registerTemplate(path);
    return true;
}

// Follows the same order as the archived form: write, then register. The text and HTML exports
// register nothing.
bool QVReport::saveToXMLFile(const QString &path)
{
    if (!writeFile(path, xmlData()))
        return false;
    registerTemplate(path);
    return true;
}

bool QVReport::exportTextFile(const QString &path)
{
    const QString delimiter = QFileInfo(path).suffix() == CSVType ? Comma : Tab;
    // For a report without rows the last index is -1; the row loop then never runs, and only the
    // heading line is left when that preference is on.
    return writeFile(path, delimitedStringForRow(0, numberOfRowsInTableView() - 1, delimiter).toUtf8());
}

bool QVReport::exportHTMLFile(const QString &path)
{
    return writeFile(path, HTMLFileString().toUtf8());
}

// ---- Delimited text ----

bool QVReport::shouldAddHeaderRow() const
{
    return UserDefaults::standard().boolForKey(ExportReportHeadersDefault);
}

// Builds one line for the headings, if the user wants them, and one for each row of the inclusive
// range that shouldAddRowToText accepts. The file export, the clipboard and the ".data" page share
// it, so a change to quoting or line ends reaches all three.
QString QVReport::delimitedStringForRow(qint64 first, qint64 last, const QString &delimiter) const
{
    const bool tabs = delimiter == Tab;
    QString text;
    // Only a guess to save reallocations: the rows plus one heading line, at 16 characters a
    // field. Rows 0 to 9 with 5 columns reserve 11 * 5 * 16 = 880. The lower bounds keep an empty
    // or reversed range from giving a negative size.
    text.reserve(std::max<qint64>(0, last - first + 2) * std::max<qsizetype>(1, _columns.size()) * 16);
    bool firstField = true;
    // A delimiter that is not exactly one character leaves this null, and the quoting test then
    // searches for the whole delimiter instead.
    const QChar single = delimiter.size() == 1 ? delimiter.at(0) : QChar();
    // Writes the delimiter before each field but the first, so no line ends in one. It shares
    // firstField with endLine, which sets it again for the next line.
    const auto addField = [&](const QString &field) {
        if (!firstField)
            text += delimiter;
        firstField = false;
        // RFC 4180 for every delimiter but the tab, whose cells hold no tab or line feed by now.
        const bool quote =
            (single.isNull() && field.contains(delimiter)) ||
            std::any_of(field.cbegin(), field.cend(), [&](QChar c) {
                // With a comma, the value 5" lens, blue is quoted and its inner quote doubled:
                // "5"" lens, blue". With a tab, quotes are no reason for quoting, so 5" lens goes
                // out unchanged.
                return (c == single && !single.isNull()) ||
                       (!tabs && (c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r')));
            });
        if (quote) {
            text += QLatin1Char('"');
            // The replacement works on a copy, because replace() changes the string it is called
            // on and the field is const.
            text += QString(field).replace(QLatin1Char('"'), QStringLiteral("\"\""));
            text += QLatin1Char('"');
        } else {
            text += field;
        }
    };
    const auto endLine = [&] {
        text += QLatin1Char('\n');
        firstField = true;
    };

    if (shouldAddHeaderRow()) {
        for (const QVReportColumnRef &column : _columns) {
            const QString heading = headerStringForColumnKey(column->identifier());
            if (!heading.isNull())
                addField(heading);
        }
        endLine();
    }
    // The range is cut to the rows that exist, so a caller may pass limits beyond either end. If
    // nothing remains, last is below first and the loop is skipped.
    first = std::max<qint64>(first, 0);
    last = std::min<qint64>(last, numberOfRowsInTableView() - 1);
    for (qint64 row = first; row <= last; ++row) {
        if (!shouldAddRowToText(row))
            continue;
        for (const QVReportColumnRef &column : _columns) {
            QString value = stringValueForColumnIdentifier(column->identifier(), row);
            // Tab-delimited cells are flattened instead of quoted: "a\nb\tc" becomes "a;b c",
            // which keeps one row on one line and its columns in step.
            if (tabs && (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\t'))))
                value.replace(QLatin1Char('\n'), QLatin1Char(';')).replace(QLatin1Char('\t'), QLatin1Char(' '));
            addField(value);
        }
        endLine();
    }
    return text;
}

void QVReport::copy(const void *)
{
    QList<qint64> selected = _table ? _table->selectedRowIndexes() : QList<qint64>();
    // Without a table or a selection the clipboard keeps what it holds.
    if (selected.isEmpty())
        return;
    // The table gives its indexes in any order, so the ends of the range have to be searched for.
    // Both results are iterators into the list, which must stay unchanged while they are used.
    const auto [first, last] = std::minmax_element(selected.cbegin(), selected.cend());
    const QString delimiter = UserDefaults::standard().boolForKey(UseCommaDelimiterDefault) ? Comma : Tab;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    // Made only after the clipboard is known to exist, since setMimeData takes ownership and
    // nothing here would delete it otherwise.
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("text/plain"), delimitedStringForRow(*first, *last, delimiter).toUtf8());
    clipboard->setMimeData(mime);
}

// ---- Border texts ----

std::optional<QString> QVReport::stringForBorderString(const QString &string) const
{
    // Without a document or its info this is null, and the show, venue and designer placeholders
    // answer no value at all. That differs from an info field that is merely empty, so callers
    // must handle the missing value.
    const QVDocumentInfo *info = _document ? _document->documentInfo() : nullptr;
    if (string == QVReportBorderItems::TitlePlaceholder)
        return _title;
    if (string == QVReportBorderItems::ShowPlaceholder)
        return info ? std::optional(info->show()) : std::nullopt;
    if (string == QVReportBorderItems::VenuePlaceholder)
        return info ? std::optional(info->venue()) : std::nullopt;
    if (string == QVReportBorderItems::DesignerPlaceholder)
        return info ? std::optional(info->designer()) : std::nullopt;
    // Read from the clock at each call and written in the user's own locale, so two exports of the
    // same report can differ here.
    if (string == QVReportBorderItems::TimestampPlaceholder)
        return QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    // Text that matches no placeholder is the user's own and is returned as it stands.
    return string;
}

QString QVReport::stringForHTMLBorderString(const QString &string) const
{
    // An HTML page has no page numbers. The test has to come first, because stringForBorderString
    // does not know this placeholder and would return its raw text.
    if (string == QVReportBorderItems::PagePlaceholder)
        return QString();
    return stringForBorderString(string).value_or(QString());
}

// ---- HTML ----

QString QVReport::htmlClassForIdentifier(const QString &identifier)
{
    // The style rules and the table cells both take their class names from here and match only
    // while they do. Other characters become their hexadecimal code between underscores: "a b"
    // gives "a_0020_b".
    QString token;
    token.reserve(identifier.size());
    for (const QChar c : identifier) {
        const ushort u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                           u == '_' || u == '-';
        if (plain)
            token += c;
        else
            token += QStringLiteral("_%1_").arg(u, 4, 16, QLatin1Char('0'));
    }
    // A class selector starts with a letter, an underscore or one hyphen before a letter.
    const QChar lead = token.isEmpty() ? QChar() : token.at(0);
    const QChar next = token.size() > 1 ? token.at(1) : QChar();
    // An empty identifier becomes "_", "2nd" becomes "_2nd" and "-5" becomes "_-5"; "-a" may stay
    // as it is.
    if (token.isEmpty() || lead.isDigit() || (lead == QLatin1Char('-') && (next.isNull() || !next.isLetter())))
        token.prepend(QLatin1Char('_'));
    return token;
}

// The parts append to one string in page order. The style rules in the head name the classes that
// the border table and the report table use further down.
QString QVReport::HTMLString() const
{
    QString html = QStringLiteral("<html>\n<head>\n");
    addHTMLHeaderTo(html);
    html += QStringLiteral("</head>\n<body>\n");
    addPreTableHTMLTo(html);
    addTableHTMLTo(html);
    addPostTableHTMLTo(html);
    html += QStringLiteral("</body>\n</html>");
    return html;
}

void QVReport::addHTMLHeaderTo(QString &html) const
{
    // The charset comes first, so that no title can push it past where browsers look for it.
    html += QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\" />");
    html += QStringLiteral("<title>") + HTMLSafeString(_title) + QStringLiteral("</title>\n");
    html += QStringLiteral("<style type=\"text/css\">\n");
    const QString headerFamily = cssFontFamily(_headerFont);
    // Passing both values in one arg() call fills the places in a single pass, so a "%2" inside a
    // font name is not taken for a place to fill. The rules below rely on this too.
    html += QStringLiteral("p{font-family:%1; font-size:%2px }\n").arg(headerFamily, numberText(fontSize(_headerFont)));
    // A column without a font of its own shows the platform's default, as the table does.
    const auto cellFont = [](const QVReportColumn &column) { return column.font().value_or(QGuiApplication::font()); };
    for (const QVReportColumnRef &column : _columns)
        html += QStringLiteral("td.%1{ width:%2px; font-family:%3; font-size:%4px }\n")
                    .arg(htmlClassForIdentifier(column->identifier()), numberText(column->width()),
                         cssFontFamily(cellFont(*column)), numberText(fontSize(cellFont(*column))));
    // A second set of rules, differing in the background, for the cells that addTableHTMLTo marks
    // with "_h".
    if (_alternatingBackground)
        for (const QVReportColumnRef &column : _columns)
            html += QStringLiteral("td.%1_h{ width:%2px; font-family:%3; font-size:%4px; background-color: #bbbbbb}\n")
                        .arg(htmlClassForIdentifier(column->identifier()), numberText(column->width()),
                             cssFontFamily(cellFont(*column)), numberText(fontSize(cellFont(*column))));
    if (borderForRow(0))
        for (const QVReportColumnRef &column : _columns)
            html += QStringLiteral("td.%1_tb{ width:%2px; font-family:%3; font-size: %4px; border-top:1pt solid black;}\n")
                        .arg(htmlClassForIdentifier(column->identifier()), numberText(column->width()),
                             cssFontFamily(cellFont(*column)), sixDecimals(fontSize(cellFont(*column))));
    const QString headerSize = sixDecimals(fontSize(_headerFont));
    // Lengths carry their unit and the border cells align with text-align: rules a browser
    // would otherwise drop once the page is read as standard CSS.
    for (const char *rule : {"td.borderLeft {width:34%; text-align:left; font-family:",
                             "td.borderCenter {width:33%; text-align:center; font-family:",
                             "td.borderRight {width:33%; text-align:right; font-family:"})
        html += QLatin1String(rule) + headerFamily + QStringLiteral("; font-size: ") + headerSize +
                QStringLiteral("px;}\n");
    html += QStringLiteral("</style>\n");
}

void QVReport::addPreTableHTMLTo(QString &html) const
{
    // Indexed by border column 0 to 2; the class names must stay the same as in the three border
    // rules of the header.
    static const std::array<QString, 3> openers = {QStringLiteral("<td class='borderLeft'>\n"),
                                                   QStringLiteral("<td class='borderCenter'>\n"),
                                                   QStringLiteral("<td class='borderRight'>\n")};
    html += QStringLiteral("<table width=100%>\n");
    // The title line and the three header lines; the footer line is not shown.
    for (qint64 line = 0; line <= 3; ++line) {
        html += QStringLiteral("<tr>");
        for (qint64 column = 0; column < 3; ++column) {
            html += openers.at(column);
            // Without border items the cells are still written, only empty, so the layout of four
            // lines by three cells does not change.
            const QString text = _borderItems ? _borderItems->borderStringForLine(line, column) : QString();
            html += HTMLSafeString(stringForHTMLBorderString(text));
            html += QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\n");
    }
    // HTML allows white space before the bracket of an end tag, so this closes the table as usual.
    html += QStringLiteral("</table\n>");
}

void QVReport::addTableHTMLTo(QString &html) const
{
    html += QStringLiteral("<table id=qvtable>\n");
    // Room for about 40 characters a cell and 10 a row: 100 rows of 5 columns reserve 100 * 210 =
    // 21000 more. Longer values merely make the string grow.
    html.reserve(html.size() + numberOfRowsInTableView() * (_columns.size() * 40 + 10));
    QStringList classes;
    // Worked out once for each column, since the names do not depend on the row.
    for (const QVReportColumnRef &column : _columns)
        classes << htmlClassForIdentifier(column->identifier());
    const qint64 rows = numberOfRowsInTableView();
    for (qint64 row = 0; row < rows; ++row) {
        if (!shouldAddRowToHTML(row) || _columns.isEmpty())
            continue;
        // Completes the class name and closes the tag: a column "num" gives "<td class=num_h>",
        // "<td class=num_tb>" or "<td class=num>". The background is asked first, so a row with
        // both takes "_h".
        const QString ending = backgroundForRow(row) ? QStringLiteral("_h>")
                               : borderForRow(row)   ? QStringLiteral("_tb>")
                                                     : QStringLiteral(">");
        html += QLatin1String("<tr>");
        for (qsizetype i = 0; i < _columns.size(); ++i) {
            html += QLatin1String("<td class=");
            // The attribute has no quotes, which works because htmlClassForIdentifier leaves only
            // letters, digits, underscores and hyphens.
            html += classes.at(i);
            html += ending;
            const QString value = stringValueForColumnIdentifier(_columns.at(i)->identifier(), row);
            // Null and empty differ here: a missing value gets a non-breaking space, while an
            // empty text passes through htmlCellText.
            if (value.isNull())
                html += QLatin1String("&nbsp;");
            else
                html += htmlCellText(value);
            html += QLatin1String("</td>");
        }
        html += QLatin1String("</tr>\n");
    }
    html += QStringLiteral("</table>\n");
}

// ---- Sharing pages ----

void QVReport::writeSharingDataToFileHandle(QVSharingConnection &connection, const QString &request) const
{
    // The end of the request picks the form: ".data" gives plain text, ".jshtml" the filled script
    // page, and any other request the complete HTML report.
    if (request.endsWith(QStringLiteral(".data"))) {
        // Follows the same preference as copying, whereas a saved text file goes by its suffix.
        const QString delimiter = UserDefaults::standard().boolForKey(UseCommaDelimiterDefault) ? Comma : Tab;
        connection.writeData(TextAnswerHeader +
                             delimitedStringForRow(0, numberOfRowsInTableView() - 1, delimiter).toUtf8());
    } else if (request.endsWith(QStringLiteral(".jshtml"))) {
        writeJavascriptHTMLToFileHandle(connection, request);
    } else {
        writeHTMLAnswerToFileHandle(connection);
    }
}

void QVReport::writeHTMLAnswerToFileHandle(QVSharingConnection &connection) const
{
    connection.writeData(HTMLAnswerHeader + HTMLString().toUtf8());
}

void QVReport::writeJavascriptHTMLToFileHandle(QVSharingConnection &connection, const QString &request) const
{
    QFile file(QDir(Paths::resourcesFolder()).filePath(JavascriptReportResource));
    // The resource is read anew for each request. If it cannot be opened, the short refusal is the
    // entire answer.
    if (!file.open(QIODevice::ReadOnly)) {
        connection.writeData(MissingPageAnswer);
        return;
    }
    const QString page = QString::fromUtf8(file.readAll());

    // The path without its leading slash and its ".jshtml", when it has them.
    QString requestString = request;
    if (requestString.startsWith(QLatin1Char('/')))
        requestString.remove(0, 1);
    // The 7 is the length of ".jshtml": "/plan.jshtml" has become "plan.jshtml" above and ends as
    // "plan".
    if (requestString.endsWith(QStringLiteral(".jshtml")))
        requestString.chop(7);
    // Without a document both pointers are null; the title then has empty lines and the field keys
    // stand for themselves.
    const QVDocumentInfo *info = _document ? _document->documentInfo() : nullptr;
    const QVDatabaseManager *fields = _document ? _document->databaseManager() : nullptr;
    // A key the field database does not name shows as itself.
    const auto humanName = [fields](const QString &key) {
        const QString name = fields ? fields->humanKeyForLightInfoKey(key) : QString();
        return name.isEmpty() ? key : name;
    };
    const SharingAddressQuery &address = sharingAddressQuery();
    // The three values are escaped before they enter the heading, so the finished title goes into
    // the page as markup and must not be escaped again.
    const QString title = QStringLiteral("<h4>%1<BR>%2<BR>%3<BR></h4>")
                              .arg(HTMLSafeString(info ? info->show() : QString()),
                                   HTMLSafeString(info ? info->venue() : QString()),
                                   HTMLSafeString(info ? info->designer() : QString()));
    // Each value escaped for where the page puts it: the path in a script string, the rest as
    // text.
    const std::array<std::pair<QString, QString>, 5> replacements = {{
        {QStringLiteral("__sharing_addr__"), HTMLSafeString(address ? address() : QString())},
        {QStringLiteral("__request_string__"), javascriptStringContent(requestString)},
        {QStringLiteral("__num__"), HTMLSafeString(humanName(QStringLiteral("num")))},
        {QStringLiteral("__hang__"), HTMLSafeString(humanName(QStringLiteral("hang")))},
        {QStringLiteral("__title__"), title},
    }};
    // The first occurrence of each placeholder in the resource itself, so that no value can
    // bring in a placeholder that a later replacement would fill.
    QList<std::pair<qsizetype, qsizetype>> found; // position, replacement index
    // A placeholder that the page does not contain is passed over, so the resource need not use
    // all of them.
    for (qsizetype i = 0; i < qsizetype(replacements.size()); ++i) {
        const qsizetype at = page.indexOf(replacements.at(i).first);
        if (at >= 0)
            found.append({at, i});
    }
    // Pairs sort by position first, which lets the page be copied from left to right in one pass.
    std::sort(found.begin(), found.end());
    QString filled;
    qsizetype from = 0;
    for (const auto &[at, i] : found) {
        // Skips a placeholder that overlaps the one just filled: in "__hang__num__" the first
        // match ends at 8, while "__num__" starts at 6.
        if (at < from)
            continue;
        // For the page "a__num__b" the match is at 1: "a" is copied, the name follows, and from
        // moves to 1 + 7 = 8, where the "b" still waits.
        filled += QStringView(page).mid(from, at - from);
        filled += replacements.at(i).second;
        from = at + replacements.at(i).first.size();
    }
    // Adds what follows the last placeholder, or the whole page when none was found.
    filled += QStringView(page).mid(from);
    connection.writeData(HTMLAnswerHeader + filled.toUtf8());
}
