// The document's channel summaries, made by the maker the program registers, and the PDF
// export's size sheet.

#include "document/QVDocument.h"

#include "foundation/ZQItemChooser.h"
#include "platform/SharedInstance.h"

namespace
{
using SharedMaker = SharedInstance<struct ChannelSummaryMakerTag, QVDocument::ChannelSummaryMaker>;

std::optional<QString> summary(QVDocument &document, QVDocument::ChannelSummaryForm form)
{
    const QVDocument::ChannelSummaryMaker &maker = SharedMaker::get();
    return maker ? maker(document, form) : std::nullopt;
}
} // namespace

void QVDocument::setChannelSummaryMaker(ChannelSummaryMaker maker)
{
    SharedMaker::set(std::move(maker));
}

std::optional<QString> QVDocument::channelsummary()
{
    return summary(*this, ChannelSummaryForm::Text);
}

std::optional<QString> QVDocument::xmlchannelsummary()
{
    return summary(*this, ChannelSummaryForm::XML);
}

std::optional<QString> QVDocument::selectedLightxmlchannelsummary()
{
    return summary(*this, ChannelSummaryForm::SelectedLightXML);
}

qint64 QVDocument::runExportSizeChooser(QObject *window)
{
    // The chooser stays alive through its own run, like the other sheets the document runs.
    const std::shared_ptr<ZQItemChooser> running = chooserForMode(ExportSizesChooserMode);
    const qint64 answer = running->runModalForWindow(window);
    releaseChooser();
    return answer;
}
