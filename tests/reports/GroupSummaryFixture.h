// A plot whose instruments carry a group, a purpose and a channel, for the group summary report
// and its block.
#pragma once

#include "../instruments/InstrumentFixture.h"

#include "reports/QVReportClasses.h"

class GroupSummaryFixture : public InstrumentFixture
{
protected:
    void SetUp() override
    {
        InstrumentFixture::SetUp();
        registerReportClasses();
    }

    // An instrument on the first layer; a null text leaves its field unset.
    std::shared_ptr<QVLight> light(const QString &group, const QString &use, const QString &channel,
                                   const QPointF &at = QPointF(0, 0))
    {
        auto made = newLight("S26");
        made->setLocation(at);
        for (const auto &[key, value] : {std::pair{QStringLiteral("grp"), group}, std::pair{QStringLiteral("use"), use},
                                         std::pair{QStringLiteral("chan"), channel}})
            if (!value.isNull())
                made->setInfo(value, key);
        return made;
    }
};
