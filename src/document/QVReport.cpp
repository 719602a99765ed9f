/*
 * Holds a report's title, columns, rows, fonts and page set-up, and carries them to and from XML
 * and the keyed archive. Registered makers turn a class name into a report kind. A kind without a
 * maker is still kept: from XML as its whole element, from an archive as its class name and extra
 * keys, and both are written back. The margins the user chose are stored apart from those applied,
 * which are raised to fit the printer, header and footer. Once a table is attached, column edits
 * go on its undo manager and it is told to redraw.
 */
#include "document/QVReport.h"

#include "database/FieldFormat.h"
#include "document/QVDocument.h"
#include "document/QVDocumentInfo.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVReportTable.h"
#include "foundation/ZQBase64Codec.h"
#include "foundation/ZQXMLParser.h"
#include "libraries/QVOpaqueXMLLibrary.h"
#include "platform/ArchiveRegistry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/PointText.h"
#include "platform/PrinterInfo.h"
#include "platform/UndoManager.h"
#include "shapes/QVShapeReading.h"

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace
{
QHash<QString, QVReport::Maker> &kindMakers()
{
    // Made at the first call, so a kind that registers itself while the program's static objects
    // are being built finds the table ready.
    static QHash<QString, QVReport::Maker> makers;
    return makers;
}

// The keys the base reads and writes; a kind this program lacks carries the others.
const QStringList &baseKeys()
{
    // initWithCoder takes a key outside this list for one of an unknown kind's own. A new key of
    // the base must be added here too, or such a report would carry it in _kindKeys and encode it
    // twice.
    static const QStringList keys = {
        QVReport::TitleTag,     QVReport::ColumnsKey,    QVReport::PrintInfoKey,  QVReport::LegacyPrintInfoKey,
        QVReport::BorderItemsKey, QVReport::TitleFontKey, QVReport::HeaderFontKey, QVReport::RowHeightKey,
        QVReport::LeftMarginTag, QVReport::FrameXKey,    QVReport::FrameYKey,     QVReport::FrameWKey,
        QVReport::FrameHKey,    QVReport::ShowFlagTag,   QVReport::OptionFlagsTag,
    };
    return keys;
}

// A font read by name, else the label font; the size as stored, else the default.
QFont fontFromXML(const ZQXMLObject &element, const QString &nameTag, const QString &sizeTag,
                  double defaultSize)
{
    // The name decides: without it a stored size is ignored as well, and the label font comes at
    // the default size.
    const ZQXMLObjectPtr name = element.childWithIdent(nameTag);
    if (!name)
        return FieldFormat::labelFontOfSize(defaultSize);
    const ZQXMLObjectPtr sizeChild = element.childWithIdent(sizeTag);
    const double size = sizeChild ? sizeChild->cgfloatData() : 0;
    return FieldFormat::fontWithName(name->data().value_or(QString()), size)
        .value_or(FieldFormat::labelFontOfSize(size));
}

std::optional<QFont> fontValue(const QVariant &value)
{
    // The stored type itself is compared, because a QVariant can also convert a string to a font,
    // and a string here is not a font.
    if (value.metaType() != QMetaType::fromType<QFont>())
        return std::nullopt;
    return value.value<QFont>();
}

bool isNumber(const QVariant &value)
{
    const int type = value.typeId();
    return type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Int ||
           type == QMetaType::LongLong || type == QMetaType::UInt || type == QMetaType::ULongLong;
}
} // namespace

QVReport::QVReport()
    : _printInfo(PrinterInfo::shared().defaultPageLayout()),
      _borderItems(QVReportBorderItems::reportBorderItems()),
      _titleFont(FieldFormat::labelFontOfSize(DefaultTitleFontSize)),
      _headerFont(FieldFormat::labelFontOfSize(DefaultHeaderFontSize))
{
    // In full page mode the layout accepts any margins; in its standard mode setMargins refuses
    // those outside the printer's minimum or the page's maximum. The chosen margins are recorded
    // before the minimums are applied, so the raised values do not pass for the user's choice.
    _printInfo.setMode(QPageLayout::FullPageMode);
    _chosenMargins = _printInfo.margins(QPageLayout::Point);
    insureMinimumPageMargins();
}

QVReport::~QVReport() = default;

// ---- Kinds ----

const QStringList &QVReport::kindNames()
{
    static const QStringList names = {
        QStringLiteral("QVLightListReport"),     QStringLiteral("QVMultiChannelListReport"),
        QStringLiteral("QVLightCountReport"),    QStringLiteral("QVSymbolCountReport"),
        QStringLiteral("QVUnusedCountReport"),   QStringLiteral("QVColorCountReport"),
        QStringLiteral("QVPositionListReport"),  QStringLiteral("QVChannelSummaryReport"),
        QStringLiteral("QVActiveMagicReport"),   QStringLiteral("QVSingleUnitReport"),
        QStringLiteral("QVASCIIPatchReport"),    QStringLiteral("QVGroupSummaryReport"),
    };
    return names;
}

void QVReport::registerReportClass(const QString &className, Maker maker)
{
    // Two registries are filled: this one serves new reports and XML, the other the keyed archive.
    // Both must use the same name, since it is the one written as the class in either format.
    kindMakers().insert(className, maker);
    // The archive makes the kind by the same name.
    ArchiveRegistry::registerClass(className, [maker] { return ArchivableRef(maker()); });
}

bool QVReport::isReportClassRegistered(const QString &className)
{
    return kindMakers().contains(className);
}

std::shared_ptr<QVReport> QVReport::defaultReportOfClass(const QString &className)
{
    // An unregistered name gives an empty maker, and so a null report, which callers must expect.
    const Maker maker = kindMakers().value(className);
    std::shared_ptr<QVReport> report = maker ? maker() : nullptr;
    if (report)
        report->initDefaultReport();
    return report;
}

std::shared_ptr<QVReport> QVReport::reportWithXMLRoot(const ZQXMLObject &element)
{
    const ZQXMLObjectPtr classChild = element.childWithIdent(ClassTag);
    if (!classChild)
        return nullptr;
    // Null means that the class is missing or has no maker here. reportWithXMLObject takes that as
    // the sign to keep the element as it stands.
    const auto maker = kindMakers().constFind(classChild->data().value_or(QString()));
    if (maker == kindMakers().constEnd())
        return nullptr;
    std::shared_ptr<QVReport> report = (*maker)();
    if (report)
        report->initWithXMLObject(element);
    return report;
}

std::shared_ptr<QVReport> QVReport::reportWithXMLObject(const ZQXMLObject &element)
{
    if (element.ident() != ReportTag)
        return nullptr;
    if (std::shared_ptr<QVReport> report = reportWithXMLRoot(element))
        return report;
    // The plain report reads what the base knows, such as title and columns. The copied tree keeps
    // the rest, so the kind's own children are still there when it is written.
    auto report = std::make_shared<QVReport>();
    report->initWithXMLObject(element);
    report->_element = copyXMLTree(element);
    return report;
}

std::shared_ptr<QVReport> QVReport::copy() const
{
    auto copied = std::make_shared<QVReport>();
    // The fields below belong to a kind without a maker and are left out of copyInto, which
    // handles what all reports share.
    copyInto(*copied);
    copied->_element = _element ? copyXMLTree(*_element) : nullptr;
    copied->_archivedText = _archivedText;
    copied->_archivedClass = _archivedClass;
    copied->_kindKeys = _kindKeys;
    return copied;
}

// Columns and border items are copied as objects, so an edit in one report does not reach the
// other. Rows, heights, window frame, document and table are not carried over, and the show and
// torn-off flags start cleared because the copy has no window.
void QVReport::copyInto(QVReport &copied) const
{
    copied._title = _title;
    copied._columns.clear();
    for (const QVReportColumnRef &column : _columns)
        copied._columns.append(column->copy());
    copied._borderItems = _borderItems->copy();
    copied._printInfo = _printInfo;
    copied._chosenMargins = _chosenMargins;
    copied._printOptions = _printOptions;
    copied._titleFont = _titleFont;
    copied._headerFont = _headerFont;
    copied._rowHeight = _rowHeight;
    copied._leftMargin = _leftMargin;
    copied._alternatingBackground = _alternatingBackground;
    copied._hideRightEdgeLine = _hideRightEdgeLine;
    copied._showFlag = false;
    copied._tornOff = false;
}

// ---- XML ----

void QVReport::initWithXMLObject(const ZQXMLObject &element)
{
    const ZQXMLObjectPtr title = element.childWithIdent(TitleTag);
    // A missing title gets MissingTitle, while a title that is present but empty stays empty.
    // Columns are added to those already there, so this expects a report without columns.
    _title = title ? title->data().value_or(QString()) : MissingTitle;
    if (const ZQXMLObjectPtr columns = element.childWithIdent(ColumnsTag))
        for (const ZQXMLObjectPtr &child : columns->children())
            if (child->ident() == QVReportColumn::ColumnTag)
                if (QVReportColumnRef column = QVReportColumn::columnWithXMLObject(*child))
                    _columns.append(column);
    // Border items that are present but empty leave the report with none. Only a missing element
    // brings the default set.
    _borderItems = std::make_shared<QVReportBorderItems>();
    if (const ZQXMLObjectPtr items = element.childWithIdent(QVReportBorderItems::BorderItemsTag))
        _borderItems->setItemsWithXMLObject(*items);
    else
        _borderItems = QVReportBorderItems::reportBorderItems();
    readFontsFromXML(element);
    if (const ZQXMLObjectPtr rowHeight = element.childWithIdent(RowHeightTag))
        setRowHeight(rowHeight->cgfloatData());
    if (const ZQXMLObjectPtr leftMargin = element.childWithIdent(LeftMarginTag))
        setLeftMargin(leftMargin->cgfloatData());
    // The flags word has a bit for the show state too, so the separate show flag counts only when
    // the word is absent.
    if (const ZQXMLObjectPtr flags = element.childWithIdent(OptionFlagsTag))
        setOptionFlags(flags->intData());
    else if (childBool(element, ShowFlagTag))
        _showFlag = true;
    // Read after the plain tags, so a font in the dictionary replaces the one found by name and
    // size. Text that is not valid base64, or an archive that does not hold a map, is passed over
    // and the values read so far stay.
    if (const ZQXMLObjectPtr dict = element.childWithIdent(OSXDictTag))
        if (const std::optional<QByteArray> data =
                ZQBase64Codec::decodeStringFromBase64(dict->data().value_or(QString()))) {
            const KeyedUnarchiver::Result read = KeyedUnarchiver::unarchivedObject(*data, {});
            if (read.ok() && read.value.typeId() == QMetaType::QVariantMap)
                setupWithQVXDictionary(read.value.toMap());
        }
    // Comes last because the dictionary can replace the margins, the print scale and the fonts,
    // and the minimum margins depend on all of them.
    insureMinimumPageMargins();
}

void QVReport::readFontsFromXML(const ZQXMLObject &element)
{
    _titleFont = fontFromXML(element, TitleFontNameTag, TitleFontSizeTag, DefaultTitleFontSize);
    _headerFont = fontFromXML(element, HeaderFontNameTag, HeaderFontSizeTag, DefaultHeaderFontSize);
}

ZQXMLObjectPtr QVReport::xmlObject() const
{
    // As long as the element is kept, it is what gets written. Values set on the report after
    // reading are not part of it.
    if (_element)
        return copyXMLTree(*_element);
    ZQXMLObjectPtr element = ZQXMLObject::objectWithIdent(ReportTag);
    element->addChildWithIdent(ClassTag, _archivedClass.isEmpty() ? reportClassName() : _archivedClass);
    element->addChildWithIdent(TitleTag, _title);
    ZQXMLObjectPtr columns = element->addChildWithIdent(ColumnsTag);
    for (const QVReportColumnRef &column : _columns)
        columns->adoptChild(column->xmlObject());
    element->adoptChild(_borderItems->xmlobject());
    element->addChildWithIdent(TitleFontNameTag, _titleFont.family());
    element->addChildWithIdent(TitleFontSizeTag, _titleFont.pointSizeF());
    element->addChildWithIdent(HeaderFontNameTag, _headerFont.family());
    element->addChildWithIdent(HeaderFontSizeTag, _headerFont.pointSizeF());
    element->addChildWithIdent(RowHeightTag, _rowHeight);
    element->addChildWithIdent(LeftMarginTag, _leftMargin);
    // Taken from the table, so it is 0 for a report without one. initWithXMLObject does not read
    // it back.
    element->addChildWithIdent(PageHeightTag, heightPerPage());
    element->addChildWithIdent(ShowFlagTag, _showFlag ? "y" : "n");
    element->addChildWithIdent(OptionFlagsTag, optionFlags());
    element->addChildWithIdent(
        OSXDictTag, ZQBase64Codec::encodeDataAsBase64(
                        KeyedArchiver::archivedData(QVariant(qvxDictionary())).value_or(QByteArray())));
    return element;
}

QVariantMap QVReport::qvxDictionary() const
{
    FieldFormat::registerFontArchiving();
    // The page set-up is an archive of its own inside the map, so reading it takes a second
    // unarchiving in setupWithQVXDictionary.
    return {
        {PrintInfoKey, KeyedArchiver::archivedData(QVariant(printInfoDictionary())).value_or(QByteArray())},
        {TitleFontKey, QVariant::fromValue(_titleFont)},
        {HeaderFontKey, QVariant::fromValue(_headerFont)},
        {FrameXKey, _wframe.x()},
        {FrameYKey, _wframe.y()},
        {FrameWKey, _wframe.width()},
        {FrameHKey, _wframe.height()},
    };
}

void QVReport::setupWithQVXDictionary(const QVariantMap &dict)
{
    // Each entry stands alone: one that is missing or of the wrong type leaves the present value
    // as it is.
    if (dict.value(PrintInfoKey).typeId() == QMetaType::QByteArray) {
        const KeyedUnarchiver::Result read =
            KeyedUnarchiver::unarchivedObject(dict.value(PrintInfoKey).toByteArray(), {});
        if (read.ok() && read.value.typeId() == QMetaType::QVariantMap)
            setPrintInfoDictionary(read.value.toMap());
    }
    if (const std::optional<QFont> font = fontValue(dict.value(TitleFontKey)))
        _titleFont = *font;
    if (const std::optional<QFont> font = fontValue(dict.value(HeaderFontKey)))
        _headerFont = *font;
    const QVariant x = dict.value(FrameXKey), y = dict.value(FrameYKey), w = dict.value(FrameWKey),
                   h = dict.value(FrameHKey);
    // The frame is taken whole or not at all, so a damaged entry cannot mix old and new edges. The
    // numbers pass through float: 100.1 is kept as about 100.0999985.
    if (isNumber(x) && isNumber(y) && isNumber(w) && isNumber(h))
        _wframe = QRectF(float(x.toDouble()), float(y.toDouble()), float(w.toDouble()), float(h.toDouble()));
}

QVariantMap QVReport::printInfoDictionary() const
{
    QVariantMap dict = QVDocument::dictionaryWithPageLayout(_printInfo);
    _printOptions.addToDictionary(dict);
    return dict;
}

void QVReport::setPrintInfoDictionary(const QVariantMap &dict)
{
    // Paper of no, negative or absurd size is damage: the shared page set-up takes its place.
    const std::optional<QPageLayout> layout = QVDocument::pageLayoutWithDictionary(dict);
    setPrintInfo(layout.value_or(PrinterInfo::shared().defaultPageLayout()),
                 layout ? QVPrintOptions::fromDictionary(dict) : QVPrintOptions());
}

// ---- Keyed archive ----

QString QVReport::classForCoder() const
{
    // A report kept as an element is archived under the base class, with its XML under XMLKey, and
    // the real kind stands inside that XML. A kind that came from an archive keeps its own class
    // name instead.
    if (_element)
        return ClassName;
    return _archivedClass.isEmpty() ? reportClassName() : _archivedClass;
}

void QVReport::encodeWithCoder(KeyedArchiver &coder) const
{
    if (_element) {
        // The text read from an archive is written again as it was. Only a report that came from
        // XML has its element turned into text here.
        coder.encodeObject(QVariant(_archivedText.isNull() ? _element->xmlString() : _archivedText), XMLKey);
        return;
    }
    // A report saved before anything read one still needs fonts to be archivable.
    FieldFormat::registerFontArchiving();
    coder.encodeObject(QVariant(_title), TitleTag);
    QVariantList columns;
    for (const QVReportColumnRef &column : _columns)
        columns.append(archivableVariant(column));
    coder.encodeObject(QVariant(columns), ColumnsKey);
    coder.encodeObject(QVariant(KeyedArchiver::archivedData(QVariant(printInfoDictionary())).value_or(QByteArray())),
                       PrintInfoKey);
    coder.encodeObject(ArchivableRef(_borderItems), BorderItemsKey);
    coder.encodeObject(QVariant::fromValue(_titleFont), TitleFontKey);
    coder.encodeObject(QVariant::fromValue(_headerFont), HeaderFontKey);
    coder.encodeDouble(_rowHeight, RowHeightKey);
    coder.encodeDouble(_leftMargin, LeftMarginTag);
    coder.encodeDouble(_wframe.x(), FrameXKey);
    coder.encodeDouble(_wframe.y(), FrameYKey);
    coder.encodeDouble(_wframe.width(), FrameWKey);
    coder.encodeDouble(_wframe.height(), FrameHKey);
    coder.encodeBool(_showFlag, ShowFlagTag);
    coder.encodeInt32(optionFlags(), OptionFlagsTag);
    // The keys an unknown kind brought along, in the order they were read. The list is empty for a
    // kind that has a maker.
    for (const auto &[key, value] : _kindKeys)
        coder.encodeObject(value, key);
}

bool QVReport::initWithCoder(KeyedUnarchiver &coder)
{
    // Two forms exist: XML text for a report kept as an element, and separate keys for the others.
    // The XML form returns from this block, so the keys below are not looked at.
    if (coder.containsValueForKey(XMLKey)) {
        const QString text = coder.decodeStringForKey(XMLKey);
        if (coder.failed())
            return false;
        qint64 dropped = 0;
        const ZQXMLObjectPtr root = ZQXMLParser::readDocument(text, nullptr, &dropped);
        if (!root || root->ident() != ReportTag) {
            coder.failWithError(QStringLiteral("The stored report cannot be read."));
            return false;
        }
        // Counted with the plot's own, as the XML plot's parse counts them.
        QVShapeReading::noteDroppedCharacters(dropped);
        initWithXMLObject(*root);
        // The tree was parsed here, so it is kept without the copy that reportWithXMLObject makes.
        _element = root;
        _archivedText = text;
        return true;
    }

    if (coder.containsValueForKey(TitleTag))
        _title = coder.decodeStringForKey(TitleTag);
    if (const std::optional<QVariantList> columns = coder.decodeArrayForKey(ColumnsKey)) {
        _columns.clear();
        for (const QVariant &value : *columns) {
            const auto column = archivableCast<QVReportColumn>(value);
            // One entry that is not a column fails the whole report. The XML reader is milder and
            // skips children it cannot use.
            if (!column) {
                coder.failWithError(QStringLiteral("A report's columns hold something else."));
                return false;
            }
            _columns.append(column);
        }
    }
    // The legacy key holds the dictionary itself and wins when both are present; the other key
    // holds an archive of it. Data that cannot be read goes on as an empty map, so the page set-up
    // is set anew in either case and not left as it was.
    if (const std::optional<QVariantMap> legacy = coder.decodeDictionaryForKey(LegacyPrintInfoKey)) {
        setPrintInfoDictionary(*legacy);
    } else if (coder.containsValueForKey(PrintInfoKey)) {
        const KeyedUnarchiver::Result read =
            KeyedUnarchiver::unarchivedObject(coder.decodeDataForKey(PrintInfoKey), {});
        setPrintInfoDictionary(read.ok() && read.value.typeId() == QMetaType::QVariantMap ? read.value.toMap()
                                                                                            : QVariantMap());
    }
    if (const auto items = coder.decodeObjectOfClass<QVReportBorderItems>(BorderItemsKey))
        _borderItems = items;
    for (const auto &[key, font] : {std::pair{TitleFontKey, &_titleFont}, std::pair{HeaderFontKey, &_headerFont}}) {
        const QVariant value = coder.decodeObjectForKey(key);
        // An absent font keeps the one from the constructor. A value of another type marks the
        // coder as failed, and the loop goes on; the last line of the method then reports the
        // failure.
        if (value.isValid() && !fontValue(value))
            coder.failWithError(QStringLiteral("A report's font is not a font."));
        if (value.isValid())
            *font = value.value<QFont>();
    }
    if (coder.containsValueForKey(RowHeightKey))
        setRowHeight(coder.decodeFloatForKey(RowHeightKey));
    if (coder.containsValueForKey(LeftMarginTag))
        setLeftMargin(coder.decodeFloatForKey(LeftMarginTag));
    if (coder.containsValueForKey(FrameXKey) && coder.containsValueForKey(FrameYKey) &&
        coder.containsValueForKey(FrameWKey) && coder.containsValueForKey(FrameHKey))
        _wframe = QRectF(coder.decodeFloatForKey(FrameXKey), coder.decodeFloatForKey(FrameYKey),
                         coder.decodeFloatForKey(FrameWKey), coder.decodeFloatForKey(FrameHKey));
    _showFlag = coder.decodeBoolForKey(ShowFlagTag);
    // Read after the single show flag, so the flags word decides the show state when both are
    // stored.
    if (coder.containsValueForKey(OptionFlagsTag))
        setOptionFlags(coder.decodeInt32ForKey(OptionFlagsTag));
    // _archivedClass is set by the maker in registerArchiveClasses before decoding starts. For
    // such a report, whatever the base does not know is kept as it is for the next save.
    if (!_archivedClass.isEmpty())
        for (const QString &key : coder.allKeys())
            if (!baseKeys().contains(key))
                _kindKeys.append({key, coder.decodeObjectForKey(key)});
    return !coder.failed();
}

void QVReport::registerArchiveClasses()
{
    ArchiveRegistry::registerClass<QVReport>(ClassName);
    // A report kind this program lacks (no kind registered its name before this) opens as a
    // report that writes back under the kind's name.
    for (const QString &name : kindNames())
        if (!ArchiveRegistry::isRegistered(name))
            ArchiveRegistry::registerClass(name, [name] {
                auto report = std::make_shared<QVReport>();
                report->_archivedClass = name;
                return ArchivableRef(report);
            });
}

QSet<QString> QVReport::archiveClasses()
{
    // Registration comes first, so that each kind name in the set can be made by the archive.
    registerArchiveClasses();
    QSet<QString> classes = {ClassName};
    for (const QString &name : kindNames())
        classes.insert(name);
    return classes + QVReportColumn::archiveClasses() + QVReportBorderItems::archiveClasses();
}

// ---- Columns ----

qint32 QVReport::indexOfColumnForKey(const QString &key) const
{
    for (qsizetype i = 0; i < _columns.size(); ++i)
        if (_columns.at(i)->identifier() == key)
            return qint32(i);
    return -1;
}

void QVReport::moveColumn(qint64 from, qint64 to)
{
    if (from < 0 || from >= _columns.size() || to < 0 || to >= _columns.size())
        return;
    // Registered with the ends swapped: moving 1 to 3 turns a, b, c, d into a, c, d, b, and moving
    // 3 to 1 restores it. The undo goes through moveColumnAtNumber so that a table attached at
    // that time moves its column too. _disableMoveUndo leaves the step out.
    if (!_disableMoveUndo)
        if (UndoManager *undo = _table ? _table->undoManager() : nullptr)
            undo->registerUndoWithObject<QVReport>(*this,
                                                   [to, from](QVReport &report) { report.moveColumnAtNumber(to, from); });
    _columns.move(from, to);
}

void QVReport::moveColumnAtNumber(qint64 from, qint64 to)
{
    // With a table, the table is asked to make the move and the report's own list is not touched
    // here. Without one the list is moved directly.
    if (_table)
        _table->moveColumn(from, to);
    else
        moveColumn(from, to);
}

void QVReport::setAlignment(int alignment, const QVReportColumnRef &column)
{
    if (!column)
        return;
    // The old value is taken before the change. Undo runs this same setter, which registers the
    // opposite step and so provides the redo. The column is held by reference and not by number,
    // so a column moved in between is still the right one.
    if (UndoManager *undo = _table ? _table->undoManager() : nullptr)
        undo->registerUndoWithObject<QVReport>(
            *this, [column, old = column->alignment()](QVReport &report) { report.setAlignment(old, column); });
    column->setAlignment(alignment);
    if (_table)
        _table->setNeedsDisplay();
}

void QVReport::setFont(const std::optional<QFont> &font, const QVReportColumnRef &column)
{
    if (!column)
        return;
    if (UndoManager *undo = _table ? _table->undoManager() : nullptr)
        undo->registerUndoWithObject<QVReport>(
            *this, [column, old = column->font()](QVReport &report) { report.setFont(old, column); });
    // An empty font is a valid value and means that the column has none of its own. The cached
    // line height needs no reset, since lineHeight compares the fonts itself.
    column->setFont(font);
    if (_table)
        _table->setNeedsDisplay();
}

// ---- Rows and heights ----

void QVReport::setRows(const QList<QVReportRowRef> &rows)
{
    _rows = rows;
    _workingHeight = 0;
    findHeightsForRows();
}

QVReportRowRef QVReport::rowAtIndex(qint64 index) const
{
    return index >= 0 && index < _rows.size() ? _rows.at(index) : nullptr;
}

void QVReport::addRow(const QVReportRowRef &row)
{
    if (row)
        addRow(row, findHeightMultiplierForRow(*row));
}

void QVReport::addRow(const QVReportRowRef &row, qint32 heightMultiple)
{
    if (!row)
        return;
    _rows.append(row);
    // The page fill counts the table's spacing between rows, while the row's own height below does
    // not.
    _workingHeight += tableRowHeightForLines(heightMultiple);
    const double line = lineHeight();
    double height = heightMultiple * line;
    const double remaining = heightRemainingOnPage();
    // With a line of 12 and 5 left on the page, a row of two lines becomes 24 + 5 = 29 high, and
    // the count starts again at 0 for the next page.
    if (remaining < line) {
        // The next row would not fit: this one runs to the end of the page.
        height += remaining;
        _workingHeight = 0;
    }
    _heights.append(height);
}

void QVReport::addRowOfHeadings()
{
    auto row = std::make_shared<QVReportRow>();
    // The headings become an ordinary row, keyed by column identifier like the others, so they
    // count in the row numbers and heights.
    for (const QVReportColumnRef &column : std::as_const(_columns))
        row->setInfo(headerStringForColumnKey(column->identifier()), column->identifier());
    addRow(row);
}

qint32 QVReport::findHeightMultiplierForRow(const QVReportRowObject &row) const
{
    qint32 lines = 1;
    for (const QVReportColumnRef &column : _columns) {
        const QString value = row.infoForKey(column->identifier());
        // Counts line feeds and takes the largest number over the report's columns: a cell with
        // two line feeds makes the row three lines high. Null values are skipped, and the result
        // is at least 1.
        if (!value.isNull())
            lines = std::max<qint32>(lines, qint32(1 + value.count(QChar(10))));
    }
    return lines;
}

void QVReport::findHeightsForRows(const QList<qint32> &knownLines)
{
    if (_rows.isEmpty())
        return;
    _heights.clear();
    _heights.reserve(_rows.size());
    const double line = lineHeight();
    for (qsizetype i = 0; i < _rows.size(); ++i) {
        // A caller that already knows the line counts passes them by row number. A count that is
        // missing, 0 or negative is worked out from the cells.
        const qint32 known = i < knownLines.size() ? knownLines.at(i) : 0;
        const qint32 lines = known > 0 ? known : findHeightMultiplierForRow(*_rows.at(i));
        // Two points are added between lines: three lines of 12 give 36 + 4 = 40, and one line
        // stays 12.
        _heights.append(lines * line + 2.0 * (lines - 1));
    }
}

double QVReport::heightForRow(qint64 row) const
{
    // A row without a measured height counts as one line, so callers need no check of their own.
    return row >= 0 && row < _heights.size() ? double(float(_heights.at(row))) : lineHeight();
}

double QVReport::tableRowHeightForLines(qint32 lines) const
{
    return lines * lineHeight() + (_table ? _table->intercellSpacingHeight() : 0.0);
}

double QVReport::lineHeight() const
{
    // The measured height is kept with the row height and fonts it was made from and compared on
    // each call. Setters therefore need not clear it, and a change to a column's font made
    // elsewhere is noticed as well.
    bool measured = _measuredLine && _measuredLine->rowHeight == _rowHeight &&
                    _measuredLine->fonts.size() == _columns.size();
    for (qsizetype i = 0; measured && i < _columns.size(); ++i)
        measured = _measuredLine->fonts.at(i) == _columns.at(i)->font();
    if (!measured) {
        // Starts from the row height, so the result is never below it: a row height of 14 with
        // fonts 12 and 17.5 high gives 17.5. A column without a font is measured with the default
        // one.
        MeasuredLine line{_rowHeight, {}, _rowHeight};
        line.fonts.reserve(_columns.size());
        for (const QVReportColumnRef &column : _columns) {
            line.fonts.append(column->font());
            line.height =
                std::max(line.height, PointText::metrics(column->font().value_or(QFont())).height());
        }
        _measuredLine = std::move(line);
    }
    return _measuredLine->height;
}

double QVReport::heightOfAllRows() const
{
    double total = 0;
    for (qsizetype i = 0; i < _rows.size(); ++i)
        total += heightForRow(i);
    return total;
}

void QVReport::setRowHeight(double height)
{
    _rowHeight = height;
    if (_table)
        _table->setRowHeight(height);
}

double QVReport::heightPerPage() const
{
    return _table ? _table->heightPerPage() : 0.0;
}

// ---- Page layout ----

void QVReport::setPrintInfo(const QPageLayout &layout, const QVPrintOptions &options)
{
    _printInfo = layout;
    _printInfo.setMode(QPageLayout::FullPageMode);
    // Margins are set in points from here on.
    _printInfo.setUnits(QPageLayout::Point);
    // Stores the margins as they come and does not raise them. The minimums apply once
    // insureMinimumPageMargins runs.
    _chosenMargins = _printInfo.margins(QPageLayout::Point);
    _printOptions = options;
    _printOptions.horizontallyCentered = false;
    _printOptions.verticallyCentered = false;
}

void QVReport::setPageMargins(double top, double left, double bottom, double right)
{
    // The parameters run top, left, bottom, right, but QMarginsF takes left, top, right, bottom.
    _chosenMargins = QMarginsF(left, top, right, bottom);
    _printInfo.setMargins(_chosenMargins);
}

QMarginsF QVReport::pageEdges() const
{
    const QRectF bounds = PrinterInfo::shared().imageableRect(_printInfo);
    const QSizeF paper = _printInfo.fullRect(QPageLayout::Point).size();
    const auto edge = [](double printerMinimum) {
        return std::isfinite(printerMinimum) && printerMinimum > 0 ? printerMinimum : DefaultPageEdge;
    };
    // The printable area is measured from the bottom left of the paper, so its y is the bottom
    // edge. On paper of 612 by 792, an area at 18, 36 sized 576 by 738 leaves 18 at the left, 792
    // - 774 = 18 at the top, 18 at the right and 36 at the bottom. An edge that is zero, negative
    // or not finite becomes DefaultPageEdge.
    return QMarginsF(edge(bounds.x()), edge(paper.height() - (bounds.y() + bounds.height())),
                     edge(paper.width() - (bounds.x() + bounds.width())), edge(bounds.y()));
}

void QVReport::insureMinimumPageMargins()
{
    const QMarginsF edges = pageEdges();
    const double k = float(_printOptions.effectiveScalingFactor());
    const QMarginsF &chosen = _chosenMargins;
    // Worked out from the chosen margins, not the applied ones, so a margin goes back down when
    // its minimum shrinks. With a chosen top of 36, an edge of 18 and a header of 60, scale 0.5
    // needs 18 + 30 = 48 and gives 48; scale 0.25 needs 33 and gives 36. The printer's edges are
    // not scaled, since they belong to the paper.
    _printInfo.setMargins(QMarginsF(std::max({chosen.left(), edges.left(), _leftMargin * k}),
                                    std::max(chosen.top(), edges.top() + minimumHeaderHeight() * k),
                                    std::max(chosen.right(), edges.right()),
                                    std::max(chosen.bottom(), edges.bottom() + minimumFooterHeight() * k)));
}

namespace
{
// The measured height of a text's lines; none for no text.
double textHeight(const QFontMetricsF &metrics, const QString &text)
{
    return text.isEmpty() ? 0.0 : metrics.height() * double(1 + text.count(QChar(10)));
}
const QString HeightSample = QStringLiteral("Tygj");
} // namespace

double QVReport::minimumHeaderHeight() const
{
    const QFontMetricsF header = PointText::metrics(_headerFont);
    // An empty title still reserves room for one line. Without document information the three
    // header lines are reserved too, while with it an empty text takes no room.
    double height = 15 + textHeight(PointText::metrics(_titleFont), _title.isEmpty() ? HeightSample : _title);
    if (const QVDocumentInfo *info = _document ? _document->documentInfo() : nullptr) {
        for (const QString &text : {info->show(), info->venue(), info->designer()})
            height += textHeight(header, text);
    } else {
        height += 3 * textHeight(header, HeightSample);
    }
    return height;
}

double QVReport::minimumFooterHeight() const
{
    return 15 + textHeight(PointText::metrics(_headerFont), QStringLiteral("123456789"));
}

void QVReport::setLeftMargin(double margin)
{
    _leftMargin = margin;
    insureMinimumPageMargins();
}

// ---- Document, table and window ----

void QVReport::setDocument(QVDocument *document)
{
    _document = document;
    // The lock fails for a report that no shared pointer owns yet, for example inside its
    // constructor. The document is then stored, but the report is not added to its list.
    if (const QVReportRef self = weak_from_this().lock(); self && document)
        document->reports()->addReport(self);
}

void QVReport::setTable(QVReportTable *table)
{
    _table = table;
    // The show flag follows the table, so taking the table away also marks the report as not
    // shown.
    _showFlag = table != nullptr;
}

bool QVReport::showWindow()
{
    return _showFlag && _table && _table->showDelegateWindow();
}

void QVReport::updateWindowFrame()
{
    if (!_showFlag || !_table)
        return;
    // Without a frame from the delegate the last one is kept, so the position saved with the
    // report survives.
    if (const std::optional<QRectF> frame = _table->delegateWindowFrame())
        _wframe = *frame;
}

void QVReport::reloadReportAndTable()
{
    // The report's rows are renewed before the table reloads, since the table reads its cells from
    // them.
    reloadReportWithTableView(_table);
    if (_table)
        _table->reloadData();
}

// ---- Display flags ----

void QVReport::toggleRightEdgeLine()
{
    _hideRightEdgeLine = !_hideRightEdgeLine;
    if (_table)
        _table->updateForViewSettingChange();
}

void QVReport::toggleAlternatingBackground()
{
    _alternatingBackground = !_alternatingBackground;
    if (_table)
        _table->reloadData();
}

qint32 QVReport::optionFlags() const
{
    return (_showFlag ? ShowFlagBit : 0) | (_hideRightEdgeLine ? HideRightEdgeLineBit : 0) |
           (_alternatingBackground ? AlternatingBackgroundBit : 0) | (_tornOff ? TornOffBit : 0);
}

void QVReport::setOptionFlags(qint32 flags)
{
    // Replaces all four flags: a bit that is not set clears its flag. The table is not told,
    // unlike in the toggles above.
    _showFlag = flags & ShowFlagBit;
    _hideRightEdgeLine = flags & HideRightEdgeLineBit;
    _alternatingBackground = flags & AlternatingBackgroundBit;
    _tornOff = flags & TornOffBit;
}

// ---- Cells ----

QString QVReport::childText(const ZQXMLObject &element, const QString &tag, const QString &absent)
{
    const ZQXMLObjectPtr child = element.childWithIdent(tag);
    if (!child)
        return absent;
    const QString text = child->data().value_or(QString());
    // A child without text gives an empty string that is not null, so a caller that passes a null
    // string as absent can tell an empty child from a missing one.
    return text.isNull() ? QStringLiteral("") : text;
}

bool QVReport::childBool(const ZQXMLObject &element, const QString &tag)
{
    const ZQXMLObjectPtr child = element.childWithIdent(tag);
    return child && child->boolData();
}

QString QVReport::stringValueForColumnIdentifier(const QString &key, qint64 row) const
{
    const QVReportRowRef object = rowAtIndex(row);
    // A row out of range gives an empty string, while a value that is null in an existing row
    // stays null. objectValue turns only the null into an invalid variant.
    return object ? object->infoForKey(key) : QStringLiteral("");
}

QVariant QVReport::objectValue(const TableDataSourceModel &, const QString &column, qint64 row) const
{
    const QString value = stringValueForColumnIdentifier(column, row);
    return value.isNull() ? QVariant() : QVariant(value);
}

void QVReport::setObjectValue(TableDataSourceModel &, const QVariant &value, const QString &column, qint64 row)
{
    setObjectValueForColumn(value.isValid() ? value.toString() : QString(), column, row);
}

void QVReport::setObjectValueForColumn(const QString &value, const QString &key, qint64 row)
{
    const QVReportRowRef object = rowAtIndex(row);
    if (!object)
        return;
    // A null value is stored as an empty string, so a cleared cell differs from one that was never
    // set. Only this row is redrawn, and its stored height is not measured again.
    object->setInfo(value.isNull() ? QStringLiteral("") : value, key);
    if (_table)
        _table->displayRow(row);
}
