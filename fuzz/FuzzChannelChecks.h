// The invariants of a multi-part channel's references, shared by the harnesses that build
// channels: one reference per sub-channel, each index its sub-channel's own place, in order.
#pragma once

#include "FuzzBasics.h"

#include "dmx/QVMultiMasterChannel.h"

#include <QList>
#include <QString>

namespace FuzzSupport
{

inline void checkReferenceInvariants(const QVMultiMasterChannel &channel, const QString &context)
{
    const QList<QVSubindexRef> &refs = channel.subIndices();
    if (refs.size() != channel.numberOfSubItems())
        failWith("references and sub-channels differ in number", context);
    QList<bool> seen(refs.size(), false);
    for (qsizetype r = 0; r < refs.size(); ++r) {
        const qint64 index = refs.at(r).index();
        if (index < 0 || index >= refs.size() || seen.at(index))
            failWith("a reference's index is not a place of its own", context);
        seen[index] = true;
        if (r > 0 && refs.at(r) < refs.at(r - 1))
            failWith("the references are out of order", context);
    }
}

} // namespace FuzzSupport
