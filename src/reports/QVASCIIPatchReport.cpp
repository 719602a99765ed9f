/*
 * Turns the channel model into rows of text, one per line of the ASCII patch, and carries the
 * three flags that shape that text. A reload runs through
 * QVChannelSummaryReport::buildChannelModel, whose callback sets the zero-patch preference, asks
 * the model for the text and cuts it into rows. The flags travel by copy, by XML and by keyed
 * archive, so a new flag has to be added to each of these paths.
 */
#include "reports/QVASCIIPatchReport.h"

#include "dmx/QVMasterChannels.h"
#include "dmx/QVMultiMasterChannels.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UserDefaults.h"
#include "reports/QVChannelSummaryReport.h"

void QVASCIIPatchReport::initDefaultReport()
{
    QVReportColumnRef column = QVReportColumn::columnWithKey(ItemColumn);
    column->setWidth(464);
    setColumns({column});
    _extended = false;
    _zeroPatch = false;
    _hexLevels = true;
}

std::shared_ptr<QVASCIIPatchReport> QVASCIIPatchReport::defaultReport()
{
    auto report = std::make_shared<QVASCIIPatchReport>();
    report->initDefaultReport();
    return report;
}

void QVASCIIPatchReport::registerReportClass()
{
    // The factory does not run initDefaultReport, so a report made here has _hexLevels off, the
    // member's own default, until it is loaded or set.
    QVReport::registerReportClass(ClassName, [] { return std::make_shared<QVASCIIPatchReport>(); });
}

std::shared_ptr<QVReport> QVASCIIPatchReport::copy() const
{
    auto copied = std::make_shared<QVASCIIPatchReport>();
    copyInto(*copied);
    // The told slips are not handed over with the flags.
    copied->_extended = _extended;
    copied->_zeroPatch = _zeroPatch;
    copied->_hexLevels = _hexLevels;
    return copied;
}

void QVASCIIPatchReport::initWithXMLObject(const ZQXMLObject &element)
{
    QVReport::initWithXMLObject(element);
    _extended = childBool(element, ExtendedKey);
    _zeroPatch = childBool(element, ZeroPatchKey);
    _hexLevels = childBool(element, HexLevelsKey);
}

ZQXMLObjectPtr QVASCIIPatchReport::xmlObject() const
{
    ZQXMLObjectPtr element = QVReport::xmlObject();
    // A carried report adds none of its flags: the element goes out as the base class made it.
    if (isCarried())
        return element;
    element->addChildWithIdent(ExtendedKey, _extended);
    element->addChildWithIdent(ZeroPatchKey, _zeroPatch);
    element->addChildWithIdent(HexLevelsKey, _hexLevels);
    return element;
}

void QVASCIIPatchReport::encodeWithCoder(KeyedArchiver &coder) const
{
    QVReport::encodeWithCoder(coder);
    if (isCarried())
        return;
    coder.encodeBool(_extended, ExtendedKey);
    coder.encodeBool(_zeroPatch, ZeroPatchKey);
    coder.encodeBool(_hexLevels, HexLevelsKey);
}

bool QVASCIIPatchReport::initWithCoder(KeyedUnarchiver &coder)
{
    if (!QVReport::initWithCoder(coder))
        return false;
    if (isCarried())
        return true;
    _extended = coder.decodeBoolForKey(ExtendedKey);
    _zeroPatch = coder.decodeBoolForKey(ZeroPatchKey);
    _hexLevels = coder.decodeBoolForKey(HexLevelsKey);
    // The three reads are checked together here, so the flags may already be changed when this
    // returns false.
    return !coder.failed();
}

void QVASCIIPatchReport::reloadReport()
{
    QVChannelSummaryReport::buildChannelModel(
        *this, _toldSlips, QStringLiteral("ASCII Patch Report Exception"),
        [this](const std::shared_ptr<QVMultiMasterChannels> &channels) {
            // Must come before the text is asked for, since the model reads the preference while
            // it writes.
            UserDefaults::standard().setBool(_zeroPatch, QVMasterChannels::AsciiZeroPatchPreference);
            const QString page = QStringLiteral("1");
            const QString text = _extended ? channels->asciiStringWithPage(page, _hexLevels, nullptr)
                                           : channels->asciiStringWithPage(page, _hexLevels);
            QStringList lines = substringsUsingSeperator(text, QStringLiteral("\n"));
            // A text "a\nb\n" ends in an empty part after its last line break, which would become
            // a blank row before "ENDDATA". One such part is dropped at most, so blank lines
            // further up stay.
            if (!lines.isEmpty() && lines.last().isEmpty())
                lines.removeLast();
            QList<QVReportRowRef> rows;
            rows.reserve(lines.size() + 2);
            rows.append(QVReportRow::rowWithInfo(QStringLiteral("Ident 3:0"), ValueKey));
            for (const QString &line : std::as_const(lines))
                rows.append(QVReportRow::rowWithInfo(line, ValueKey));
            rows.append(QVReportRow::rowWithInfo(QStringLiteral("ENDDATA"), ValueKey));
            setRows(rows);
        });
}

QString QVASCIIPatchReport::stringValueForColumnIdentifier(const QString &key, qint64 row) const
{
    // The rows hold their text under "value" while the column is called "item"; without this
    // mapping the lookup would ask the rows for a key they were not given.
    return QVReport::stringValueForColumnIdentifier(key == ItemColumn ? ValueKey : key, row);
}
