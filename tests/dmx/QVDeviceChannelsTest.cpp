// Guards the device profile as a model: what new and read channels start from, the <device>
// writer's order and both file forms read back as written (the earlier archive form included),
// damaged input read without a crash, deep copies, the look-ups, and the undoable list edits
// with their offsets, sub-channel rules and the table reload notice posted last.
#include "dmx/QVDeviceInfo.h"
#include "dmx/QVDeviceKeyNames.h"
#include "dmx/QVXMLReadLayout.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/NotificationCenter.h"
#include "platform/TableDataSourceModel.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"

#include <QMimeData>

#include <gtest/gtest.h>

namespace
{

// Parameter 3 is the gobo wheel (stored as 4), 2 the pan (stored as 3).
class Schema : public QVDeviceKeyNames
{
public:
    QString humanKeyForLightInfoKey(const QString &) const override { return {}; }
    QString humanKeyForSubindexKey(const QString &) const override { return {}; }
    // Stored numbers run one above the parameter numbers taken by keyForSubindex(): "gobo" gives 4
    // here while parameter 3 names it there. The default sub-channels in these tests follow from
    // that: mpan is stored as 3, so its plain default is 2 and its fine one 3 + 499 = 502. An
    // unknown key gives 0.
    qint64 subindexForKey(const QString &key) const override
    {
        return key == QLatin1String("gobo") ? 4 : key == QLatin1String("mpan") ? 3 : 0;
    }
    // Takes the parameter number, one below what subindexForKey() returns. The null string for an
    // unknown parameter is what lets the sub-channel test type "9" and see nothing change.
    QString keyForSubindex(qint64 parameter) const override
    {
        return parameter == 3 ? QStringLiteral("gobo") : parameter == 2 ? QStringLiteral("mpan") : QString();
    }
    QString keyForLightInfoHumanKey(const QString &) const override { return {}; }
    QString keyForSubindexHumanKey(const QString &) const override { return {}; }
    qint64 countOfControlableLightInfoFields() const override { return 2; }
    QString humanKeyForControlableLightInfoIndex(qint64 index) const override
    {
        return index == 0 ? QStringLiteral("Pan") : index == 1 ? QStringLiteral("Gobo") : QString();
    }
    // The exact inverse of the name list above, with -1 for a name that is not in it. The combo
    // box checks at the end of the file read both directions.
    qint64 indexOfControlableLightInfoHumanKey(const QString &name) const override
    {
        return name == QLatin1String("Pan") ? 0 : name == QLatin1String("Gobo") ? 1 : -1;
    }
};

// Stands in for the device type that owns a profile. A profile reaches the schema through this
// owner, so profiles made by read() have no schema until setOwner() is called.
class Type : public QVDeviceInfoOwner
{
public:
    Schema schema;
    const QVDMXColorNames *colorNamesForDevice() const override { return nullptr; }
    const QVDeviceKeyNames *keyNamesForDevice() const override { return &schema; }
};

// Wraps bare channel elements in a <device><dchans> shell so that a test spells out just the part
// it is about. Text that does not parse gives null instead of a profile.
std::shared_ptr<QVDeviceInfo> read(const QString &channels)
{
    const QString text = QStringLiteral("<device><dchans>%1</dchans></device>").arg(channels);
    const ZQXMLObjectPtr device = ZQXMLObject::rootWithString(text);
    return device ? QVDeviceInfo::deviceInfoWithXMLObject(*device) : nullptr;
}

// The tests use this text as the measure of equality: two profiles count as the same when they
// write the same XML.
QString written(const QVDeviceInfo &info)
{
    return info.xmlObject()->xmlString();
}

// A failed archive comes back as empty data, so a caller sees the failure when it tries to open
// the result.
QByteArray archived(const std::shared_ptr<QVDeviceInfo> &info)
{
    return KeyedArchiver::archivedData(ArchivableRef(info)).value_or(QByteArray());
}

// The default allow-list is the profile's own full set of class names. A test passes a shorter set
// to have a class refused, and an error pointer when it needs to see that a reason was given.
std::shared_ptr<QVDeviceInfo> unarchived(const QByteArray &data, QString *error = nullptr,
                                         QSet<QString> classes = QVDeviceInfo::archiveClassNames())
{
    return KeyedUnarchiver::unarchivedObjectOfClass<QVDeviceInfo>(data, classes, error);
}

// The archive form of earlier versions: the element as text under "xml".
class EarlierProfile : public Archivable
{
public:
    QString xml;
    // Archives under the real profile's class name, so the unarchiver builds a QVDeviceInfo from
    // this data and that class's decoder has to recognise the "xml" key.
    QString classForCoder() const override { return QVDeviceInfo::ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override { coder.encodeObject(QVariant(xml), QStringLiteral("xml")); }
    // This class is only ever written. Decoding lands in QVDeviceInfo, so there is nothing to
    // restore here.
    bool initWithCoder(KeyedUnarchiver &) override { return false; }
};

// One channel for each thing to carry over: a sub-channel with a signed range, two old fine keys
// of which the second also says <fine>n</fine>, and a table with a fractional level and an
// optional label.
const QString kMover = QStringLiteral(
    "<devicechan><os>0</os><si>60</si><key>mpan</key><fine>n</fine><min>-270</min><max>270</max></devicechan>"
    "<devicechan><os>1</os><key>fpan</key></devicechan>"
    "<devicechan><os>2</os><key>ftilt</key><fine>n</fine></devicechan>"
    "<devicechan><os>3</os><key>color</key><min>0</min><max>100</max><dmxtable>"
    "<dmxentry><lv>0</lv><v>Open</v></dmxentry><dmxentry><lv>25.5</lv><v>R26</v><lbl>Red</lbl></dmxentry>"
    "</dmxtable></devicechan>");

} // namespace

// The two starting states must stay distinct: a channel made in code is a usable colour channel up
// to 100, while a channel read from XML takes zero or nothing for what its element leaves out.
// Sharing one set of defaults would invent values for files that never had them.
TEST(QVDeviceChannelsTest, NewAndReadChannelsStartApart)
{
    QVDeviceChannel made;
    EXPECT_EQ(made.offset(), 0);
    EXPECT_EQ(made.subindex(), std::nullopt);
    EXPECT_EQ(made.max(), 100);
    EXPECT_EQ(made.key(), QStringLiteral("color"));
    EXPECT_TRUE(made.dmxTable()->isEmpty());

    const auto info = read(QStringLiteral("<devicechan><os>3</os></devicechan>"));
    ASSERT_EQ(info->numberOfDeviceChannels(), 1);
    const QVDeviceChannel &only = *info->deviceChannelAtIndex(0);
    EXPECT_EQ(only.offset(), 3);
    EXPECT_EQ(only.max(), 0);
    EXPECT_EQ(only.key(), std::nullopt);
    EXPECT_TRUE(only.dmxTable()->isEmpty());
    // The table exists although the element had none, and it points back to its channel, so
    // callers need no null check before using it.
    EXPECT_EQ(only.dmxTable()->owner(), &only);

    // Only "y" is true.
    for (const char *text : {"Y", "yes", "", "1"})
        EXPECT_FALSE(read(QStringLiteral("<devicechan><fine>%1</fine></devicechan>").arg(QLatin1String(text)))
                         ->deviceChannelAtIndex(0)
                         ->fine())
            << text;
    EXPECT_TRUE(read(QStringLiteral("<devicechan><fine>y</fine></devicechan>"))->deviceChannelAtIndex(0)->fine());
}

TEST(QVDeviceChannelsTest, TheWriterKeepsItsOrderAndBothFormsReadBack)
{
    const auto mover = read(kMover);
    ASSERT_EQ(mover->numberOfDeviceChannels(), 4);
    // Old fine pan and tilt become the fine halves, from either form.
    for (const auto &info : {mover, unarchived(archived(mover))}) {
        // Also catches a failed archive round trip, which would otherwise be dereferenced on the
        // next line.
        ASSERT_TRUE(info);
        const QVDeviceChannel &pan = *info->deviceChannelAtIndex(1);
        const QVDeviceChannel &tilt = *info->deviceChannelAtIndex(2);
        EXPECT_EQ(pan.key(), QStringLiteral("mpan"));
        EXPECT_TRUE(pan.fine());
        // No owner has been set at this point, so 502 and the 504 below come from converting the
        // old keys, not from a schema look-up.
        EXPECT_EQ(pan.subindex(), 502);
        EXPECT_EQ(tilt.key(), QStringLiteral("mtilt"));
        // The old key decides: this channel was read with <fine>n</fine> and still ends up as the
        // fine half.
        EXPECT_TRUE(tilt.fine());
        EXPECT_EQ(tilt.subindex(), 504);
    }

    const QString xml = written(*mover);
    // Fixes the element order os, si, key, fine, min, max and the six decimals of the range. The
    // channel had no table when read, so none is written for it.
    EXPECT_TRUE(xml.contains(QStringLiteral("<devicechan>\n<os>0</os>\n<si>60</si>\n<key>mpan</key>\n<fine>n</fine>\n"
                                            "<min>-270.000000</min>\n<max>270.000000</max>\n</devicechan>")))
        << qPrintable(xml);
    // A channel made here writes every element but an unset sub-channel and key.
    const auto made = QVDeviceInfo::deviceInfo();
    made->deviceChannels()->addNewDeviceChannelWithUndo(nullptr);
    // A channel made in code starts with the key "color". Clearing it leaves both optional
    // elements unset, which is why <fine> follows <os> directly in the expected text.
    made->deviceChannelAtIndex(0)->setKey(std::nullopt);
    EXPECT_TRUE(written(*made).contains(
        QStringLiteral("<devicechan>\n<os>0</os>\n<fine>n</fine>\n<min>0.000000</min>\n<max>100.000000</max>\n<dmxtable />")))
        << qPrintable(written(*made));

    // What is written reads back as itself, byte for byte, in both forms.
    const auto reread = QVDeviceInfo::deviceInfoWithXMLObject(*ZQXMLObject::rootWithString(xml));
    // Compares the second writing with the first, not with kMover: the first writing has already
    // turned fpan and ftilt into their new form, and from there on the text must not change again.
    EXPECT_EQ(written(*reread), xml);
    const QByteArray data = archived(mover);
    const auto fromArchive = unarchived(data);
    ASSERT_TRUE(fromArchive);
    EXPECT_EQ(written(*fromArchive).toStdString(), xml.toStdString());
    // Archiving what was just unarchived must give the same bytes, so opening and saving a profile
    // does not alter it.
    EXPECT_EQ(archived(fromArchive), data);
    EXPECT_EQ(fromArchive->deviceChannelAtIndex(3)->dmxTable()->entries().at(1)->label, QStringLiteral("Red"));

    // Copies are deep and start without an owner.
    Type type;
    // Gives the original an owner first; otherwise the null owner of the copy below would prove
    // nothing.
    mover->setOwner(&type);
    const auto copied = mover->copy();
    EXPECT_EQ(copied->owner(), nullptr);
    EXPECT_EQ(written(*copied), xml);
    EXPECT_NE(copied->deviceChannelAtIndex(0), mover->deviceChannelAtIndex(0));
    EXPECT_NE(copied->deviceChannelAtIndex(3)->dmxTable(), mover->deviceChannelAtIndex(3)->dmxTable());
    // A deep copy has to re-point the inner owners as well. A copied table still pointing at the
    // original channel would be left dangling once the original is gone.
    EXPECT_EQ(copied->deviceChannelAtIndex(3)->dmxTable()->owner(), copied->deviceChannelAtIndex(3));
    EXPECT_EQ(copied->deviceChannelAtIndex(0)->owner(), copied->deviceChannels().get());
}

// A profile written by another program keeps, byte for byte, the children this model does not
// hold and the order it wrote, and gains no element it left out; an edit lands in its place.
TEST(QVDeviceChannelsTest, AProfileFromElsewhereWritesBackAsRead)
{
    // Each oddity here tests one part of the kept layout: an attribute and nested child beside the
    // list, unknown elements between channels and inside one, <key> ahead of <os>, a second <os>
    // in one channel, and a channel holding nothing but an empty table.
    const QString foreign = QStringLiteral(
        "<device>\n<maker note=\"x\">\n<model>Spot 2</model>\n</maker>\n<dchans>\n<mode>16-bit</mode>\n"
        "<devicechan>\n<key>mpan</key>\n<os>0</os>\n<curve>linear</curve>\n<min>-270.000000</min>\n"
        "<max>270.000000</max>\n</devicechan>\n<hint />\n"
        "<devicechan>\n<os>1</os>\n<key>mpan</key>\n<fine>y</fine>\n<si>502</si>\n<os>9</os>\n</devicechan>\n"
        "<devicechan>\n<dmxtable />\n</devicechan>\n<footer>end</footer>\n</dchans>\n<vendor>someone</vendor>\n"
        "</device>\n");
    const ZQXMLObjectPtr root = ZQXMLObject::rootWithString(foreign);
    ASSERT_TRUE(root);
    // Confirms that the text is already in the XML writer's own spacing. Any later difference then
    // comes from the profile model and not from parsing or formatting.
    ASSERT_EQ(root->xmlString(), foreign);
    const auto info = QVDeviceInfo::deviceInfoWithXMLObject(*root);
    // The <mode>, <hint /> and <footer> children of the list are kept but not counted as channels.
    ASSERT_EQ(info->numberOfDeviceChannels(), 3);
    EXPECT_EQ(info->deviceChannelAtIndex(1)->offset(), 1); // a repeated <os> is kept, not read
    EXPECT_EQ(written(*info).toStdString(), foreign.toStdString());
    // The remembered order and unknown children belong to the profile's state, so a copy must
    // carry them too.
    EXPECT_EQ(written(*info->copy()).toStdString(), foreign.toStdString());
    EXPECT_EQ(written(*QVDeviceInfo::deviceInfoWithXMLObject(*ZQXMLObject::rootWithString(written(*info)))), foreign);
    // Through the binary form too, and a damaged stored layout fails cleanly.
    const QByteArray data = archived(info);
    const auto fromArchive = unarchived(data);
    ASSERT_TRUE(fromArchive);
    EXPECT_EQ(written(*fromArchive).toStdString(), foreign.toStdString());
    // The kept layout is part of the archive, so it too must encode to the same bytes after a
    // round trip.
    EXPECT_EQ(archived(fromArchive), data);
    // A stored layout of the wrong shape fails cleanly.
    class Damaged : public QVDeviceInfo
    {
    public:
        QVariantList entries;
        // Writes a regular profile first and then encodes the layout key a second time, which puts
        // the chosen entries in place of the real ones. The rest of the archive stays valid, so a
        // refusal can only be about the layout.
        void encodeWithCoder(KeyedArchiver &coder) const override
        {
            QVDeviceInfo::encodeWithCoder(coder);
            coder.encodeObject(QVariant(entries), QVXMLReadLayout::ArchiveKey);
        }
    };
    // A well-formed node has five parts in this order: text, flag, text, flag, list of child
    // nodes. An entry of the layout is either a node like this or a bare name such as "dchans".
    const QVariantList goodNode{QStringLiteral("x"), false, QString(), false, QVariantList()};
    // Each row breaks a single rule: an empty name, a number as an entry, a node with four parts
    // instead of five, text where a flag belongs, a child that is not a node, and a name with a
    // quote mark that XML could not carry.
    const QList<QVariantList> bad = {
        {QString()},
        {QVariant(3)},
        {QVariantList{QStringLiteral("x"), false, QString(), false}},
        {QVariantList{QStringLiteral("x"), QStringLiteral("y"), QString(), false, QVariantList()}},
        {QVariantList{QStringLiteral("x"), false, QString(), false, QVariantList{QVariant(1)}}},
        {QVariantList{QStringLiteral("a\"b"), false, QString(), false, QVariantList()}},
    };
    auto damaged = std::make_shared<Damaged>();
    damaged->entries = {QStringLiteral("dchans"), goodNode};
    // The control case: with valid entries the same class opens, which ties the failures in the
    // loop below to the shape of the entries.
    ASSERT_TRUE(unarchived(KeyedArchiver::archivedData(ArchivableRef(damaged)).value_or(QByteArray())));
    for (const QVariantList &entries : bad) {
        damaged->entries = entries;
        QString error;
        EXPECT_FALSE(unarchived(KeyedArchiver::archivedData(ArchivableRef(damaged)).value_or(QByteArray()), &error));
        // A refusal must also give a reason; returning null alone is not enough.
        EXPECT_FALSE(error.isEmpty());
    }

    // Absent elements stay absent while their values are what absence reads as.
    struct Case {
        const char *element;
        const char *writtenBack; // null: as read
    };
    // The rule under test is that an element which was absent is written only once its value
    // differs from what absence reads as. A channel with just <os>3</os> therefore gains no
    // <fine>, <min> or <max>. Two cases list a different result because the element cannot stay as
    // it was read.
    const Case cases[] = {
        {"<devicechan>\n<os>3</os>\n</devicechan>\n", nullptr},
        {"<devicechan>\n<key>dim</key>\n<max>100.000000</max>\n</devicechan>\n", nullptr},
        {"<devicechan>\n<dmxtable>\n<dmxentry>\n<lv>1</lv>\n<v>A</v>\n</dmxentry>\n</dmxtable>\n</devicechan>\n", nullptr},
        // An element with nothing in it would read back as no channel.
        {"<devicechan>\n<curve>x</curve>\n</devicechan>\n", nullptr},
        {"<devicechan>\n</devicechan>\n", "<devicechan>\n<os>0</os>\n</devicechan>\n"},
        {"<devicechan>\n<fine>n</fine>\n<os>0</os>\n</devicechan>\n", nullptr},
        // An old fine pan is written as what it now is: the fine half, with its sub-channel.
        {"<devicechan>\n<os>1</os>\n<key>fpan</key>\n</devicechan>\n",
         "<devicechan>\n<os>1</os>\n<si>502</si>\n<key>mpan</key>\n<fine>y</fine>\n</devicechan>\n"},
    };
    for (const Case &c : cases) {
        const QString element = QString::fromLatin1(c.element);
        const QString profile = QStringLiteral("<device>\n<dchans>\n%1</dchans>\n</device>\n").arg(element);
        const auto one = QVDeviceInfo::deviceInfoWithXMLObject(*ZQXMLObject::rootWithString(profile));
        // Swaps the expected element into the same wrapper, so the comparison also covers the
        // lines around the channel.
        const QString expected = c.writtenBack ? QString(profile).replace(element, QLatin1String(c.writtenBack)) : profile;
        EXPECT_EQ(written(*one), expected) << c.element;
    }
    // A child whose name the writer cannot write back is left out, told once.
    QStringList messages;
    ZQStatusReporter::addStatusObserver([&messages](const QString &message, quint64) { messages.append(message); });
    // The name with the quote mark stands once at the top level and once inside <c>. A nested bad
    // name takes its whole top-level element along, so <c> disappears together with its valid
    // child <d/>, and just <g> is left beside the list.
    const auto odd = QVDeviceInfo::deviceInfoWithXMLObject(*ZQXMLObject::rootWithString(
        QStringLiteral("<device><dchans></dchans><a\"b>1</a\"b><c><d/><e\"f/></c><g>2</g></device>")));
    EXPECT_EQ(written(*odd), QStringLiteral("<device>\n<dchans />\n<g>2</g>\n</device>\n"));
    // The whole read must yield one message carrying the count, not one message per element.
    EXPECT_EQ(messages, QStringList{QStringLiteral(
                            "2 elements of the device profile <device> left out: their names are not XML names")});

    // An empty element would read back as none: it writes an empty list.
    const QString bare = QStringLiteral("<device>\n<vendor>x</vendor>\n</device>\n");
    // Without <dchans> in the input none is added, because <vendor> already keeps the element from
    // being empty. The next check is the opposite case, where nothing else is there to hold it
    // open.
    EXPECT_EQ(written(*QVDeviceInfo::deviceInfoWithXMLObject(*ZQXMLObject::rootWithString(bare))), bare);
    EXPECT_EQ(written(*QVDeviceInfo::deviceInfoWithXMLObject(*ZQXMLObject::rootWithString(QStringLiteral("<device></device>")))),
              QStringLiteral("<device>\n<dchans />\n</device>\n"));

    // Edits: a value set where the element had none goes to its place; a cleared sub-channel
    // goes; a new channel follows the last one read, before what followed it.
    QVDeviceChannels &list = *info->deviceChannels();
    // This channel was read without <fine>. The new element has to land after the unknown <curve>
    // and before <min>, where the writer's order puts it among the children that were read.
    list.setFine(true, list.channels().at(0), nullptr);
    // Empty text clears the stored 502, so <si> goes while the repeated <os>9</os> next to it
    // stays.
    list.setSubindex(QString(), list.channels().at(1), nullptr);
    list.deviceChannelAtIndex(2)->setMax(10);
    // The new channel takes offset 3, the number of channels already present. The third channel
    // must still write no <os>, so this step counts on offsets not being renumbered after the add.
    list.addNewDeviceChannelWithUndo(nullptr);
    const QString edited = written(*info);
    EXPECT_TRUE(edited.contains(QStringLiteral("<devicechan>\n<key>mpan</key>\n<os>0</os>\n<curve>linear</curve>\n"
                                               "<fine>y</fine>\n<min>-270.000000</min>")))
        << qPrintable(edited);
    EXPECT_TRUE(edited.contains(QStringLiteral("<fine>y</fine>\n<os>9</os>\n</devicechan>"))) << qPrintable(edited);
    // The third channel gains <max> ahead of the <dmxtable /> it was read with, and the new
    // channel goes in before <footer>, because it follows the last channel instead of the last
    // child.
    EXPECT_TRUE(edited.contains(QStringLiteral("<devicechan>\n<max>10.000000</max>\n<dmxtable />\n</devicechan>\n<devicechan>\n"
                                               "<os>3</os>\n<key>color</key>\n<fine>n</fine>\n<min>0.000000</min>\n"
                                               "<max>100.000000</max>\n<dmxtable />\n</devicechan>\n<footer>end</footer>")))
        << qPrintable(edited);
    // Deleting every channel keeps the rest of the list.
    while (list.numberOfChannels() > 0)
        list.deleteDeviceChannelAtIndex(0, nullptr);
    // With the channels gone, their neighbours <mode>, <hint /> and <footer> keep their relative
    // order, and the parts outside the list are untouched.
    EXPECT_EQ(written(*info), QStringLiteral("<device>\n<maker note=\"x\">\n<model>Spot 2</model>\n</maker>\n<dchans>\n"
                                             "<mode>16-bit</mode>\n<hint />\n<footer>end</footer>\n</dchans>\n"
                                             "<vendor>someone</vendor>\n</device>\n"));
}

// Saved profiles may still hold the XML text form, so the decoder has to accept both. The
// comparison with read(kMover) shows that the old keys are converted on this path as well.
TEST(QVDeviceChannelsTest, TheEarlierArchiveFormStillOpens)
{
    auto earlier = std::make_shared<EarlierProfile>();
    earlier->xml = QStringLiteral("<device>\n<dchans>\n%1</dchans>\n</device>\n").arg(kMover);
    const auto data = KeyedArchiver::archivedData(ArchivableRef(earlier));
    ASSERT_TRUE(data);
    const auto info = unarchived(*data);
    ASSERT_TRUE(info);
    EXPECT_EQ(written(*info), written(*read(kMover)));

    earlier->xml.clear();
    // An archive with cleared text opens as a profile without channels; it is not treated as
    // damage.
    const auto empty = unarchived(*KeyedArchiver::archivedData(ArchivableRef(earlier)));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->numberOfDeviceChannels(), 0);

    QString error;
    // This text is well-formed XML but its root is not <device>, so it must be refused with an
    // error and not taken for an empty profile.
    earlier->xml = QStringLiteral("<other/>");
    EXPECT_FALSE(unarchived(*KeyedArchiver::archivedData(ArchivableRef(earlier)), &error));
    EXPECT_FALSE(error.isEmpty());
}

// Two standards apply here. XML of an unexpected shape is read as far as it makes sense, with
// numbers held within range, while a damaged archive is refused as a whole.
TEST(QVDeviceChannelsTest, DamagedInputFailsCleanlyOrReadsWithoutACrash)
{
    // XML of the wrong shape reads.
    struct Case {
        const char *channels;
        qint64 count;
        qint64 firstOffset;
    };
    // Offsets are held to the signed 32-bit range: 99999999999999999999 does not fit even 64 bits
    // and reads as 2147483647, and -99999999999 reads as -2147483648. A plain negative such as -4
    // is kept. A <devicechan> nested in another element is not found.
    const Case cases[] = {
        {"<devicechan><os>-4</os></devicechan>", 1, -4},
        {"<devicechan><os>99999999999999999999</os></devicechan>", 1, 2147483647},
        {"<devicechan><os>-99999999999</os></devicechan>", 1, -2147483648LL},
        {"<devicechan><dmxtable>text<dmxentry/><x/></dmxtable></devicechan>", 1, 0},
        {"<devicechan><dmxtable/><dmxtable><dmxentry><lv>1</lv><v>A</v></dmxentry></dmxtable></devicechan>", 1, 0},
        {"<other><devicechan/></other>", 0, 0},
    };
    for (const Case &c : cases) {
        const auto info = read(QString::fromLatin1(c.channels));
        ASSERT_TRUE(info) << c.channels;
        ASSERT_EQ(info->numberOfDeviceChannels(), c.count) << c.channels;
        // The last case has no channel to ask, so its firstOffset is not used.
        if (c.count) {
            EXPECT_EQ(info->deviceChannelAtIndex(0)->offset(), c.firstOffset) << c.channels;
        }
        // What was read writes and reads back as itself.
        const QString xml = written(*info);
        // The input is not in the writer's form, so the check is that writing settles after one
        // pass, not that the input text comes back.
        EXPECT_EQ(written(*QVDeviceInfo::deviceInfoWithXMLObject(*ZQXMLObject::rootWithString(xml))).toStdString(),
                  xml.toStdString())
            << c.channels;
    }

    QString many;
    for (int i = 0; i < 5000; ++i)
        many += QStringLiteral("<devicechan><os>%1</os><key>k%1</key></devicechan>").arg(i);
    // Every channel's offset equals its index, so looking up offset 4999 must reach the very last
    // of the 5000 entries.
    const auto large = read(many);
    ASSERT_EQ(large->numberOfDeviceChannels(), 5000);
    EXPECT_EQ(large->deviceChannels()->indexOfOffset(4999), 4999);
    EXPECT_EQ(unarchived(archived(large))->numberOfDeviceChannels(), 5000);

    // An archive that names a class off the allow-list, or is cut short, fails cleanly.
    const QByteArray data = archived(read(kMover));
    QString error;
    // This set leaves out the class of the channels themselves. The refusal must come from inside
    // the nested list, although the profile and list classes are allowed.
    EXPECT_FALSE(unarchived(data, &error, {QVDeviceInfo::ClassName, QVDeviceChannels::ClassName}));
    EXPECT_FALSE(error.isEmpty());
    // The cuts leave a single byte, half of the data, and all but the last byte, so the end of the
    // archive has to be checked as well as its start.
    for (qsizetype cut : {qsizetype(1), data.size() / 2, data.size() - 1})
        EXPECT_FALSE(unarchived(data.left(cut))) << cut;
    // A list holding something other than channels.
    class Impostor : public QVDeviceChannels
    {
    public:
        // Leaves out the base encoding and stores a table where channels belong. The table's class
        // is on the default allow-list, so the class check lets it pass and the list's own decoder
        // has to notice the wrong type.
        void encodeWithCoder(KeyedArchiver &coder) const override
        {
            coder.encodeObject(QVariant(QVariantList{archivableVariant(QVDMXTable::DMXTableWithOwner(nullptr))}),
                               ChannelsKey);
        }
    };
    const auto impostorInfo = QVDeviceInfo::deviceInfo();
    impostorInfo->setDeviceChannels(std::make_shared<Impostor>());
    // The text is still filled from the refused class above. Without clearing it, the last check
    // would pass even if this failure gave no reason.
    error.clear();
    EXPECT_FALSE(unarchived(archived(impostorInfo), &error));
    EXPECT_FALSE(error.isEmpty());
}

// The look-ups search by content and not by position, and they report a miss as NotFound. The
// device-value calls exist on channels and lists but answer with nothing here.
TEST(QVDeviceChannelsTest, LookUpsAndNeutralDeviceAnswers)
{
    const auto mover = read(kMover);
    const QVDeviceChannels &list = *mover->deviceChannels();
    EXPECT_EQ(list.indexOfOffset(2), 2);
    EXPECT_EQ(list.indexOfOffset(9), QVDeviceInfo::NotFound);
    EXPECT_EQ(list.indexOfSubindex(502), 1);
    EXPECT_EQ(list.indexOfSubindex(7), QVDeviceInfo::NotFound);
    // A key alone is ambiguous once a channel has a fine half, so the fine flag is part of the
    // search: "mpan" is at 0 as the plain half and at 1 as the fine one.
    EXPECT_EQ(list.indexOfChannelForKey(QStringLiteral("mpan"), true), 1);
    // The only "mtilt" channel is the converted fine half, so a search for the plain half must
    // miss instead of falling back to it.
    EXPECT_EQ(list.indexOfChannelForKey(QStringLiteral("mtilt"), false), QVDeviceInfo::NotFound);
    EXPECT_EQ(mover->deviceChannelForKey(QStringLiteral("mpan"), true), mover->deviceChannelAtIndex(1));
    EXPECT_EQ(mover->indexOfKey(QStringLiteral("gobo")), QVDeviceInfo::NotFound);

    // Defined values: none without a channel or with an empty table, -1 for an unknown name.
    EXPECT_EQ(mover->levelForDefinedValue(QStringLiteral("R26"), QStringLiteral("color")), 25.5f);
    EXPECT_EQ(mover->levelForDefinedValue(QStringLiteral("L201"), QStringLiteral("color")), -1.0f);
    EXPECT_EQ(mover->levelForDefinedValue(QStringLiteral("R26"), QStringLiteral("mpan")), std::nullopt);
    EXPECT_EQ(mover->levelForDefinedValue(QStringLiteral("R26"), QStringLiteral("gobo")), std::nullopt);

    QVDeviceChannel &channel = *mover->deviceChannelAtIndex(0);
    EXPECT_FALSE(channel.deviceValueForKey(QStringLiteral("mpan")).isValid());
    // Setting a value has no visible effect: the list below still gives an invalid value for the
    // same key.
    channel.setDeviceValue(QStringLiteral("5"), QStringLiteral("mpan"));
    EXPECT_FALSE(channel.invertDeviceParameterForKey(QStringLiteral("mpan")));
    EXPECT_FALSE(list.deviceValueForKey(QStringLiteral("mpan")).isValid());
    EXPECT_EQ(list.arrayOfChannels(), std::nullopt);
}

class QVDeviceChannelsEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The offsets 10 to 12 differ from the indexes 0 to 2, so renumbering shows at once. The
        // third key, zoom, is unknown to the schema, which the sub-channel tests make use of.
        info = read(QStringLiteral("<devicechan><os>10</os><key>mpan</key></devicechan>"
                                   "<devicechan><os>11</os><key>mtilt</key></devicechan>"
                                   "<devicechan><os>12</os><key>zoom</key></devicechan>"));
        info->setOwner(&type);
        list = info->deviceChannels();
        // With grouping by event off, edits made in a row stay separate steps, and two edits take
        // two calls of undo(). A test that wants several changes undone together opens a group
        // itself.
        undo.setGroupsByEvent(false);
        // Listens for notices from this list alone and records its state at the moment of posting.
        // A notice sent before the edit was finished would leave old values in these fields.
        NotificationCenter::defaultCenter().addObserverForName(
            QVDeviceChannels::ReloadChannelsTableNotification, list.get(), [this](const Notification &) {
                ++posts;
                offsetsWhenPosted = offsets();
                // Copes with an empty list, since a notice may follow the removal of the last
                // channel.
                lastSubindex = list->deviceChannelAtIndex(0) ? list->deviceChannelAtIndex(0)->subindex() : std::nullopt;
            });
    }

    // The notification center is shared by the whole process and the observer holds a pointer to
    // this fixture, so it must be gone before the fixture is destroyed. The call clears the
    // observers of others as well.
    void TearDown() override { NotificationCenter::defaultCenter().removeAllObservers(); }

    QList<qint64> offsets() const
    {
        QList<qint64> result;
        for (const auto &channel : list->channels())
            result.append(channel->offset());
        return result;
    }

    // Declared first so that it is destroyed last: the profile below is given its address as
    // owner.
    Type type;
    std::shared_ptr<QVDeviceInfo> info;
    std::shared_ptr<QVDeviceChannels> list;
    UndoManager undo;
    int posts = 0;
    QList<qint64> offsetsWhenPosted;
    std::optional<qint64> lastSubindex;
};

TEST_F(QVDeviceChannelsEditTest, OffsetsFollowThePreference)
{
    // The preference is shared state that outlasts a test, so tests that depend on it set it
    // themselves and do not rely on a default.
    UserDefaults::standard().setBool(false, QVDeviceChannels::AutoAssignOffsetsPreference);
    list->addDeviceChannel(std::make_shared<QVDeviceChannel>(), 2, &undo);
    // With automatic offsets off, the inserted channel takes its index 2 as its offset and its
    // neighbours keep 10, 11 and 12.
    EXPECT_EQ(offsets(), (QList<qint64>{10, 11, 2, 12}));
    EXPECT_EQ(list->deviceChannelAtIndex(2)->owner(), list.get());
    EXPECT_EQ(offsetsWhenPosted, offsets());
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(offsets(), (QList<qint64>{10, 11, 12}));

    UserDefaults::standard().setBool(true, QVDeviceChannels::AutoAssignOffsetsPreference);
    posts = 0;
    list->addNewDeviceChannelWithUndo(&undo);
    // With automatic offsets on, adding one channel renumbers the whole list by position,
    // including the channels that stood at 10 to 12.
    EXPECT_EQ(offsets(), (QList<qint64>{0, 1, 2, 3}));
    EXPECT_EQ(list->deviceChannelAtIndex(3)->key(), QStringLiteral("color"));
    EXPECT_EQ(posts, 1) << "posted once, by the add it calls";
    list->deleteDeviceChannelAtIndex(0, &undo);
    EXPECT_EQ(list->keyForIndex(0), QStringLiteral("mtilt"));
    EXPECT_EQ(offsets(), (QList<qint64>{0, 1, 2}));
    // Before the move the order is mtilt, zoom, color, so this brings the channel added above to
    // the front. The offsets stay 0, 1, 2 because they follow the positions and not the channels.
    list->moveDeviceChannel(2, 0, &undo);
    EXPECT_EQ(list->keyForIndex(0), QStringLiteral("color"));
    EXPECT_EQ(offsets(), (QList<qint64>{0, 1, 2}));
    EXPECT_EQ(offsetsWhenPosted, offsets());
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(list->keyForIndex(2), QStringLiteral("color"));
    // The first undo took back the move and this one takes back the delete, so mpan returns to
    // index 0 and the count to 4.
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(list->keyForIndex(0), QStringLiteral("mpan"));
    EXPECT_EQ(list->numberOfChannels(), 4);
    list->deleteDeviceChannelAtIndex(9, &undo); // nothing there
    EXPECT_EQ(list->numberOfChannels(), 4);

    // Undoing a delete puts the channel back with its own offset, not its index.
    UserDefaults::standard().setBool(false, QVDeviceChannels::AutoAssignOffsetsPreference);
    list->channels().at(1)->setOffset(17);
    list->deleteDeviceChannelAtIndex(1, &undo);
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(list->offsetForIndex(1), 17);
    // A redo followed by another undo shows that the offset 17 survives repeated trips through the
    // undo stack, not just the first one.
    ASSERT_TRUE(undo.redo());
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(list->offsetForIndex(1), 17);
    // Puts the offset back by hand, so that the list is numbered 0 to 3 again for the comparison
    // at the end of this test.
    list->channels().at(1)->setOffset(1);
    UserDefaults::standard().setBool(true, QVDeviceChannels::AutoAssignOffsetsPreference);

    list->setOffset(QStringLiteral("41"), list->channels().at(0), &undo);
    // A number beyond the signed 32-bit range is held at its upper limit, 2147483647. Both typed
    // offsets also stay as entered although automatic offsets are on, since setting an offset does
    // not renumber the list.
    list->setOffset(QVariant(5e12), list->channels().at(1), &undo);
    EXPECT_EQ(list->offsetForIndex(0), 41);
    EXPECT_EQ(list->offsetForIndex(1), 2147483647);
    ASSERT_TRUE(undo.undo());
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(offsets(), (QList<qint64>{0, 1, 2, 3}));
}

TEST_F(QVDeviceChannelsEditTest, SubindexEditsUndoExactly)
{
    const QVDeviceChannelPtr channel = list->channels().at(0);
    struct Case {
        const char *text;
        const char *key;
        std::optional<qint64> subindex;
        // Selecting another parameter posts twice, the other edits once. The last notice must come
        // after the final state is in place, which the lastSubindex check below covers.
        int posts;
    };
    // "3" selects the schema's gobo, whose default sub-channel is 3; "75" sets; "" clears.
    const Case cases[] = {
        {"3", "gobo", 3, 2},
        {"75", "mpan", 75, 1},
        {"", "mpan", std::nullopt, 1},
        {"9", "mpan", 2, 1}, // no parameter 9: nothing changes
    };
    for (const Case &c : cases) {
        // Starts each case from mpan's default, 2. In the "9" case this is also the expected
        // result, since neither the schema nor the edit has a use for that number.
        channel->setSubindex(2);
        posts = 0;
        // An edit that changes the key and the sub-channel together has to be undone as one step.
        // The group makes a single undo() take back all it registered.
        undo.beginUndoGrouping();
        list->setSubindex(QString::fromLatin1(c.text), channel, &undo);
        undo.endUndoGrouping();
        EXPECT_EQ(channel->key(), QString::fromLatin1(c.key)) << c.text;
        EXPECT_EQ(channel->subindex(), c.subindex) << c.text;
        EXPECT_EQ(posts, c.posts) << c.text;
        EXPECT_EQ(lastSubindex, c.subindex) << "posted last: " << c.text;
        // Undo and redo must find a step in every case, the "9" that changed nothing included.
        ASSERT_TRUE(undo.undo()) << c.text;
        EXPECT_EQ(channel->key(), QStringLiteral("mpan")) << c.text;
        EXPECT_EQ(channel->subindex(), 2) << c.text;
        ASSERT_TRUE(undo.redo()) << c.text;
        EXPECT_EQ(channel->key(), QString::fromLatin1(c.key)) << c.text;
        EXPECT_EQ(channel->subindex(), c.subindex) << c.text;
        ASSERT_TRUE(undo.undo()) << c.text;
        // Resets the key directly, outside the undo manager, so the next case again starts from
        // mpan.
        channel->setKey(QStringLiteral("mpan"));
    }

    // Fine flag: the subindex follows it, and undo puts both back.
    channel->setSubindex(3);
    list->setFine(true, channel, &undo);
    EXPECT_EQ(channel->subindex(), 502);
    list->setFine(false, channel, &undo);
    // Turning the flag off gives mpan's default, 3 - 1 = 2, and not the 3 that was set before. The
    // old 3 comes back solely through undo, which therefore has to store the number and cannot
    // work it out again.
    EXPECT_EQ(channel->subindex(), 2);
    ASSERT_TRUE(undo.undo());
    ASSERT_TRUE(undo.undo());
    EXPECT_FALSE(channel->fine());
    EXPECT_EQ(channel->subindex(), 3);

    // A fine channel takes its key's schema number + 499; without one, the first channel's
    // number with that key, made fine.
    const QVDeviceChannelPtr second = list->channels().at(1);
    second->setFine(true);
    // The flag was set directly, so the sub-channel is worked out only now, when the key edit sees
    // a fine channel with a key the schema knows.
    list->setKey(QStringLiteral("mpan"), second, &undo);
    EXPECT_EQ(second->subindex(), 3 + 499);
    channel->setKey(QStringLiteral("zoom"));
    // The schema gives 0 for "zoom", so the number has to come from the list. This channel is the
    // first with that key, ahead of the one at index 2, and its 60 becomes 60 + 500 = 560 for the
    // fine half.
    channel->setSubindex(60);
    list->setKey(QStringLiteral("zoom"), second, &undo);
    EXPECT_EQ(second->subindex(), 560);
}

TEST_F(QVDeviceChannelsEditTest, RangeEditsUndo)
{
    const QVDeviceChannelPtr channel = list->channels().at(2);
    // The check at the end compares with -0.1 exactly. That value would not survive a trip through
    // single precision, so undo has to keep the full double.
    channel->setMin(-0.1);
    channel->setMax(270);
    list->setMin(QStringLiteral("-540.5"), channel, &undo);
    list->setMax(QStringLiteral("1e3"), channel, &undo);
    EXPECT_EQ(channel->min(), -540.5);
    EXPECT_EQ(channel->max(), 1000);
    // One reload notice for each edit. The values set directly on the channel above post none.
    EXPECT_EQ(posts, 2);
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(channel->max(), 270);
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(channel->min(), -0.1);
}

// The channel list as a profile editor's table: cells, edits through the undoable edits with the
// table's undo manager, row drags, and the profile's menus and name list.
TEST_F(QVDeviceChannelsEditTest, TheChannelTableShowsAndEditsCellsUndoably)
{
    UserDefaults::standard().setBool(false, QVDeviceChannels::AutoAssignOffsetsPreference);
    TableDataSourceModel table({QStringLiteral("offset"), QStringLiteral("ext"), QStringLiteral("key"), QStringLiteral("fine"),
                                QStringLiteral("min"), QStringLiteral("max")},
                               {});
    table.setDataSource(list.get());
    // The table's cell edits carry no undo manager of their own, so the list has to be told which
    // one to record them with.
    list->setTableUndoManager(&undo);
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(list->objectValue(table, QStringLiteral("offset"), 1), QVariant(qint64(11)));
    // The channel was read without a sub-channel. The cell shows the default worked out from the
    // schema, 3 - 1 = 2, while the channel itself stores nothing.
    EXPECT_EQ(list->objectValue(table, QStringLiteral("ext"), 0).toLongLong(), 2) << "mpan's default";
    EXPECT_EQ(list->objectValue(table, QStringLiteral("key"), 2), QStringLiteral("zoom"));
    EXPECT_EQ(list->objectValue(table, QStringLiteral("fine"), 2), QVariant(false));
    EXPECT_FALSE(list->objectValue(table, QStringLiteral("offset"), 3).isValid());
    EXPECT_FALSE(list->objectValue(table, QStringLiteral("colour"), 0).isValid());

    // Cell edits arrive as text and are converted by column: "7" to an offset, "1" to a true flag,
    // "-135" to a limit. A row or column that does not exist is ignored.
    list->setObjectValue(table, QStringLiteral("7"), QStringLiteral("offset"), 0);
    list->setObjectValue(table, QStringLiteral("1"), QStringLiteral("fine"), 2);
    list->setObjectValue(table, QStringLiteral("-135"), QStringLiteral("min"), 1);
    list->setObjectValue(table, QStringLiteral("80"), QStringLiteral("ext"), 2);
    list->setObjectValue(table, QStringLiteral("9"), QStringLiteral("offset"), 5); // no row
    list->setObjectValue(table, QStringLiteral("9"), QStringLiteral("colour"), 0); // no column
    EXPECT_EQ(list->offsetForIndex(0), 7);
    EXPECT_TRUE(list->deviceChannelAtIndex(2)->fine());
    EXPECT_EQ(list->deviceChannelAtIndex(1)->min(), -135);
    EXPECT_EQ(list->deviceChannelAtIndex(2)->subindex(), 80);
    // A cleared sub-channel stores the default number, which selects the key's own parameter.
    list->deviceChannelAtIndex(0)->setSubindex(60);
    // Clearing the cell differs from clearing through setSubindex(), which leaves the channel
    // without a number. Here the default 2 is stored, and parameter 2 names mpan, so the key comes
    // out unchanged.
    list->setObjectValue(table, QString(), QStringLiteral("ext"), 0);
    EXPECT_EQ(list->deviceChannelAtIndex(0)->key(), QStringLiteral("mpan"));
    EXPECT_EQ(list->objectValue(table, QStringLiteral("ext"), 0).toLongLong(), 2);
    list->setObjectValue(table, QStringLiteral("gobo"), QStringLiteral("key"), 1);
    EXPECT_EQ(list->deviceChannelAtIndex(1)->key(), QStringLiteral("gobo"));
    // Unwinds whatever the table recorded without counting the steps, since one cell edit may
    // register more than one.
    while (undo.canUndo())
        undo.undo();
    EXPECT_EQ(offsets(), (QList<qint64>{10, 11, 12}));
    EXPECT_FALSE(list->deviceChannelAtIndex(2)->fine());
    EXPECT_EQ(list->deviceChannelAtIndex(1)->key(), QStringLiteral("mtilt"));
}

TEST_F(QVDeviceChannelsEditTest, DroppedRowsMoveTheFirstChannelWithoutUndo)
{
    UserDefaults::standard().setBool(false, QVDeviceChannels::AutoAssignOffsetsPreference);
    // Added without an undo manager, so the later check that nothing can be undone speaks for the
    // row drags alone.
    list->addDeviceChannel(std::make_shared<QVDeviceChannel>(), 3, nullptr);
    list->deviceChannelAtIndex(3)->setKey(QStringLiteral("iris"));
    TableDataSourceModel table({QStringLiteral("key")}, {});
    table.setDataSource(list.get());
    const auto keys = [this] {
        QStringList result;
        for (qint64 i = 0; i < list->numberOfChannels(); ++i)
            result.append(list->keyForIndex(i).value_or(QString()));
        return result;
    };
    // True only if the whole drag goes through: the rows yield data, the target is accepted, and
    // the drop is carried out. The list hands over ownership of the data, which the unique_ptr
    // releases.
    const auto drop = [&](QList<qint64> rows, qint64 onto) {
        std::unique_ptr<QMimeData> data(list->writeRows(table, rows));
        return data && list->validateDrop(table, data.get(), onto) && list->acceptDrop(table, data.get(), onto);
    };
    // Adding the fourth channel has already posted, so the count starts afresh before the drags,
    // which must post nothing.
    posts = 0;
    EXPECT_TRUE(drop({0}, 3));
    // The target row is counted before the dragged row is taken out. Removing row 0 shifts the
    // rest up by one, so a drop onto row 3 ends at index 2, just ahead of iris.
    EXPECT_EQ(keys(), (QStringList{"mtilt", "zoom", "mpan", "iris"})) << "channel 0 onto row 3 ends at 2";
    EXPECT_TRUE(drop({3, 1}, 0));
    // First means topmost, not first in the list passed in: of rows 3 and 1 it is row 1, zoom,
    // that moves, and iris stays at the end.
    EXPECT_EQ(keys(), (QStringList{"zoom", "mtilt", "mpan", "iris"})) << "only the first dragged row moves";
    EXPECT_TRUE(drop({3}, 0));
    EXPECT_EQ(keys().first(), QStringLiteral("iris"));
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(posts, 0);

    // Foreign or damaged data: taken, nothing moved; another type or a lone channel: refused.
    const QStringList before = keys();
    // In turn: bytes that are no archive, a row past the end, a negative row, an archived text
    // instead of a list, and a list without rows. The drop is reported as taken in each case, but
    // the order must not change.
    for (const QByteArray &bytes : {QByteArray("not an archive"), *KeyedArchiver::archivedData(QVariantList{qint64(7)}),
                                    *KeyedArchiver::archivedData(QVariantList{qint64(-1)}),
                                    *KeyedArchiver::archivedData(QVariant(QStringLiteral("0"))),
                                    *KeyedArchiver::archivedData(QVariantList{})}) {
        QMimeData data;
        data.setData(QVDeviceChannels::RowDragType, bytes);
        EXPECT_TRUE(list->acceptDrop(table, &data, 1));
        EXPECT_EQ(keys(), before);
    }
    QMimeData other;
    // The payload is a valid row list under a different drag type, so the refusal rests on the
    // type alone.
    other.setData(QStringLiteral("definedvaluetabledrag"), *KeyedArchiver::archivedData(QVariantList{qint64(0)}));
    EXPECT_FALSE(list->validateDrop(table, &other, 1));
    EXPECT_FALSE(list->acceptDrop(table, &other, 1));
    // The profile itself is released at the end of this statement; the shared pointer keeps the
    // list alive for the checks below.
    auto single = read(QStringLiteral("<devicechan><os>0</os><key>mpan</key></devicechan>"))->deviceChannels();
    std::unique_ptr<QMimeData> data(single->writeRows(table, {0}));
    // Both the row and the drag type are valid here. The refusal comes from the list having a
    // single channel, which leaves nowhere to move it.
    EXPECT_FALSE(single->validateDrop(table, data.get(), 1));
    EXPECT_FALSE(single->acceptDrop(table, data.get(), 1));
}

TEST_F(QVDeviceChannelsEditTest, TheProfileFillsMenusAndANameList)
{
    auto twice = read(QStringLiteral("<devicechan><os>0</os><key>zoom</key></devicechan>"
                                     "<devicechan><os>1</os><key>zoom</key></devicechan>"
                                     "<devicechan><os>2</os><key>zoom</key><fine>y</fine></devicechan>"
                                     "<devicechan><os>3</os><key>finezoom</key><fine>y</fine></devicechan>"));
    twice->setOwner(&type);
    QList<QVDeviceMenuItem> menu;
    // The result is the position of the matching item. Rows 0 and 1 are both plain zoom channels
    // and the later one is given; the fine zoom at row 2 does not match the bare name.
    EXPECT_EQ(twice->addChannelsToMenu(menu, QStringLiteral("zoom"), QStringLiteral("pick:")), 1);
    ASSERT_EQ(menu.size(), 4);
    EXPECT_EQ(menu.at(2), (QVDeviceMenuItem{QStringLiteral("zoom (fine)"), QStringLiteral("pick:")}));
    // This channel is fine too, yet its title carries no "(fine)" suffix, unlike the fine zoom one
    // row above.
    EXPECT_EQ(menu.at(3).title, QStringLiteral("finezoom"));
    // Items are added to the menu without clearing it, and they are added even when the wanted
    // name is missing: four more make 8, with -1 as the answer.
    EXPECT_EQ(twice->addChannelsToMenu(menu, QStringLiteral("Colour"), QStringLiteral("pick:")), -1);
    EXPECT_EQ(menu.size(), 8);

    // The name list comes from the schema through the profile's owner, not from its channels:
    // three channels, but two names.
    EXPECT_EQ(info->numberOfItemsInComboBox(), 2);
    EXPECT_EQ(info->comboBoxObjectValueForItemAtIndex(1), QStringLiteral("Gobo"));
    EXPECT_EQ(info->comboBoxIndexOfItemWithStringValue(QStringLiteral("Pan")), 0);
    EXPECT_EQ(info->comboBoxIndexOfItemWithStringValue(QStringLiteral("Zoom")), -1);
    // Without an owner there is no schema to ask, so the list is empty; the call must not fail.
    EXPECT_EQ(read(QString())->numberOfItemsInComboBox(), 0) << "no schema without a type";
}
