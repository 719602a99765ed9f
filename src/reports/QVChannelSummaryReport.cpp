/*
 * Builds the channel model from the instruments of the document's layers and shows it as a table
 * with its headings in row 0. The build is a static method that takes the report, its told slips
 * and a callback, so that another report class can run the same build and make its own rows. Here
 * the callback keeps the model in _masterChannels, and later cell and HTML queries go back to it
 * with the report row less one. Rows and model therefore have to come from the same reload.
 */
#include "reports/QVChannelSummaryReport.h"

#include "database/QVDatabaseManager.h"
#include "dmx/QVMasterChannel.h"
#include "dmx/QVMultiMasterChannels.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVLayerManager.h"
#include "document/QVReportTable.h"
#include "foundation/DimmerPreferencesScope.h"
#include "foundation/ZQStatusReporter.h"
#include "instruments/QVLight.h"

#include <exception>

namespace
{
// A row of the channel model shown in the report: the model's channel or sub-channel answers.
class ChannelRow : public QVReportRowObject
{
public:
    // The row shares ownership of its item, so the item lives at least as long as the row.
    explicit ChannelRow(std::shared_ptr<QVPatchableElement> item) : _item(std::move(item)) {}
    QString infoForKey(const QString &key) const override
    {
        // An item that is null or no QVMasterChannel answers with a null text, as does a key the
        // channel has no value for.
        const auto *channel = dynamic_cast<const QVMasterChannel *>(_item.get());
        return channel ? channel->infoForKey(key).value_or(QString()) : QString();
    }

private:
    std::shared_ptr<QVPatchableElement> _item;
};
} // namespace

QVChannelSummaryReport::QVChannelSummaryReport() = default;
QVChannelSummaryReport::~QVChannelSummaryReport() = default;

void QVChannelSummaryReport::initDefaultReport()
{
    setColumns({QVReportColumn::columnWithKey(ChanColumn), QVReportColumn::columnWithKey(GroupColumn),
                QVReportColumn::columnWithKey(ColorColumn), QVReportColumn::columnWithKey(UseColumn),
                QVReportColumn::columnWithKey(PatchColumn)});
}

std::shared_ptr<QVChannelSummaryReport> QVChannelSummaryReport::defaultReport()
{
    auto report = std::make_shared<QVChannelSummaryReport>();
    report->initDefaultReport();
    return report;
}

void QVChannelSummaryReport::registerReportClass()
{
    QVReport::registerReportClass(ClassName, [] { return std::make_shared<QVChannelSummaryReport>(); });
}

std::shared_ptr<QVReport> QVChannelSummaryReport::copy() const
{
    auto copied = std::make_shared<QVChannelSummaryReport>();
    copyInto(*copied);
    return copied;
}

bool QVChannelSummaryReport::buildChannelModel(
    QVReport &report, ToldSlips &told, const QString &failureMessage,
    const std::function<void(const std::shared_ptr<QVMultiMasterChannels> &)> &rows)
{
    QVDocument *document = report.qvdocument();
    // Decided once and kept, so that begin and end of the progress display stay paired even if the
    // key window changes during the build. It also implies a document, which the end call relies
    // on.
    const bool hud = document && report.table() && report.table()->isInKeyWindow();
    if (hud)
        document->beginProcessHUD();
    bool alert = false;
    bool failed = false;
    try {
        // Every dimmer text of the build reads the same separator.
        const DimmerPreferencesScope preferences;
        auto channels = std::make_shared<QVMultiMasterChannels>();
        // Cleared before the build, since clearing later would wipe the messages the build and
        // tellSlips put there.
        if (document && document->windowSide())
            document->windowSide()->clearMessageLog();
        if (const QVLayerManager *layers = document ? document->layerManager().get() : nullptr) {
            QVLight::HookupBuild build = QVLight::buildMasterChannels(*layers, *channels);
            // The comparison has to come before `told` takes over the new set. With {A} told last,
            // a build with {A} again is not new, while {A, B} is. Once a build has left `told`
            // empty, A counts as new when it comes back.
            const bool newSlips = !build.slips.isEmpty() && build.slipSet != told;
            QVLight::tellSlips(build.slips, newSlips);
            told = std::move(build.slipSet);
            if (build.clash || newSlips) {
                alert = true;
                ZQStatusReporter::alertUserIfNeeded();
            }
        }
        // Runs without a document or layer manager too, with a model nothing was filled into. An
        // exception thrown by the callback is reported like one from the build.
        rows(channels);
    } catch (const std::exception &e) {
        ZQStatusReporter::reportStatus(failureMessage, quint64(17));
        ZQStatusReporter::reportStatus(QString::fromUtf8(e.what()), quint64(1));
        failed = true;
    }
    if (hud) {
        document->endProcessHUD();
        // Asks for the alert again once the progress display is gone. A failure without that
        // display is reported above but raises no alert here.
        if (alert || failed)
            ZQStatusReporter::alertUserIfNeeded();
    }
    return !failed;
}

void QVChannelSummaryReport::reloadReport()
{
    buildChannelModel(*this, _toldSlips, QStringLiteral("Channel Summary Report Exception"),
                      [this](const std::shared_ptr<QVMultiMasterChannels> &channels) {
                          // The model is stored before the rows change, so a lookup made while
                          // they are being set already finds the new one. The old rows are emptied
                          // first so that the headings land in row 0, and the data rows then
                          // follow in the model's order, which the row-less-one lookups depend on.
                          _masterChannels = channels;
                          setRows({});
                          addRowOfHeadings();
                          QList<QVReportRowRef> rows = this->rows();
                          const QList<std::shared_ptr<QVPatchableElement>> items = channels->dataRowItems();
                          rows.reserve(rows.size() + items.size());
                          for (const std::shared_ptr<QVPatchableElement> &item : items)
                              rows.append(std::make_shared<ChannelRow>(item));
                          setRows(rows);
                      });
}

QString QVChannelSummaryReport::headerStringForColumnKey(const QString &key) const
{
    const QVDatabaseManager *database = qvdocument() ? qvdocument()->databaseManager() : nullptr;
    // Without a document or its database the column key itself serves as the title.
    return database ? database->titleForReportColumnKey(key, true) : key;
}

QString QVChannelSummaryReport::stringValueForColumnIdentifier(const QString &key, qint64 row) const
{
    // The channel text comes from the model and not from the row object: report row 1 asks for
    // model row 0. The heading row, and a report not yet reloaded, go to the base class.
    if (key == ChanColumn && row > 0 && _masterChannels)
        return _masterChannels->channelColumnIdentifierForRow(row - 1, true);
    return QVReport::stringValueForColumnIdentifier(key, row);
}

bool QVChannelSummaryReport::shouldAddRowToHTML(qint64 row) const
{
    if (row == 0)
        return true;
    // A row for which the model gives no channel is left out, just like a channel without hilite.
    const QVMasterChannel *channel =
        _masterChannels ? _masterChannels->masterChannelForRow(row - 1) : nullptr;
    return channel && channel->hilite();
}
