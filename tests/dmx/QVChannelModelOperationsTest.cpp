// Guards the channel model's smaller operations, one answer each: the debugging dumps of a console
// channel and of a multi-part channel (their exact standard-output lines), the defined-value
// look-up of a console channel with and without a table, a new empty channel list, a multi-part
// channel holding the sub-channels and references it is given, the key-only look-up of a
// profile's parameters, and a patch entry's text set apart from its address.
#include "../foundation/QtPrinters.h"

#include "dmx/QVDMXTable.h"
#include "dmx/QVDeviceChannels.h"
#include "dmx/QVMasterChannels.h"
#include "dmx/QVMultiMasterChannel.h"
#include "dmx/QVPatchElement.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Runs the function with standard output captured and returns what it printed. Googletest allows
// one capture at a time, so the function passed in must not capture output itself.
QString stdoutOf(const std::function<void()> &print)
{
    testing::internal::CaptureStdout();
    print();
    return QString::fromStdString(testing::internal::GetCapturedStdout());
}

// How the dumps name an object: its class and address.
QString described(const char *className, const void *object)
{
    // The address differs from run to run, so the expected lines are built from the live object
    // and not written out.
    return QString::asprintf("<%s: %p>", className, object);
}

QString yesNo(bool answer)
{
    return answer ? QStringLiteral("yes") : QStringLiteral("no");
}

// Makes a profile parameter with just the two properties the look-up can compare: its key and
// whether it is the fine part.
QVDeviceChannelPtr parameter(const QString &key, bool fine)
{
    auto channel = std::make_shared<QVDeviceChannel>();
    channel->setKey(key);
    channel->setFine(fine);
    return channel;
}

} // namespace

// The objects are set up first, then each operation's answer is turned into text, so one table and
// one comparison serve results of different types. A row's label names the operation that failed.
TEST(QVChannelModelOperationsTest, EachOperationGivesItsAnswer)
{
    QVMasterChannel wash;
    wash.setUse(QStringLiteral("Wash"));
    wash.setHome(50);
    // Added out of order and one with a level. The dump lists them by address, 1 before 5, and
    // leaves the level out.
    wash.addToPatch(QStringLiteral("5@50"));
    wash.addToPatch(QStringLiteral("1"));
    const QVMasterChannel bare;

    QVMultiMasterChannel mover;
    // Passing true creates the sub-channel for subindex 2. The call for subindex 0 passes false
    // and its result is used at once, so that one is there already. It also comes first in the
    // dump, although it is patched last.
    mover.subMasterChannelAtSubindex(2, true, QStringLiteral("Pan"))->addToPatch(QStringLiteral("12"));
    mover.subMasterChannelAtSubindex(0, false, std::nullopt)->addToPatch(QStringLiteral("10"));
    // Sub-channels are numbered from 1, while the dump's sir lines count from 0: number 1 is the
    // intensity, number 2 is Pan.
    const QVMasterChannel *intensity = mover.subMasterChannels().masterChannelForNumber(1);
    const QVMasterChannel *pan = mover.subMasterChannels().masterChannelForNumber(2);

    QVMasterChannel gel;
    auto table = QVDMXTable::DMXTableWithOwner(nullptr);
    // An entry with a label is looked up by value and label together, R02 Straw, and one without a
    // label by its value alone. A text that matches neither gives -1, as does a channel with no
    // table.
    table->addEntry(QVDMXTableEntry::DMXTableEntry(10, QStringLiteral("R02"), QStringLiteral("Straw")));
    table->addEntry(QVDMXTableEntry::DMXTableEntry(20, QStringLiteral("R33")));
    gel.setDefinedValues(table);

    const auto list = QVMasterChannels::masterChannels();

    QVMultiMasterChannel taker;
    // Both halves have to be handed over, since the references say which subindex belongs to which
    // sub-channel. The pointer comparison below shows that taker gives out the very Pan channel
    // mover has.
    taker.setSubMasterChannels(mover.subMasterChannels());
    taker.setSubIndices(mover.subIndices());

    const auto parameters = QVDeviceChannels::deviceChannels();
    // Two parameters share one key, the fine one first. The look-up by key alone finds the first
    // at 0; asking for the one that is not fine finds 1.
    parameters->setChannels(
        {parameter(QStringLiteral("mpan"), true), parameter(QStringLiteral("mpan"), false)});

    QVPatchElement entry = QVPatchElement::patchElementWithString(QStringLiteral("12@50"));
    // Only the text changes. The entry then reads 2.17, while its address stays 12 and its level
    // 50, as parsed from 12@50.
    entry.setAddressString(QStringLiteral("2.17"));

    const struct {
        const char *operation;
        QString answer;
        QString expected;
    } cases[] = {
        {"printChannel of a console channel", stdoutOf([&] { wash.printChannel(); }),
         "     " + described("QVMasterChannel", &wash) + " Wash 50.000000\n     1     5\n"},
        {"printChannel without use or patch", stdoutOf([&] { bare.printChannel(); }),
         "     " + described("QVMasterChannel", &bare) + " (null) 0.000000\n\n"},
        {"printChannel of a multi-part channel", stdoutOf([&] { mover.printChannel(); }),
         QStringList{"QVMultiMasterChannel " + described("QVMultiMasterChannel", &mover),
                     "   sir 0, 0, (null)", "   sir 1, 2, Pan",
                     "     " + described("QVMasterChannel", intensity) + " (null) 0.000000", "     10",
                     "     " + described("QVMasterChannel", pan) + " (null) 0.000000", "     12", ""}
             .join('\n')},
        {"levelForEntryWithDefinedValue by label",
         QString::number(gel.levelForEntryWithDefinedValue("R02 Straw")), "10"},
        {"levelForEntryWithDefinedValue by value", QString::number(gel.levelForEntryWithDefinedValue("R33")),
         "20"},
        {"levelForEntryWithDefinedValue of no entry",
         QString::number(gel.levelForEntryWithDefinedValue("L201")), "-1"},
        {"levelForEntryWithDefinedValue without a table",
         QString::number(bare.levelForEntryWithDefinedValue("R33")), "-1"},
        {"masterChannels",
         QStringLiteral("%1 %2")
             .arg(list->numberOfElements())
             .arg(yesNo(list != QVMasterChannels::masterChannels())),
         "0 yes"},
        {"setSubMasterChannels and setSubIndices",
         QStringLiteral("%1 %2 %3 %4")
             .arg(taker.numberOfSubItems())
             .arg(taker.rowIndexForSubindex(2))
             .arg(yesNo(taker.subMasterChannelAtSubindex(2, false, std::nullopt) == pan))
             .arg(taker.infoForKey(QStringLiteral("patch")).value_or(QString())),
         "2 1 yes 10\n12"},
        {"indexOfChannelForKey",
         QStringLiteral("%1 %2 %3")
             .arg(parameters->indexOfChannelForKey(QStringLiteral("mpan")))
             .arg(parameters->indexOfChannelForKey(QStringLiteral("mpan"), false))
             .arg(yesNo(parameters->indexOfChannelForKey(QStringLiteral("gobo")) ==
                        QVDeviceChannels::NotFound)),
         "0 1 yes"},
        {"setAddressString",
         QStringLiteral("%1 %2 %3")
             .arg(entry.addressString().value_or(QString()))
             .arg(entry.address())
             .arg(entry.level()),
         "2.17 12 50"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.answer, c.expected) << c.operation;
}
