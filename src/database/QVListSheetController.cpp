/*
 * Runs the editing of a string list behind a sheet: button clicks and table edits change the
 * entries, and OK turns them into one escaped string. Buttons and drops reach the entries through
 * virtual hooks such as appendEmptyEntry and moveEntry, so a subclass can hold them in another
 * form. The opener calls awakeFromNib before the sheet is used, which clears the previous return
 * string. Drags travel as an archived list of row numbers that is checked again on the drop.
 */
#include "database/QVListSheetController.h"

#include "database/QVListSheetOwner.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <climits>

QVListSheetController::QVListSheetController(QVListSheetOwner *owner) : m_owner(owner) {}

QVListSheetController::~QVListSheetController() = default;

void QVListSheetController::awakeFromNib()
{
    m_returnString.reset();
    m_createsReturnString = true;
    if (m_owner)
        m_owner->setQVListSheetController(this);
}

void QVListSheetController::setParametersFromString(const QString &string)
{
    m_parameters = parametersFromString(string);
}

void QVListSheetController::okClicked()
{
    // A cell still being edited must be committed before listString() reads the entries, or its
    // text would be missing from the result.
    if (m_view)
        m_view->commitEditing();
    if (m_createsReturnString)
        m_returnString = listString();
    endSheet(OKReturnCode);
}

// Entries already changed are not put back; the unset return string is what marks the cancel.
void QVListSheetController::cancelClicked()
{
    endSheet(CancelReturnCode);
}

void QVListSheetController::addClicked()
{
    appendEmptyEntry();
    if (!m_view)
        return;
    // The table has to know the new last row before it can be edited.
    m_view->reloadData();
    m_view->editRow(numberOfEntries() - 1);
}

void QVListSheetController::deleteClicked()
{
    // Without a view the row is -1 and the method returns, so m_view is set further down.
    const int row = m_view ? m_view->selectedRow(QVListSheetTable::List) : -1;
    if (row < 0 || row >= numberOfEntries())
        return;
    removeEntry(row);
    m_view->reloadData();
}

int QVListSheetController::numberOfRows(QVListSheetTable table) const
{
    // The plain list fills only the List table; any other table has no rows.
    return table == QVListSheetTable::List ? int(m_parameters.size()) : 0;
}

std::optional<QString> QVListSheetController::objectValue(QVListSheetTable table, const QString &,
                                                          int row) const
{
    if (table != QVListSheetTable::List || row < 0 || row >= m_parameters.size())
        return std::nullopt;
    return m_parameters.at(row);
}

void QVListSheetController::setObjectValue(QVListSheetTable table, const QString &value, const QString &,
                                           int row)
{
    if (table == QVListSheetTable::List && row >= 0 && row < m_parameters.size())
        m_parameters[row] = value;
}

void QVListSheetController::endSheet(int returnCode)
{
    if (m_view)
        m_view->endSheet(returnCode);
}

QString QVListSheetController::dragType()
{
    return QStringLiteral("parameter_tabledrag");
}

QByteArray QVListSheetController::dragDataForRows(const QList<int> &rows)
{
    QVariantList indexes;
    for (const int row : rows)
        indexes.append(row);
    // A failed archive gives empty data, which acceptDrop refuses.
    return KeyedArchiver::archivedData(indexes).value_or(QByteArray());
}

std::optional<QList<int>> QVListSheetController::rowsFromDragData(const QByteArray &data)
{
    // Pasteboard data may come from anywhere: no classes allowed, only a list of integers.
    const KeyedUnarchiver::Result archive = KeyedUnarchiver::unarchivedObject(data, {});
    if (!archive.ok() || archive.value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<int> rows;
    for (const QVariant &row : archive.value.toList()) {
        const int type = row.typeId();
        // The stored type is tested, not convertibility, so a bool or double is refused. One bad
        // item rejects the whole drag.
        if (type != QMetaType::Int && type != QMetaType::LongLong)
            return std::nullopt;
        const qint64 index = row.toLongLong();
        // Checked before narrowing: 2147483648 would not fit an int.
        if (index < 0 || index > INT_MAX)
            return std::nullopt;
        rows.append(int(index));
    }
    return rows;
}

bool QVListSheetController::acceptDrop(const QByteArray &data, int row)
{
    const int count = numberOfEntries();
    if (count <= 1 || data.isEmpty())
        return false;
    const std::optional<QList<int>> rows = rowsFromDragData(data);
    if (!rows || rows->isEmpty())
        return false;
    // Only the first dragged row moves; indexes come from the pasteboard and are checked.
    const int from = rows->first();
    // The drop row is a gap between rows, so it may equal the count, meaning after the last entry.
    if (from < 0 || from >= count || row < 0 || row > count)
        return false;
    // Taking the entry out first shifts later rows up by one. In A B C D, dragging row 1 to gap 3
    // moves it to 2, giving A C B D; dragging row 3 to gap 1 needs no shift and gives A D B C.
    const int to = from < row ? row - 1 : row;
    moveEntry(from, to);
    if (m_view)
        m_view->reloadData();
    return true;
}

// The entries "a;b" and "c\d" become "a\;b;c\\d".
QString QVListSheetController::joinedParameters(const QStringList &parameters)
{
    QString joined;
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        if (i > 0)
            joined += QLatin1Char(';');
        for (const QChar c : parameters.at(i)) {
            if (c == QLatin1Char(';') || c == QLatin1Char('\\'))
                joined += QLatin1Char('\\');
            joined += c;
        }
    }
    return joined;
}

QStringList QVListSheetController::parametersFromString(const QString &string)
{
    // Split at unescaped ";" when there is one, else at LF; a backslash escapes only ";" and
    // itself, so texts written before escaping existed read as they did.
    const auto isEscape = [&string](qsizetype i) {
        // A backslash at the end, or before any other character, is ordinary text.
        return string.at(i) == QLatin1Char('\\') && i + 1 < string.size() &&
               (string.at(i + 1) == QLatin1Char(';') || string.at(i + 1) == QLatin1Char('\\'));
    };
    bool hasSemicolon = false;
    // Escaped pairs are skipped whole, so "a\;b" has no separator here and comes back as the
    // single entry "a;b".
    for (qsizetype i = 0; i < string.size() && !hasSemicolon; ++i) {
        if (isEscape(i))
            ++i;
        else if (string.at(i) == QLatin1Char(';'))
            hasSemicolon = true;
    }
    const QChar separator = hasSemicolon ? QLatin1Char(';') : QLatin1Char('\n');

    QStringList pieces;
    QString piece;
    bool pieceHasText = false; // the remainder counts before line ends are removed
    for (qsizetype i = 0; i < string.size(); ++i) {
        QChar c = string.at(i);
        if (isEscape(i)) {
            c = string.at(++i);
        } else if (c == separator) {
            pieces.append(piece);
            piece.clear();
            pieceHasText = false;
            continue;
        }
        pieceHasText = true;
        // Line ends left inside a piece are dropped: "a\r\nb" without a semicolon gives "a" and
        // "b", while a line feed within a ";"-separated entry joins its two parts.
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            piece += c;
    }
    // "a;b;" gives two entries, as nothing follows the last separator; "a;;b" gives three, the
    // middle one empty.
    if (pieceHasText)
        pieces.append(piece);
    return pieces;
}
