/*
 * Builds a numbered channel list on top of the generic patchable-element list, which does the
 * lookup by number or by text. The typed lookups cast what the base returns, and the bulk
 * operations walk the numbers from 1 to numberOfElements(), passing over a number that yields no
 * channel. The ASCII export adds the highest patched address and a user preference to that walk.
 */
#include "dmx/QVMasterChannels.h"

#include "platform/UserDefaults.h"

#include <QStringList>

#include <algorithm>

std::shared_ptr<QVPatchableElement> QVMasterChannels::newElement() const
{
    return std::make_shared<QVMasterChannel>();
}

QVMasterChannel *QVMasterChannels::masterChannelForNumber(qint64 number) const
{
    return dynamic_cast<QVMasterChannel *>(patchableElementForNumber(number));
}

QVMasterChannel *QVMasterChannels::masterChannelForString(const QString &text, bool create, const QString &)
{
    return dynamic_cast<QVMasterChannel *>(patchableElementForString(text, create));
}

void QVMasterChannels::patchOneToOne()
{
    // Every patch gives up the addresses at once, then channel n takes n: patching each address
    // exclusively would visit every member for every channel.
    const qint64 count = numberOfElements();
    removeAddressesFromPatches(1, std::min(count, HighestAddress));
    for (qint64 n = 1; n <= count; ++n)
        if (QVPatchableElement *channel = patchableElementForNumber(n)) {
            // Channels numbered above HighestAddress are reset too, so they end up without a
            // patch. The others can use plain addToPatch(), because the range was already taken
            // from every patch above.
            channel->resetPatch();
            if (n <= HighestAddress)
                channel->addToPatch(QString::number(n));
        }
}

void QVMasterChannels::clearPatch()
{
    for (qint64 n = 1; n <= numberOfElements(); ++n)
        patchStringToElementNumber(QString(), n);
}

void QVMasterChannels::unhiliteAllMasterChannels()
{
    for (qint64 n = 1; n <= numberOfElements(); ++n)
        setHilite(false, n);
}

bool QVMasterChannels::hiliteForChannelAtNumber(qint64 number) const
{
    const QVMasterChannel *channel = masterChannelForNumber(number);
    // A number without a channel reads as not hilited.
    return channel && channel->hilite();
}

void QVMasterChannels::setHilite(bool hilite, qint64 number)
{
    if (QVMasterChannel *channel = masterChannelForNumber(number))
        channel->setHilite(hilite);
}

QString QVMasterChannels::hilitedChannelString() const
{
    QStringList numbers;
    for (qint64 n = 1; n <= numberOfElements(); ++n)
        if (hiliteForChannelAtNumber(n))
            numbers.append(QString::number(n));
    return numbers.join(QLatin1Char('&'));
}

QString QVMasterChannels::asciiStringWithPage(const QString &page, bool hexFormat) const
{
    // Addresses past the bound are a typing or import slip; the text stays bounded.
    const qint64 dimmers = std::min(highestIntensityAddressForUniverseStartingAddress(-1, 0), HighestAddress);
    // Leaving here also keeps the sizes of the two lists below positive.
    if (dimmers < 1)
        return {};
    const bool zeroPatch = UserDefaults::standard().boolForKey(AsciiZeroPatchPreference);
    // Both lists hold dimmer d at place d - 1.
    QStringList channels(dimmers, QStringLiteral("0"));
    // The zero-patch preference wins over hexFormat; the format only chooses between the two
    // spellings of full.
    QStringList levels(dimmers, zeroPatch ? QStringLiteral("0") : hexFormat ? QStringLiteral("Hff") : QStringLiteral("100"));
    // A hookup's channel number patches its intensity sub-channel.
    for (qint64 n = 1; n <= numberOfElements(); ++n)
        if (const QVMasterChannel *channel = masterChannelForNumber(n))
            channel->addPatchToArray(channels, levels, n, 0, hexFormat);

    const QString rowStart = QStringLiteral("Patch ") + page;
    QString text;
    text.reserve(dimmers * 14);
    for (qint64 d = 1; d <= dimmers; ++d) {
        // Items 1, 7, 13 and so on open a row. With 8 dimmers the rows cover 1 to 6 and 7 to 8,
        // the second one closed by the d == dimmers test below.
        if ((d - 1) % 6 == 0)
            text += rowStart;
        text += QLatin1Char(' ') + channels.at(d - 1) + QLatin1Char('<') + QString::number(d) + QLatin1Char('@') +
                levels.at(d - 1);
        if (d % 6 == 0 || d == dimmers)
            text += QLatin1Char('\n');
    }
    return text;
}
