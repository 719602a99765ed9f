// The document's channel summaries, made by the maker the program registers, and the PDF
// export's size sheet.

#include "document/QVDocument.h"

#include "foundation/ZQItemChooser.h"
#include "platform/SharedState.h"

namespace
{
QVDocument::ChannelSummaryMaker &channelSummaryMaker()
{
    static QVDocument::ChannelSummaryMaker maker;
    return maker;
}

std::optional<QString> summary(QVDocument &document, QVDocument::ChannelSummaryForm form)
{
    const QVDocument::ChannelSummaryMaker &maker = channelSummaryMaker();
    return maker ? maker(document, form) : std::nullopt;
}
} // namespace

void QVDocument::setChannelSummaryMaker(ChannelSummaryMaker maker)
{
    channelSummaryMaker() = std::move(maker);
    if (channelSummaryMaker())
        SharedState::addReset(&channelSummaryMaker(), [] { setChannelSummaryMaker(nullptr); });
    else
        SharedState::removeReset(&channelSummaryMaker());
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
    // The document fills the chooser for its mode, as for every other sheet it runs.
    class Owner : public ZQItemChooserOwner
    {
    public:
        explicit Owner(QVDocument &document) : m_document(document) {}
        void setupZQItemChooser(ZQItemChooser &chooser) override { m_document.setupZQItemChooser(chooser); }

    private:
        QVDocument &m_document;
    };
    setChooserMode(ExportSizesChooserMode);
    Owner owner(*this);
    ZQItemChooser chooser(&owner);
    chooser.awakeFromNib();
    return chooser.runModalForWindow(window);
}
