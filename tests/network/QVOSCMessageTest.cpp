/*
 * Checks the OSC values and messages, the encoder for outgoing messages and the decoder that turns
 * a datagram into messages and reports. Input is spelled out byte by byte and handed to a decoder
 * whose recording delegate is then compared with the expected texts, so a wrong order or an extra
 * message fails as well. The later tests push the decoder to its limits with shortened, random and
 * oversized datagrams. No sockets are involved; everything runs synchronously in the test's
 * thread.
 */
#include "network/QVOSCMessage.h"
#include "network/QVOSCPacketDecoder.h"

#include "LogCapture.h"
#include "RecordingOSCDelegate.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Datagrams are written out byte by byte here, independent of the encoder.
QByteArray bytes(std::initializer_list<int> values)
{
    // The values are ints so that bytes above 0x7f can be written plainly; the cast keeps the low
    // eight bits.
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// An OSC string: the text, its zero and padding to four.
QByteArray oscString(const QByteArray &text)
{
    QByteArray out = text;
    // The closing zero is added before the padding, so a text whose length is a multiple of four
    // grows by four: "/abc" takes 8 bytes, "abc" takes 4.
    out.append('\0');
    while (out.size() % 4)
        out.append('\0');
    return out;
}

// Holds copies of what the delegate recorded, so the result outlives the decoder and delegate that
// produced it.
struct Decoded {
    QList<QVOSCMessage> messages;
    QList<RecordingOSCDelegate::Report> reports;
};

// Uses a new decoder and delegate for each datagram, so that one table row cannot influence the
// next.
Decoded decode(const QByteArray &datagram, bool diagnostics = false)
{
    RecordingOSCDelegate delegate;
    QVOSCPacketDecoder decoder;
    decoder.setDelegate(&delegate);
    decoder.setPrintDiagnostics(diagnostics);
    decoder.receiveDatagram(datagram);
    return {delegate.messages(), delegate.reports()};
}

// Gives the address followed by "type:text" for each argument, for example "/a 0:42" for an
// integer. A blob has no text and shows as "5:".
QString describe(const QVOSCMessage &message)
{
    QString text = message.addressPatternString();
    for (const QVOSCArgument &argument : message.arguments())
        text += QStringLiteral(" %1:%2").arg(argument.type()).arg(argument.sv());
    return text;
}

} // namespace

TEST(OSCArgument, KindsAndTexts)
{
    struct Case {
        QVOSCArgument argument;
        quint8 type;
        double dv;
        QString sv;
        bool number;
    };
    // A string's number is read from its start, so " 12.5 cue" gives 12.5 and "go" gives 0, yet a
    // string does not count as a number type. The last row shows that an unlisted type behaves
    // like null while keeping its own type value.
    const Case cases[] = {
        {QVOSCArgument::argumentWithInt(-42), 0, -42, "-42", true},
        {QVOSCArgument::argumentWithFloat(0.5f), 1, 0.5, "0.500000", true},
        {QVOSCArgument::argumentWithDouble(2.25), 2, 2.25, "2.250000", true},
        {QVOSCArgument::argumentWithTimestamp(3), 3, 3, "3.000000", true},
        {QVOSCArgument::argumentWithString(" 12.5 cue"), 4, 12.5, " 12.5 cue", false},
        {QVOSCArgument::argumentWithString("go"), 4, 0, "go", false},
        {QVOSCArgument::argumentWithType(6), 6, 1, "true", false},
        {QVOSCArgument::argumentWithType(7), 7, 0, "false", false},
        {QVOSCArgument::argumentWithType(8), 8, 1, "", false},
        {QVOSCArgument::argumentWithType(9), 9, 0, "null", false},
        {QVOSCArgument::argumentWithType(42), 42, 0, "null", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.argument.type(), c.type) << c.sv.toStdString();
        EXPECT_EQ(c.argument.dv(), c.dv) << c.sv.toStdString();
        EXPECT_EQ(c.argument.sv(), c.sv);
        EXPECT_EQ(c.argument.isNumberType(), c.number) << c.sv.toStdString();
    }
    const QVOSCArgument blob = QVOSCArgument::argumentWithData("\x01\x02");
    EXPECT_TRUE(blob.isBlobType());
    EXPECT_EQ(blob.bv(), QByteArray("\x01\x02"));
    // The fraction is cut toward zero: -2.7 becomes -2, not -3.
    EXPECT_EQ(QVOSCArgument::argumentWithFloat(-2.7f).integerValue(), -2);
    // A plain cast from a double outside the range of qint64 is undefined in C++, so the value is
    // held at the largest integer; NaN, in the next line, becomes 0.
    EXPECT_EQ(QVOSCArgument::argumentWithDouble(1e300).integerValue(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(QVOSCArgument::argumentWithDouble(std::nan("")).integerValue(), 0);
}

TEST(OSCMessage, AddressesAndMatching)
{
    // Empty elements are dropped, so the double slash in front and the slash at the end vanish,
    // and the text is rebuilt with one slash before each element.
    QVOSCMessage message(QStringLiteral("//1/dmx/5/"));
    EXPECT_EQ(message.addressPattern(), QStringList({"1", "dmx", "5"}));
    EXPECT_EQ(message.addressPatternString(), "/1/dmx/5");
    EXPECT_EQ(message.firstAddressElement(), "1");
    EXPECT_EQ(message.lastAddressElement(), "5");
    // Three elements have the indexes 0 to 2; 3 is the first one outside.
    EXPECT_EQ(message.addressElementAt(3), std::nullopt);

    // The star stands for exactly one element. An address with one element more or one fewer does
    // not match.
    const QStringList pattern{"1", "*", "5"};
    EXPECT_TRUE(message.matchesAddressPattern(pattern));
    EXPECT_FALSE(QVOSCMessage("/1/dmx/5/6").matchesAddressPattern(pattern));
    EXPECT_FALSE(QVOSCMessage("/1/dmx").matchesAddressPattern(pattern));
    // Only whole-element stars: other pattern syntax compares as text.
    EXPECT_FALSE(QVOSCMessage("/1/dmx/5").matchesAddressPattern({"1", "d*", "5"}));
    // Matches because the stored element is the same text "d*", not because of the star.
    EXPECT_TRUE(QVOSCMessage("/1/d*/5").matchesAddressPattern({"1", "d*", "5"}));
    EXPECT_TRUE(QVOSCMessage().matchesAddressPattern({}));
    EXPECT_EQ(QVOSCMessage().addressPatternString(), "");
    // The leading slash is added when the text is rebuilt, even if it was not given.
    EXPECT_EQ(QVOSCMessage("dmx/5").addressPatternString(), "/dmx/5");
}

TEST(OSCMessage, TypedReaders)
{
    QVOSCMessage message("/a");
    message.addArgument(QVOSCArgument::argumentWithFloat(255.9f));
    message.addArgument(QVOSCArgument::argumentWithInt(128));
    message.addArgument(QVOSCArgument::argumentWithFloat(0.25f));
    message.addArgument(QVOSCArgument::argumentWithString("7 up"));
    // A DMX level is a share of 255. The value 255.9 has to give 100.00, not the 100.35 of a plain
    // division; 128 / 255 gives 50.20.
    EXPECT_EQ(message.dmxPercentageStringAtIndex(0), "100.00");
    EXPECT_EQ(message.dmxPercentageStringAtIndex(1), "50.20");
    EXPECT_EQ(message.percentageStringAtIndex(2), "25.00");
    // The inverse is taken from 1: 1 - 0.25 is 0.75.
    EXPECT_EQ(message.inversePercentageStringAtIndex(2), "75.00");
    EXPECT_EQ(message.floatStringAtIndex(0), "255.9");
    // The same argument keeps its fraction as a float text but loses it as an integer text.
    EXPECT_EQ(message.integerStringAtIndex(0), "255");
    // Numbers are read from the start of a string, here 7 from "7 up".
    EXPECT_EQ(message.integerAtIndex(3), 7);
    EXPECT_TRUE(message.argumentIsStringAtIndex(3));
    EXPECT_TRUE(message.argumentIsNumberAtIndex(1));
    // Past the last argument.
    EXPECT_EQ(message.floatAtIndex(9), 0.0f);
    // Negative indexes count as out of range too. The numeric readers then answer 0, the optional
    // ones nullopt and argumentAtIndex() a null pointer.
    EXPECT_EQ(message.integerAtIndex(-1), 0);
    EXPECT_EQ(message.stringAtIndex(9), std::nullopt);
    EXPECT_EQ(message.dataAtIndex(9), std::nullopt);
    // Four arguments were added, so 4 is the first index past the end.
    EXPECT_EQ(message.argumentAtIndex(4), nullptr);
    EXPECT_FALSE(message.argumentIsNumberAtIndex(4));
}

TEST(OSCSendMessage, EncodesOneFloatAndRefusesLongAddresses)
{
    const QVOSCSendMessage message = QVOSCSendMessage::messageWith("/qvchannel/12", 0.5f);
    // 13 characters and 3 zeros make 16 bytes, ",f" with padding makes 20, and 0.5 as the
    // big-endian float 0x3f000000 makes 24.
    const QByteArray expected = QByteArray("/qvchannel/12") + bytes({0, 0, 0, ',', 'f', 0, 0, 0x3f, 0, 0, 0});
    ASSERT_EQ(message.length(), 24);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(message.bytes()), message.length()), expected);

    for (int n : {1, 2, 3, 4, 100}) {
        const QVOSCSendMessage m(QString(n, QLatin1Char('a')), 1.0f);
        // The address with its zero is rounded up to a multiple of 4, and tags and value add 8.
        // Three characters give 4 + 8 = 12, while four need a second group: 8 + 8 = 16.
        EXPECT_EQ(m.length(), 4 * ((n + 1 + 3) / 4) + 8) << n;
    }
    LogCapture log;
    // The longest address that fits: 247 characters and the zero are 248 bytes, and 8 more make
    // 256. One character more would need 252 + 8 = 260, so the message stays empty and one line is
    // logged.
    EXPECT_EQ(QVOSCSendMessage(QString(247, QLatin1Char('/')), 1.0f).length(), 256);
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(QVOSCSendMessage(QString(248, QLatin1Char('/')), 1.0f).length(), 0);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].contains("osc send message too long"));
    // Outside Latin-1 each character keeps its low byte, as the wire has one byte a character.
    const QVOSCSendMessage wide(QString(QChar(0x263A)), 0.0f);
    // The low byte of 0x263A is 0x3A.
    EXPECT_EQ(wide.bytes()[0], 0x3A);
}

TEST(OSCDecoder, Datagrams)
{
    const QByteArray intMessage = bytes({'/', 'a', 0, 0, ',', 'i', 0, 0, 0, 0, 0, 42});
    // Two tags but bytes for one value: the integer uses up the datagram, so whether T is read
    // depends on what follows.
    const QByteArray iT = bytes({'/', 'a', 0, 0, ',', 'i', 'T', 0, 0, 0, 0, 1});
    // "#bundle" with its zero is 8 bytes and the time tag another 8, so the first element's size
    // starts at byte 16.
    const QByteArray bundleHead = oscString("#bundle") + bytes({0, 0, 0, 0, 0, 0, 0, 1});
    struct Case {
        const char *name;
        QByteArray datagram;
        QStringList messages;
        // Expected report texts with their levels, in the order they are made.
        QList<std::pair<QString, int>> reports;
    };
    const QString formatError = "OSC message format error: at least one argument expected. (ignored)";
    // The link's rules drop these; each drop is told.
    const auto unread = [](const char *tags) {
        return std::pair<QString, int>(QStringLiteral("OSC argument error: no data left for type tags \"%1\" (not read)")
                                           .arg(QLatin1String(tags)),
                                       0);
    };
    // Tags are read while bytes remain in the datagram, even bytes of the next message: "iT" alone
    // loses its T, but followed by another message it yields true. A value cut short ends the
    // arguments and keeps the earlier ones, whereas an unknown tag drops the message and whatever
    // follows it. Blobs of size zero or less add no argument, and reading goes on behind the size.
    // In the nested bundle the size 32 is 16 for the inner head, 4 for a size and 12 for the
    // message.
    const Case cases[] = {
        {"int", intMessage, {"/a 0:42"}, {}},
        {"no tag string", QByteArray("/abc") + bytes({0, 0, 0, 0}), {}, {{formatError, 2}}},
        {"empty tag string", oscString("/abc") + bytes({0, 0, 0, 0}), {"/abc"}, {}},
        {"empty", QByteArray(), {}, {}},
        {"iT at the end", iT, {"/a 0:1"}, {unread("T")}},
        {"iT then a message", iT + intMessage, {"/a 0:1 6:true", "/a 0:42"}, {}},
        {"T without data", oscString("/t") + oscString(",T"), {"/t"}, {unread("T")}},
        {"flags without data or comma", oscString("/t") + oscString("TFIN"), {"/t"}, {unread("TFIN")}},
        {"int without data", oscString("/a") + oscString(",iiF") + bytes({0, 0, 0, 1}), {"/a 0:1"}, {unread("iF")}},
        {"no comma", oscString("/a") + oscString("if") + bytes({0, 0, 0, 7, 0x3f, 0x80, 0, 0}),
         {"/a 0:7 1:1.000000"}, {}},
        {"double and timestamp",
         oscString("/d") + oscString(",dt") + bytes({0x40, 0x04, 0, 0, 0, 0, 0, 0, 0xbf, 0xf0, 0, 0, 0, 0, 0, 0}),
         {"/d 2:2.500000 3:-1.000000"}, {}},
        {"double cut short", oscString("/d") + oscString(",idi") + bytes({0, 0, 0, 3, 0x40, 0, 0, 0}),
         {"/d 0:3"}, {{"OSC double argument error: 8 bytes expected, 4 left", 0}}},
        {"timestamp cut short", oscString("/d") + oscString(",t") + bytes({0x40, 0, 0, 0, 0, 0}),
         {"/d"}, {{"OSC timestamp argument error: 8 bytes expected, 6 left", 0}}},
        // 'F' comes after the last data bytes: not read.
        {"string", oscString("/s") + oscString(",sF") + oscString("hello"), {"/s 4:hello"}, {unread("F")}},
        {"string then false", oscString("/s") + oscString(",sFi") + oscString("hi") + bytes({0, 0, 0, 2}),
         {"/s 4:hi 7:false 0:2"}, {}},
        {"string without terminator", oscString("/s") + oscString(",is") + bytes({0, 0, 0, 1}) + "abcd",
         {"/s 0:1"}, {{"OSC string argument error", 0}}},
        {"blob", oscString("/b") + oscString(",bi") + bytes({0, 0, 0, 3, 9, 8, 7, 0, 0, 0, 0, 5}),
         {"/b 5: 0:5"}, {}},
        {"blob of size 0", oscString("/b") + oscString(",bi") + bytes({0, 0, 0, 0, 0, 0, 0, 6}), {"/b 0:6"}, {}},
        {"blob of negative size", oscString("/b") + oscString(",bi") + bytes({0xff, 0xff, 0xff, 0xff, 0, 0, 0, 6}),
         {"/b 0:6"}, {{"OSC blob size error: -1 (no argument)", 0}}},
        {"blob of the lowest size", oscString("/b") + oscString(",b") + bytes({0x80, 0, 0, 0}),
         {"/b"}, {{"OSC blob size error: -2147483648 (no argument)", 0}}},
        {"blob past the datagram", oscString("/b") + oscString(",ib") + bytes({0, 0, 0, 1, 0, 0, 0, 8, 1, 2, 3, 4}),
         {"/b 0:1"}, {{"OSC blob size too large for buffer", 0}}},
        {"blob past the buffer", oscString("/b") + oscString(",b") + bytes({0x7f, 0xff, 0xff, 0xff}),
         {"/b"}, {{"OSC blob size too large for buffer", 0}}},
        {"unknown tag", oscString("/h") + oscString(",hi") + bytes({0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2}), {},
         {{"OSC Warning: unknown type tag 'h' in /h. (ignored)", 2}}},
        {"unknown tag then a message", oscString("/h") + oscString(",h") + bytes({0, 0, 0, 0}) + intMessage, {},
         {{"OSC Warning: unknown type tag 'h' in /h. (ignored)", 2}}},
        {"unprintable tag", oscString("/x/y") + bytes({',', 'i', 0x07, 0, 0, 0, 0, 1, 0, 0, 0, 0}), {},
         {{"OSC Warning: unknown type tag 0x07 in /x/y. (ignored)", 2}}},
        {"tag string past the end", oscString("/a") + ",iii", {}, {{"OSC message format error. (ignored)", 2}}},
        {"bundle", bundleHead + bytes({0, 0, 0, 12}) + intMessage, {"/a 0:42"}, {}},
        {"two in a bundle", bundleHead + bytes({0, 0, 0, 12}) + intMessage + bytes({0, 0, 0, 12}) + intMessage,
         {"/a 0:42", "/a 0:42"}, {}},
        {"bundle in a bundle", bundleHead + bytes({0, 0, 0, 32}) + bundleHead + bytes({0, 0, 0, 12}) + intMessage, {},
         {{"OSC Warning: #bundle not at start of packet. (ignored)", 2}}},
        {"bundle after a message", intMessage + bundleHead + intMessage, {"/a 0:42"},
         {{"OSC Warning: #bundle not at start of packet. (ignored)", 2}}},
        {"bundle only", bundleHead, {}, {}},
        {"not an address", oscString("abc") + oscString(",i") + bytes({0, 0, 0, 1}), {},
         {{"OSC Warning: address pattern null termination error. (ignored)", 2}}},
    };
    for (const Case &c : cases) {
        const Decoded decoded = decode(c.datagram);
        QStringList messages;
        for (const QVOSCMessage &m : decoded.messages)
            messages << describe(m);
        // The complete lists are compared, so a missing, extra or reordered message fails, and the
        // case name tells which row it was.
        EXPECT_EQ(messages, c.messages) << c.name;
        QList<std::pair<QString, int>> reports;
        for (const auto &r : decoded.reports)
            reports.append({r.text, r.level});
        EXPECT_EQ(reports, c.reports) << c.name;
    }
}

TEST(OSCDecoder, DiagnosticsReportEachMessage)
{
    // A message that reads without trouble is silent in the table above; with diagnostics on it
    // gives exactly one report.
    const Decoded plain = decode(oscString("/a/b") + oscString(",i") + bytes({0, 0, 0, 1}), true);
    ASSERT_EQ(plain.reports.size(), 1);
    EXPECT_EQ(plain.reports[0].text, "OSC Received-> /a/b");
    EXPECT_EQ(plain.reports[0].level, 0);
    const Decoded bare = decode(oscString("/t") + oscString(",T"), true);
    // The unread T is reported first, then the message without arguments.
    ASSERT_EQ(bare.reports.size(), 2);
    EXPECT_EQ(bare.reports[1].text, "OSC Received (No Arguments)-> /t");
    // The byte dump goes to standard output, not to the delegate, so it has to be captured around
    // the call.
    testing::internal::CaptureStdout();
    const Decoded bad = decode(oscString("xy") + oscString(",i") + bytes({0, 0, 0, 1}), true);
    const std::string dump = testing::internal::GetCapturedStdout();
    ASSERT_EQ(bad.reports.size(), 1);
    // With diagnostics on, the warning also tells the offset and the text found there, in place of
    // the shorter form ending in "(ignored)".
    EXPECT_EQ(bad.reports[0].text, "OSC Warning: address pattern null termination error starting at 0 => xy");
    EXPECT_NE(dump.find("received message from"), std::string::npos);
    // A dump line holds the offset, the byte's value and its character: 120 is 'x'.
    EXPECT_NE(dump.find("0 = 120  x\n"), std::string::npos);
}

TEST(OSCDecoder, MalformedInputNeverReadsPastTheDatagram)
{
    RecordingOSCDelegate delegate;
    // One decoder takes all the datagrams in turn, so anything a broken one left behind would meet
    // the next.
    QVOSCPacketDecoder decoder;
    decoder.setDelegate(&delegate);
    const QByteArray bundleHead = oscString("#bundle") + QByteArray(8, '\0');
    // Between them these contain fixed-size values, a padded string, a padded blob, a flag and a
    // bundle, so cutting them at each length breaks off inside each kind of field.
    const QByteArray valid[] = {
        oscString("/1/dmx/5") + oscString(",fsbdT") + bytes({0x3f, 0, 0, 0}) + oscString("abc") +
            bytes({0, 0, 0, 2, 1, 2, 0, 0}) + QByteArray(8, '\x40'),
        bundleHead + bytes({0, 0, 0, 12}) + oscString("/a") + oscString(",i") + bytes({0, 0, 0, 42}),
    };
    // Every prefix: the sanitizer sees any read past the copy the decoder is given.
    for (const QByteArray &datagram : valid)
        for (qsizetype n = 0; n <= datagram.size(); ++n)
            decoder.receiveDatagram(datagram.left(n));

    // Random datagrams, and random ones that begin like a message or a bundle.
    QRandomGenerator random(137);
    // The fixed seed above repeats the same datagrams on every run, so a failure can be
    // reproduced.
    for (int i = 0; i < 100000; ++i) {
        // The bound is exclusive: lengths run from 0 to 4096, the size of the decoder's buffer.
        QByteArray datagram(qsizetype(random.bounded(4097)), Qt::Uninitialized);
        for (char &c : datagram)
            c = char(random.bounded(256));
        // A third of the datagrams start like an address and a third with a bundle head; the rest
        // stay fully random and would mostly be rejected at their first byte.
        if (i % 3 == 1 && datagram.size() > 4)
            datagram[0] = '/';
        else if (i % 3 == 2)
            datagram = (bundleHead + datagram).left(4096);
        decoder.receiveDatagram(datagram);
    }
    // Drops what the random datagrams produced, so the counts below start at zero.
    delegate.clear();

    // At the limits: a datagram of exactly the buffer and one beyond it (kept to its start).
    QByteArray full = oscString("/a") + oscString(",b") + bytes({0, 0, 0x0f, 0xf4});
    // The blob's size 0x0ff4 is 4084. With 12 bytes for address, tag and size, that fills the 4096
    // bytes exactly.
    full += QByteArray(4096 - full.size(), '\x5a');
    decoder.receiveDatagram(full);
    ASSERT_EQ(delegate.messages().size(), 1);
    EXPECT_EQ(delegate.messages()[0].dataAtIndex(0)->size(), 4084);
    EXPECT_TRUE(delegate.reports().isEmpty());
    decoder.receiveDatagram(full + QByteArray(100, '\0'));
    // The cut removes just the 100 extra zeros, so the same message arrives a second time,
    // together with a warning.
    EXPECT_EQ(delegate.messages().size(), 2);
    ASSERT_EQ(delegate.reports().size(), 1);
    EXPECT_EQ(delegate.reports()[0].text, "OSC Warning: datagram of 4196 bytes cut to its first 4096.");
    EXPECT_EQ(delegate.reports()[0].level, 2);
    // Many small messages back to back fill a datagram and all arrive.
    QByteArray many;
    const QByteArray one = oscString("/a") + oscString(",i") + bytes({0, 0, 0, 1});
    // Stops at 341 messages, 4092 bytes, because one more would make 4104 and be cut.
    while (many.size() + one.size() <= 4096)
        many += one;
    delegate.clear();
    decoder.receiveDatagram(many);
    EXPECT_EQ(delegate.messages().size(), 4096 / 12);
}
