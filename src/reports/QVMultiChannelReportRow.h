// One channel of an instrument as a row of the multi-channel list: the channel's own text, patch
// and purpose, every other value the instrument's. An edited cell goes to the instrument.
#pragma once

#include "document/QVReportRow.h"

#include <QString>

#include <memory>
#include <optional>

class QVLight;

class QVMultiChannelReportRow : public QVReportRow
{
public:
    QVMultiChannelReportRow() = default;
    QVMultiChannelReportRow(const std::shared_ptr<QVLight> &light, const QString &channel, qint32 index);
    static std::shared_ptr<QVMultiChannelReportRow> rowWithLight(const std::shared_ptr<QVLight> &light,
                                                                 const QString &channel, qint32 index);

    const std::shared_ptr<QVLight> &light() const { return _light; }
    void setLight(const std::shared_ptr<QVLight> &light) { _light = light; }
    const QString &channel() const { return _channel; }
    void setChannel(const QString &channel) { _channel = channel; }
    // The channel's place in the instrument's channel list, which picks its patch and purpose.
    qint32 index() const { return _index; }
    void setIndex(qint32 index) { _index = index; }

    QVShape *position() const override;
    std::optional<QString> dimmer() const;
    std::optional<QString> circuit() const;
    QString infoForKey(const QString &key) const override;
    QString reportInfoForKey(const QString &key) const override;
    void setInfo(const QString &value, const QString &key) override;

private:
    std::shared_ptr<QVLight> _light;
    QString _channel;
    qint32 _index = 0;
};
