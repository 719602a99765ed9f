// A keyed archive must give back exactly the graph it was given (shared objects stay shared,
// numbers keep their precision), the same graph must always give the same bytes, and a damaged
// or hostile archive must fail with a reason: no crash, no class outside the caller's allowed set.
#include "platform/KeyedArchiver.h"
#include "platform/ArchiveRegistry.h"
#include "platform/FileNumbers.h"
#include "platform/KeyedArchiveFormat.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/SharedState.h"

#include <gtest/gtest.h>

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>

#include <limits>
#include <random>

namespace
{

// Writes object graphs and plain values into keyed CBOR archives, reads them back, then feeds the
// reader damaged, unusual or oversized bytes. Small archivable classes and one value type are the
// payload. The fixture registers their names once, and the reader turns a stored class name into
// an object through that registry if the name is also in the allowed set it was given. A write
// ends in bytes or in no value; a read result tells errors, missing values and refusals apart. A
// failure sticks to its reader, so tests provoke one on a fresh reader or as the last step.
class Node : public Archivable
{
public:
    QString name;
    QList<ArchivableRef> children;
    // May be null. The reference owns its target, so a node linked to itself stays alive until the
    // link is reset.
    ArchivableRef link;

    // The derived node classes do not override this, so they are stored under the same name. Which
    // C++ type is built on reading is decided by the registry, not by the type that was written.
    QString classForCoder() const override { return QStringLiteral("TestNode"); }
    void encodeWithCoder(KeyedArchiver &coder) const override
    {
        coder.encodeObject(name, QStringLiteral("name"));
        QVariantList list;
        // The children go out as one generic list, so each reference is wrapped in a variant
        // first; initWithCoder unwraps them with archivableCast.
        for (const auto &child : children)
            list.append(archivableVariant(child));
        coder.encodeObject(list, QStringLiteral("kids"));
        coder.encodeObject(link, QStringLiteral("link"));
    }
    bool initWithCoder(KeyedUnarchiver &coder) override
    {
        name = coder.decodeStringForKey(QStringLiteral("name"));
        // A missing list counts as empty. An element that reads as none is appended as a null
        // reference, so the others keep their positions. The loop appends to what is there and
        // therefore expects a fresh node.
        for (const QVariant &v : coder.decodeArrayForKey(QStringLiteral("kids")).value_or(QVariantList()))
            children.append(archivableCast<Archivable>(v));
        // Asking for the base type accepts a link to an object of whichever archivable class was
        // stored.
        link = coder.decodeObjectOfClass<Archivable>(QStringLiteral("link"));
        // Read errors are not reported here: the coder remembers them, and false would mean that
        // the object refuses itself.
        return true;
    }
};

// Archived under the plain node's class; its extra key turns it back into itself on reading.
class FancyNode : public Node
{
public:
    double sparkle = 0;
    void encodeWithCoder(KeyedArchiver &coder) const override
    {
        // The node's own keys are written into the same record, with one key added. The record
        // still carries the plain class name, so the presence of "sparkle" is what tells the two
        // kinds apart.
        Node::encodeWithCoder(coder);
        coder.encodeDouble(sparkle, QStringLiteral("sparkle"));
    }
    bool initWithCoder(KeyedUnarchiver &coder) override
    {
        // The result can be dropped because Node::initWithCoder returns true on every path.
        Node::initWithCoder(coder);
        sparkle = coder.decodeDoubleForKey(QStringLiteral("sparkle"));
        return true;
    }
};

// The type registered under "TestNode": a stored node is first built as one of these, and may then
// be exchanged through awakeAfterUsingCoder.
class PlainNode : public Node
{
public:
    // Returning null keeps the object already built; returning another object puts that one in its
    // place.
    ArchivableRef awakeAfterUsingCoder(KeyedUnarchiver &coder) override
    {
        if (!coder.containsValueForKey(QStringLiteral("sparkle")))
            return nullptr;
        auto fancy = std::make_shared<FancyNode>();
        // The replacement reads its keys from the coder itself, as nothing is copied over from
        // this node. That works because looking up a key does not use it up.
        fancy->initWithCoder(coder);
        return fancy;
    }
};

// Refuses itself when its payload is empty: the value reads as none, the archive stays readable.
class Picky : public Archivable
{
public:
    QByteArray payload;
    QString classForCoder() const override { return QStringLiteral("TestPicky"); }
    void encodeWithCoder(KeyedArchiver &coder) const override { coder.encodeObject(payload, "payload"); }
    bool initWithCoder(KeyedUnarchiver &coder) override
    {
        // A missing key gives empty bytes too, so a record without a payload refuses itself just
        // like one with an empty payload.
        payload = coder.decodeDataForKey(QStringLiteral("payload"));
        return !payload.isEmpty();
    }
};

// A plain value without the Archivable base. It gets into archives through the pair of functions
// registered for its meta type.
struct Tint {
    double level = 0;
};

// Names of the object classes a read may create. The tint's name is not listed, yet tints read
// with this set: value types do not need an entry.
const QSet<QString> kAll = {QStringLiteral("TestNode"), QStringLiteral("TestPicky")};

class KeyedArchiverTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The stored name leads to PlainNode, not Node, since it is PlainNode that can exchange
        // itself for a FancyNode while reading.
        ArchiveRegistry::registerClass<PlainNode>(QStringLiteral("TestNode"));
        ArchiveRegistry::registerClass<Picky>(QStringLiteral("TestPicky"));
        // A value type is registered with its meta type, its stored name, a writer and a reader.
        // Both functions must use the same key, here "level".
        ArchiveRegistry::registerValueType(
            QMetaType::fromType<Tint>(), QStringLiteral("TestTint"),
            [](const QVariant &v, KeyedArchiver &coder) {
                coder.encodeDouble(v.value<Tint>().level, "level");
            },
            [](KeyedUnarchiver &coder) {
                return QVariant::fromValue(Tint{coder.decodeDoubleForKey("level")});
            });
    }

    // root → [a, b], both linking to one shared leaf; a also holds the shared leaf as a child.
    static ArchivableRef sampleGraph()
    {
        // The leaf is reached three ways: as a's link, as a's child and as b's link. Its name ends
        // in a letter that takes two bytes in UTF-8, so text beyond ASCII is covered too.
        auto leaf = std::make_shared<Node>();
        leaf->name = QStringLiteral("leaf é");
        auto a = std::make_shared<Node>();
        a->name = QStringLiteral("a");
        a->link = leaf;
        a->children = {leaf};
        auto b = std::make_shared<Node>();
        b->name = QStringLiteral("b");
        b->link = leaf;
        auto root = std::make_shared<Node>();
        root->name = QStringLiteral("root");
        root->children = {a, b};
        return root;
    }

    // Runs the given writes on a fresh archiver and returns the bytes. A failed write is reported
    // and gives empty bytes; EXPECT is used because gtest's ASSERT macros cannot return from a
    // function that has a result.
    static QByteArray archive(const std::function<void(KeyedArchiver &)> &write)
    {
        KeyedArchiver coder;
        write(coder);
        const auto data = coder.encodedData();
        EXPECT_TRUE(data.has_value()) << coder.errorString().toStdString();
        return data.value_or(QByteArray());
    }
};

} // namespace

TEST_F(KeyedArchiverTest, ScalarsRoundTripAndMissingKeysReadBlank)
{
    const QByteArray data = archive([](KeyedArchiver &c) {
        c.encodeBool(true, "b");
        c.encodeInt32(-7, "i32");
        c.encodeInt64(std::numeric_limits<qint64>::max(), "i64");
        c.encodeDouble(0.1, "d");
        c.encodeFloat(12.345678901f, "f");
        c.encodeObject(QStringLiteral("tëxt"), "s");
        // Empty but not null. The reader must keep that difference, since a missing key is what
        // reads as a null string.
        c.encodeObject(QString(""), "empty");
        // The length is given because the first byte is zero and would otherwise end the string at
        // once.
        c.encodeObject(QByteArray("\0\1\2", 3), "data");
        c.encodePoint(QPointF(1.5, -2.25), "pt");
        c.encodeSize(QSizeF(3, 4), "sz");
        c.encodeRect(QRectF(10, 20, 30, 40), "brect");
        c.encodeObject(QVariant(), "none");
        c.encodeObject(QVariant::fromValue(Tint{0.5}), "tint");
        // Records keep their class name under "$class", so a caller's key of that name has to be
        // stored in a way that cannot be mistaken for it.
        c.encodeBool(false, "$class");
    });
    KeyedUnarchiver d(data, kAll);
    EXPECT_TRUE(d.decodeBoolForKey("b"));
    EXPECT_EQ(d.decodeInt32ForKey("i32"), -7);
    // The widths may be crossed on reading: an int32 reads as an int64, and a double reads as a
    // float rounded to the nearest one.
    EXPECT_EQ(d.decodeInt64ForKey("i32"), -7);
    EXPECT_EQ(d.decodeInt64ForKey("i64"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(d.decodeDoubleForKey("d"), 0.1);
    EXPECT_EQ(d.decodeFloatForKey("d"), 0.1f);
    EXPECT_EQ(d.decodeFloatForKey("f"), 12.345678901f);
    EXPECT_EQ(d.decodeStringForKey("s"), QStringLiteral("tëxt"));
    EXPECT_FALSE(d.decodeStringForKey("empty").isNull());
    EXPECT_TRUE(d.decodeStringForKey("empty").isEmpty());
    EXPECT_EQ(d.decodeDataForKey("data"), QByteArray("\0\1\2", 3));
    EXPECT_EQ(d.decodePointForKey("pt"), QPointF(1.5, -2.25));
    EXPECT_EQ(d.decodeSizeForKey("sz"), QSizeF(3, 4));
    EXPECT_EQ(d.decodeRectForKey("brect"), QRectF(10, 20, 30, 40));
    // A stored none differs from a missing key: the key is present, but its value is an invalid
    // variant.
    EXPECT_TRUE(d.containsValueForKey("none"));
    EXPECT_FALSE(d.decodeObjectForKey("none").isValid());
    EXPECT_EQ(d.decodeObjectForKey("tint").value<Tint>().level, 0.5);
    EXPECT_FALSE(d.decodeBoolForKey("$class"));
    EXPECT_TRUE(d.containsValueForKey("$class"));

    // Missing keys are no error. The reads below give blanks, and the last check makes sure that
    // none of them marked the reader as failed.
    EXPECT_FALSE(d.containsValueForKey("absent"));
    EXPECT_FALSE(d.decodeBoolForKey("absent"));
    EXPECT_EQ(d.decodeInt32ForKey("absent"), 0);
    EXPECT_EQ(d.decodeDoubleForKey("absent"), 0.0);
    EXPECT_TRUE(d.decodeStringForKey("absent").isNull());
    EXPECT_TRUE(d.decodeDataForKey("absent").isNull());
    EXPECT_FALSE(d.decodeArrayForKey("absent").has_value());
    EXPECT_EQ(d.decodeRectForKey("absent"), QRectF());
    EXPECT_FALSE(d.decodeObjectOfClass<Node>("absent"));
    EXPECT_FALSE(d.failed()) << d.errorString().toStdString();
}

TEST_F(KeyedArchiverTest, GenericValuesRoundTrip)
{
    QVariantMap dict;
    dict.insert("filevers", 3.5);
    dict.insert("show", QStringLiteral("Hamlet"));
    dict.insert("flip", true);
    dict.insert("count", 42);
    // 2^40 does not fit in 32 bits, so this entry would be lost if numbers were narrowed on the
    // way.
    dict.insert("big", qint64(1) << 40);
    dict.insert("preview", QByteArray("jpeg"));
    dict.insert("list", QVariantList{1, QStringLiteral("two"), QVariantList{3.0}, QVariant()});
    dict.insert("frame", QRectF(0, 0, 800, 600));
    dict.insert("$class", QStringLiteral("just a key"));

    const auto data = KeyedArchiver::archivedData(QVariant(dict));
    ASSERT_TRUE(data.has_value());
    // The allowed set can be empty because the dictionary holds plain values and no objects.
    const auto result = KeyedUnarchiver::unarchivedObject(*data, {});
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.value.toMap(), dict);
}

// Qt's reader of UTF-8 drops a byte-order mark that begins a text; an archive gives back every
// character, wherever the text stands (a value, a key, a text in chunks), and writes the same
// bytes it always did.
TEST_F(KeyedArchiverTest, TextsBeginningWithAByteOrderMarkRoundTrip)
{
    const QString mark(QChar(0xFEFF));
    QVariantMap dict;
    dict.insert("text", mark + "Hamlet");
    dict.insert("marks", mark + mark);
    dict.insert(mark + "key", QVariantList{mark, mark + "x" + mark});
    const auto data = KeyedArchiver::archivedData(QVariant(dict));
    ASSERT_TRUE(data.has_value());
    // 0x69 is the CBOR head of a text of nine bytes, 0x60 + 9: three for the mark and six for
    // "Hamlet". The mark is thus stored as ordinary content and counted in the length.
    EXPECT_TRUE(data->contains("\x69\xEF\xBB\xBFHamlet"));
    const auto result = KeyedUnarchiver::unarchivedObject(*data, {});
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.value.toMap(), dict);
    // A text in chunks: 0x7f opens it, 0x63 announces three bytes, 0x64 four, and 0xff ends it.
    // Both chunks begin with a mark, so a decoder that drops the mark from each chunk would lose
    // two.
    const QByteArray chunked = QByteArray("\x7f\x63\xEF\xBB\xBF\x64\xEF\xBB\xBFx\xff");
    const QByteArray prefix = archive([](KeyedArchiver &c) { c.encodeObject(QStringLiteral("zz"), "t"); });
    // CBOR maps state how many pairs they hold, not how many bytes, so the short text can be
    // swapped for a longer one without touching the rest.
    KeyedUnarchiver chunks(QByteArray(prefix).replace(QByteArray("\x62zz"), chunked), {});
    EXPECT_EQ(chunks.decodeStringForKey("t"), mark + mark + "x");
    EXPECT_FALSE(chunks.failed()) << chunks.errorString().toStdString();
}

// Whether bytes begin as an archive is told from their head alone, cut anywhere after its first
// key; other CBOR and other texts are not archives. Whether they can begin one at all is told
// from their first byte: only a map's head can, so the reader refuses anything else from it.
TEST_F(KeyedArchiverTest, AnArchiveIsKnownByItsHead)
{
    const auto data = KeyedArchiver::archivedData(QVariant(QVariantMap{{"name", "Hamlet"}}));
    ASSERT_TRUE(data.has_value());
    QCborMap otherFirst;
    // QCborMap keeps the order of insertion, so "$version" comes first here and the head differs
    // from that of an archive.
    otherFirst.insert(QStringLiteral("$version"), 1);
    otherFirst.insert(QStringLiteral("$archiver"), QStringLiteral("Zephlot"));
    // The map head and the head of the first key take one byte each and "$archiver" takes nine, so
    // the key is complete after 11 bytes: a cut at 12 is recognised, a cut at 5 is not. In 0xbc
    // the top bits say map, but the low five hold 28, which CBOR reserves.
    const struct {
        const char *bytes;
        QByteArray head;
        bool archive;
        bool mayBegin;
    } cases[] = {
        {"a whole archive", *data, true, true},
        {"its first 12 bytes", data->left(12), true, true},
        {"cut inside the first key", data->left(5), false, true},
        {"another first key", QCborValue(otherFirst).toCbor(), false, true},
        {"a map in chunks", QByteArray("\xbf\xff", 2), false, true},
        {"a CBOR array", QCborValue(QCborArray{QStringLiteral("$archiver")}).toCbor(), false, false},
        {"zero bytes", QByteArray(4096, '\0'), false, false},
        {"a reserved map head", QByteArray("\xbc", 1), false, false},
        {"an XML plot", "<?xml version=\"1.0\"?><qvplot/>", false, false},
        {"nothing", QByteArray(), false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KeyedUnarchiver::beginsAsArchive(c.head), c.archive) << c.bytes;
        EXPECT_EQ(KeyedUnarchiver::mayBeginArchive(c.head), c.mayBegin) << c.bytes;
        // What cannot begin an archive is refused by the reader too, whatever follows.
        if (!c.mayBegin) {
            EXPECT_FALSE(KeyedUnarchiver::unarchivedObject(c.head, {}).ok()) << c.bytes;
        }
    }
}

// An archive larger than the reader takes is not written: the writer fails with the reason.
// The bound is lowered here; the real one, 4 GiB, would take gigabytes.
TEST_F(KeyedArchiverTest, AnArchiveOverTheReadersBoundIsNotWritten)
{
    const auto sized = [](qsizetype bytes) {
        return KeyedArchiver::archivedData(QVariant(QByteArray(bytes, 'x')));
    };
    // The size of an archive with an empty payload is the fixed overhead, from which the payload
    // that lands exactly on the bound is worked out.
    const qint64 empty = sized(0)->size();
    // From 256 bytes on, the head of the data takes two more bytes.
    const qint64 limit = 4096;
    // The bound is shared by writer and reader and outlives this call, so it has to be put back
    // before other tests run.
    KeyedUnarchiver::setMaxInputBytesForTesting(limit);
    const std::optional<QByteArray> atLimit = sized(limit - empty - 2);
    ASSERT_TRUE(atLimit);
    EXPECT_EQ(atLimit->size(), limit);
    const auto read = KeyedUnarchiver::unarchivedObject(*atLimit, {});
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    EXPECT_EQ(read.value.toByteArray(), QByteArray(limit - empty - 2, 'x'));
    QString error;
    // One byte more than the payload that fitted makes 4097 bytes, just over the bound.
    EXPECT_FALSE(KeyedArchiver::archivedData(QVariant(QByteArray(limit - empty - 1, 'x')), &error));
    EXPECT_EQ(error, "The archive would be over 4 KiB, more than an archive can hold.");
    KeyedArchiver coder;
    // The payload alone fills the bound here, so any overhead goes over it. With a coder used
    // directly, the failure shows both in the missing bytes and in failed().
    coder.encodeObject(QByteArray(limit, 'x'), "big");
    EXPECT_FALSE(coder.encodedData());
    EXPECT_TRUE(coder.failed());
    // The bytes written a moment ago have 4096 bytes and the bound is now 4095, so the reader's
    // own check is what refuses them.
    KeyedUnarchiver::setMaxInputBytesForTesting(limit - 1);
    EXPECT_EQ(KeyedUnarchiver::unarchivedObject(*atLimit, {}).error, "The archive is too large.");
    // Zero brings back the built-in bound.
    KeyedUnarchiver::setMaxInputBytesForTesting(0);
    EXPECT_EQ(KeyedUnarchiver::maxInputBytes(), qint64(4) << 30);
    // The shared test main restores it before the next test, as it does here.
    KeyedUnarchiver::setMaxInputBytesForTesting(limit);
    SharedState::resetAll();
    EXPECT_EQ(KeyedUnarchiver::maxInputBytes(), KeyedUnarchiver::MaxInputBytes);
}

TEST_F(KeyedArchiverTest, NumberWidthsAreDistinctAndRangeChecked)
{
    const QByteArray narrow = archive([](KeyedArchiver &c) { c.encodeInt32(5, "n"); });
    const QByteArray wide = archive([](KeyedArchiver &c) { c.encodeInt64(5, "n"); });
    // The width is part of what is stored, so the same number 5 gives different bytes, although
    // either form can be read as an int32.
    EXPECT_NE(narrow, wide);
    EXPECT_EQ(KeyedUnarchiver(wide, {}).decodeInt32ForKey("n"), 5);

    const QByteArray huge = archive([](KeyedArchiver &c) {
        c.encodeInt64(qint64(1) << 40, "n");
        c.encodeDouble(3.9e9, "d");
        // Reading a fractional number as an integer cuts toward zero, so -2.7 gives -2 and not -3.
        c.encodeDouble(-2.7, "neg");
    });
    KeyedUnarchiver d(huge, {});
    EXPECT_EQ(d.decodeInt32ForKey("neg"), -2);
    // 3.9e9 is beyond the int32 maximum of 2147483647 but fits in 64 bits, so this read succeeds.
    EXPECT_EQ(d.decodeInt64ForKey("d"), qint64(3900000000));
    // Has to be checked before the next read, which fails on purpose and leaves the reader failed.
    EXPECT_FALSE(d.failed());
    // 2^40 does not fit an int32. The read gives 0, not the low 32 bits, and the error names the
    // key.
    EXPECT_EQ(d.decodeInt32ForKey("n"), 0);
    EXPECT_TRUE(d.failed());
    EXPECT_TRUE(d.errorString().contains("\"n\""));
}

TEST_F(KeyedArchiverTest, WrongKindOfValueFailsTheRead)
{
    const QByteArray data = archive([](KeyedArchiver &c) {
        c.encodeObject(QStringLiteral("12"), "text");
        c.encodeDouble(12, "number");
        c.encodePoint(QPointF(1, 2), "point");
        c.encodeObject(QVariantList{1}, "list");
    });
    // Each case asks for a kind that the stored value is not. Nothing is converted: the text "12"
    // is no number, and a point is no rect although both are made of numbers.
    const std::function<void(KeyedUnarchiver &)> cases[] = {
        [](KeyedUnarchiver &d) { d.decodeDoubleForKey("text"); },
        [](KeyedUnarchiver &d) { d.decodeInt32ForKey("text"); },
        [](KeyedUnarchiver &d) { d.decodeBoolForKey("list"); },
        [](KeyedUnarchiver &d) { d.decodeStringForKey("number"); },
        [](KeyedUnarchiver &d) { d.decodeDataForKey("text"); },
        [](KeyedUnarchiver &d) { d.decodeRectForKey("point"); },
        [](KeyedUnarchiver &d) { d.decodePointForKey("number"); },
        [](KeyedUnarchiver &d) { d.decodeDictionaryForKey("list"); },
        [](KeyedUnarchiver &d) { d.decodeObjectOfClass<Node>("text"); },
    };
    int i = 0;
    for (const auto &read : cases) {
        // A fresh reader for each case, since an earlier failure would hide whether this one
        // fails. "number" holds 12, so the 0.0 expected at the end can come only from the
        // remembered failure.
        KeyedUnarchiver d(data, kAll);
        read(d);
        EXPECT_TRUE(d.failed()) << "case " << i;
        EXPECT_FALSE(d.errorString().isEmpty()) << "case " << i;
        // The failure is sticky: later reads answer blank values.
        EXPECT_EQ(d.decodeDoubleForKey("number"), 0.0) << "case " << i;
        ++i;
    }
}

TEST_F(KeyedArchiverTest, SharedObjectIsStoredOnceAndDecodesAsOne)
{
    const auto data = KeyedArchiver::archivedData(sampleGraph());
    ASSERT_TRUE(data.has_value());
    QString error;
    auto root = KeyedUnarchiver::unarchivedObjectOfClass<Node>(*data, kAll, &error);
    ASSERT_TRUE(root) << error.toStdString();
    ASSERT_EQ(root->children.size(), 2);
    auto a = std::dynamic_pointer_cast<Node>(root->children[0]);
    auto b = std::dynamic_pointer_cast<Node>(root->children[1]);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name, "a");
    EXPECT_EQ(b->name, "b");
    ASSERT_TRUE(a->link);
    // This compares pointers: both links must lead to the same object, not to two equal copies.
    EXPECT_EQ(a->link, b->link);
    EXPECT_EQ(a->link, a->children.value(0));
    EXPECT_EQ(std::dynamic_pointer_cast<Node>(a->link)->name, QStringLiteral("leaf é"));
    // Root, a, b and leaf make four records, although the leaf is referred to three times.
    EXPECT_EQ(QCborValue::fromCbor(*data).toMap().value("$objects").toArray().size(), 4);
}

TEST_F(KeyedArchiverTest, SameGraphGivesSameBytes)
{
    const auto graph = sampleGraph();
    const auto first = KeyedArchiver::archivedData(graph);
    const auto second = KeyedArchiver::archivedData(graph);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    // This graph is built anew at other addresses, so the bytes must depend on content and order
    // and not on pointers.
    EXPECT_EQ(*KeyedArchiver::archivedData(sampleGraph()), *first);

    // Decoding and archiving again gives the bytes back.
    auto decoded = KeyedUnarchiver::unarchivedObjectOfClass<Node>(*first, kAll);
    ASSERT_TRUE(decoded);
    // The decoded nodes are of type PlainNode, but they answer the same class name and write the
    // same keys, so the bytes can match.
    EXPECT_EQ(*KeyedArchiver::archivedData(decoded), *first);
}

TEST_F(KeyedArchiverTest, ClassOutsideTheAllowedSetFailsWithReason)
{
    const auto data = KeyedArchiver::archivedData(sampleGraph());
    ASSERT_TRUE(data.has_value());
    // "TestNode" is registered, so what refuses it is its absence from this set.
    const auto result = KeyedUnarchiver::unarchivedObject(*data, {QStringLiteral("TestPicky")});
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.value.isValid());
    EXPECT_TRUE(result.error.contains("TestNode")) << result.error.toStdString();

    // Allowed but never registered.
    auto unknown = std::make_shared<Node>();
    // Inherits the node's encoding and changes just the stored name, to one that the fixture does
    // not register.
    struct Stranger : Node {
        QString classForCoder() const override { return QStringLiteral("NoSuchClass"); }
    };
    // Writing needs no registration; the unknown name is noticed when the archive is read.
    const auto strange = KeyedArchiver::archivedData(ArchivableRef(std::make_shared<Stranger>()));
    const auto refused = KeyedUnarchiver::unarchivedObject(*strange, {QStringLiteral("NoSuchClass")});
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error.contains("NoSuchClass"));
}

TEST_F(KeyedArchiverTest, ClassForCoderAndReplacementOnDecode)
{
    auto fancy = std::make_shared<FancyNode>();
    fancy->name = QStringLiteral("star");
    fancy->sparkle = 0.5;
    const auto data = KeyedArchiver::archivedData(ArchivableRef(fancy));
    ASSERT_TRUE(data.has_value());
    // The stored name builds a PlainNode, which finds "sparkle" in the record and hands back a
    // FancyNode. Without that exchange, the cast to FancyNode would give null.
    auto decoded = KeyedUnarchiver::unarchivedObjectOfClass<FancyNode>(*data, kAll);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->name, "star");
    EXPECT_EQ(decoded->sparkle, 0.5);
}

TEST_F(KeyedArchiverTest, RefusedObjectReadsAsNone)
{
    auto empty = std::make_shared<Picky>();
    auto full = std::make_shared<Picky>();
    full->payload = "x";
    const auto data = KeyedArchiver::archivedData(
        QVariant(QVariantList{archivableVariant(empty), archivableVariant(full)}));
    const auto result = KeyedUnarchiver::unarchivedObject(*data, kAll);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const QVariantList list = result.value.toList();
    ASSERT_EQ(list.size(), 2);
    // The refused object leaves an empty place in the list, so the second element is still found
    // at index 1.
    EXPECT_FALSE(archivableCast<Picky>(list[0]));
    EXPECT_EQ(archivableCast<Picky>(list[1])->payload, "x");
}

TEST_F(KeyedArchiverTest, DataCanHoldANestedArchive)
{
    const auto inner = KeyedArchiver::archivedData(sampleGraph());
    // The inner archive is stored as opaque bytes, so the outer reader needs no allowed classes.
    // Its class names are checked when it is opened by a reader of its own.
    const QByteArray outer = archive([&](KeyedArchiver &c) { c.encodeObject(*inner, "d_notes"); });
    KeyedUnarchiver d(outer, {});
    auto root = KeyedUnarchiver::unarchivedObjectOfClass<Node>(d.decodeDataForKey("d_notes"), kAll);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name, "root");
}

TEST_F(KeyedArchiverTest, UnarchivableInputFailsTheArchive)
{
    auto loop = std::make_shared<Node>();
    // The node is reached again while it is still being written. Following the link would never
    // end, so the writer must notice this and fail.
    loop->link = loop;
    QString error;
    EXPECT_FALSE(KeyedArchiver::archivedData(ArchivableRef(loop), &error).has_value());
    EXPECT_FALSE(error.isEmpty());
    // The node owns itself through its link, and without this reset it would never be freed.
    loop->link.reset();

    // A raw C string pointer is a type the archiver has no stored form for.
    EXPECT_FALSE(
        KeyedArchiver::archivedData(QVariant::fromValue(QObject::staticMetaObject.className()), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(KeyedArchiverTest, MalformedArchivesFailWithReason)
{
    // Builds the outer map by hand, so that a test can give it a version, a top record or an
    // object list that the writer would not produce.
    auto wrap = [](const QCborMap &top, const QCborArray &objects, int version = 1) {
        QCborMap m;
        m.insert(QStringLiteral("$archiver"), QStringLiteral("Zephlot"));
        m.insert(QStringLiteral("$version"), version);
        m.insert(QStringLiteral("$top"), top);
        m.insert(QStringLiteral("$objects"), objects);
        return QCborValue(m).toCbor();
    };
    // A reference is a tagged index into "$objects", so ref(3) with an empty list points past the
    // end.
    auto ref = [](qint64 i) { return QCborValue(QCborTag(23120), i); };
    auto root = [](const QCborValue &v) {
        QCborMap top;
        top.insert(QStringLiteral("root"), v);
        return top;
    };
    // Object 0 links to object 0, so it is needed again before its own reading has finished.
    QCborMap selfRef;
    selfRef.insert(QStringLiteral("$class"), QStringLiteral("TestNode"));
    selfRef.insert(QStringLiteral("link"), ref(0));
    QCborMap noClass;
    noClass.insert(QStringLiteral("name"), QStringLiteral("x"));
    // A chain of objects, each linking to the next, far deeper than any plot.
    QCborArray chain;
    // Record i links to record i + 1, so following the links goes one level deeper with each
    // record.
    for (int i = 0; i < 5000; ++i) {
        QCborMap rec;
        rec.insert(QStringLiteral("$class"), QStringLiteral("TestNode"));
        rec.insert(QStringLiteral("link"), ref(i + 1));
        chain.append(rec);
    }
    // Valid CBOR with 100000 levels around a single number; a reader that calls itself for each
    // level without a limit would run out of stack.
    QByteArray deepArrays(100000, '\x81'); // arrays of one element, nested
    deepArrays.append('\x01');
    // An archive whose unused value "zz" is swapped for damaged bytes: no part is read unchecked.
    const auto withJunk = [&](const QByteArray &junk) {
        // The root is the plain number 1 and would read by itself, so a failure has to come from
        // the junk beside it, which no caller asks for.
        QCborMap top = root(1);
        top.insert(QStringLiteral("junk"), QStringLiteral("zz"));
        return wrap(top, {}).replace(QByteArray("\x62zz"), junk);
    };

    // Several rows state a length that the bytes do not hold: 0x5b with 2^62 is followed by three
    // bytes, and 0x82 announces two items but meets a break after one. Such counts must be checked
    // against the bytes present before room is reserved for them.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"text", "hello"},
        {"json", R"({"$archiver":"Zephlot"})"},
        {"cbor but not an archive", QCborValue(QCborArray{1, 2}).toCbor()},
        {"newer version", wrap(root(1), {}, 99)},
        {"bytes after the end", wrap(root(1), {}) + '\0'},
        {"reference out of range", wrap(root(ref(3)), {})},
        {"negative reference", wrap(root(ref(-1)), {})},
        {"object refers to itself", wrap(root(ref(0)), {selfRef})},
        {"object without class", wrap(root(ref(0)), {noClass})},
        {"object chain too deep", wrap(root(ref(0)), chain)},
        {"unknown tag", wrap(root(QCborValue(QCborTag(23199), 1)), {})},
        {"bad point", wrap(root(QCborValue(QCborTag(23122), QStringLiteral("x"))), {})},
        {"arrays nested deeply", deepArrays},
        {"byte string claiming 2^62 bytes", QByteArray("\x5b\x40\x00\x00\x00\x00\x00\x00\x00"
                                                       "abc",
                                                       12)},
        {"array claiming 2^32 items", QByteArray("\x9b\x00\x00\x00\x01\x00\x00\x00\x00\x01", 10)},
        {"text not UTF-8", withJunk(QByteArray("\x62\xff\xfe"))},
        {"break ending a map after a key", withJunk(QByteArray("\xbf\x01\xff"))},
        {"break in a list of known length", withJunk(QByteArray("\x82\x01\xff"))},
        {"text chunk of bytes", withJunk(QByteArray("\x7f\x41z\xff"))},
        {"reserved number encoding", withJunk(QByteArray("\x1c"))},
        {"simple value in two bytes below 32", withJunk(QByteArray("\xf8\x10"))},
        {"tags nested deeply", withJunk(QByteArray("\xd8\x20").repeated(2000) + '\x01')},
    };
    for (const auto &c : cases) {
        // The node class is allowed here, so a refusal comes from the damage and not from the
        // class check.
        const auto result = KeyedUnarchiver::unarchivedObject(c.bytes, kAll);
        EXPECT_FALSE(result.ok()) << c.name;
        EXPECT_FALSE(result.value.isValid()) << c.name;
    }
}

// An archive that holds no root object is refused with that reason, one whose root object
// refuses itself with another; one whose root is of another class keeps its own. A read of any
// root value that gives none says which of the first two it was, and so does the look-up of one
// key of a root dictionary when there is no root.
TEST_F(KeyedArchiverTest, AnArchiveWithoutARootObjectIsRefusedWithAReason)
{
    QVariantMap noRoot;
    noRoot.insert(QStringLiteral("other"), 1);
    KeyedArchiver withoutRoot;
    // A value archived in one call is stored under "root". Writing under another key by hand
    // leaves the archive valid but without that entry.
    withoutRoot.encodeObject(QStringLiteral("x"), QStringLiteral("other"));
    auto empty = std::make_shared<Picky>();
    const struct {
        const char *name;
        QByteArray bytes;
        const char *error;
    } cases[] = {
        {"no root key", *withoutRoot.encodedData(), "the archive holds no root object"},
        {"a root that is none", *KeyedArchiver::archivedData(QVariant()), "the archive holds no root object"},
        {"a root that refuses itself", *KeyedArchiver::archivedData(ArchivableRef(empty)),
         "the root object could not be read"},
        {"a root of another class", *KeyedArchiver::archivedData(QVariant(noRoot)),
         "The value under \"root\" is not of the expected class."},
    };
    for (const auto &c : cases) {
        QString error;
        // Asking for a given class turns a missing value into a refusal with an error text, so the
        // four rows fail here.
        EXPECT_FALSE(KeyedUnarchiver::unarchivedObjectOfClass<Node>(c.bytes, kAll, &error)) << c.name;
        EXPECT_EQ(error, QString::fromLatin1(c.error)) << c.name;
        const KeyedUnarchiver::Result any = KeyedUnarchiver::unarchivedObject(c.bytes, kAll);
        // Without an expected class, the same archives read without error, and a missing value is
        // explained in noValueReason instead. The last row does hold a value, a dictionary, so its
        // reason stays empty.
        EXPECT_TRUE(any.ok()) << c.name;
        EXPECT_EQ(any.noValueReason, any.value.isValid() ? QString() : QString::fromLatin1(c.error))
            << c.name;
        // Looking up one key is tried on the first two rows, the ones with no root at all.
        if (QString::fromLatin1(c.error) == KeyedUnarchiver::NoRootObjectReason) {
            const KeyedUnarchiver::Result data = KeyedUnarchiver::rootDictionaryData(c.bytes, "preview", 100);
            EXPECT_TRUE(data.ok()) << c.name;
            EXPECT_FALSE(data.value.isValid()) << c.name;
            EXPECT_EQ(data.noValueReason, KeyedUnarchiver::NoRootObjectReason) << c.name;
        }
    }
}

// A root that is a value but no dictionary (an object, a list, a number) is told apart from a
// damaged archive and from a dictionary without the key: a thumbnail says of it what the program
// says of a plot whose root is no dictionary.
TEST_F(KeyedArchiverTest, ARootThatIsNoDictionaryIsSaidSo)
{
    const struct {
        const char *name;
        QVariant root;
        bool dictionary;
    } rows[] = {
        {"a number", QVariant(3), false},
        {"a list", QVariant(QVariantList{QByteArray("x")}), false},
        {"an object", archivableVariant(std::make_shared<Node>()), false},
        {"a dictionary without the key", QVariant(QVariantMap{{"other", QByteArray("x")}}), true},
    };
    for (const auto &row : rows) {
        // The bound of 100 plays no part, since the payloads here have one byte at most.
        const KeyedUnarchiver::Result data =
            KeyedUnarchiver::rootDictionaryData(*KeyedArchiver::archivedData(row.root), "preview", 100);
        EXPECT_TRUE(data.ok()) << row.name << ' ' << data.error.toStdString();
        EXPECT_FALSE(data.value.isValid()) << row.name;
        EXPECT_TRUE(data.noValueReason.isEmpty()) << row.name;
        // The missing key and the wrong kind of root both give no value and no error, so this flag
        // is what tells them apart.
        EXPECT_EQ(data.notADictionary, !row.dictionary) << row.name;
    }
}

// The bytes under one key of a root dictionary are refused from the length they declare, in
// one string or in chunks, when it is over the caller's bound: the look-up answers before it
// copies any. Up to the bound they are given whole.
TEST_F(KeyedArchiverTest, BytesOfARootDictionaryOverTheBoundAreRefusedFromTheirLength)
{
    QVariantMap dict;
    dict.insert(QStringLiteral("preview"), QByteArray("PPPPPPPP"));
    const QByteArray whole = *KeyedArchiver::archivedData(QVariant(dict));
    // 0x48 is the head of a byte string of eight bytes, 0x40 + 8. If the payload were stored in
    // another form, the replacement below would change nothing and the chunk rows would test the
    // same bytes twice.
    ASSERT_TRUE(whole.contains("\x48PPPPPPPP"));
    // The same eight bytes in two chunks: 0x5f opens them, 0x43 announces three bytes, 0x45 five,
    // and 0xff ends them.
    const QByteArray chunked =
        QByteArray(whole).replace(QByteArray("\x48PPPPPPPP"), QByteArray("\x5f\x43PPP\x45PPPPP\xff"));
    // In the last row no single chunk is over the bound of 5, but together they have 3 + 5 = 8
    // bytes, so the lengths have to be added up.
    const struct {
        const char *name;
        QByteArray bytes;
        qint64 bound;
        bool given;
    } rows[] = {
        {"one string at the bound", whole, 8, true},
        {"one string over it", whole, 7, false},
        {"chunks at the bound", chunked, 8, true},
        {"chunks over it", chunked, 7, false},
        {"chunks over a bound one chunk keeps", chunked, 5, false},
    };
    for (const auto &row : rows) {
        const KeyedUnarchiver::Result result =
            KeyedUnarchiver::rootDictionaryData(row.bytes, "preview", row.bound);
        // Being over the bound is an answer and not damage: the result has no error, tooLarge is
        // set and the value stays empty.
        EXPECT_TRUE(result.ok()) << row.name << ' ' << result.error.toStdString();
        EXPECT_EQ(result.tooLarge, !row.given) << row.name;
        EXPECT_EQ(result.value.toByteArray(), row.given ? QByteArray("PPPPPPPP") : QByteArray()) << row.name;
    }
}

// About 3 KB of nested lists that each claim far more items than the archive holds: reading
// them as they claim reserves room for a million items a level, seconds and gigabytes in all.
// They are refused from their stated counts, before anything is built.
TEST_F(KeyedArchiverTest, ListsClaimingMoreItemsThanTheBytesHoldAreRefusedUnbuilt)
{
    const struct {
        const char *name;
        QByteArray level;
    } cases[] = {
        {"maps claiming 2^32 - 1 pairs", QByteArray("\xbb\x00\x00\x00\x00\xff\xff\xff\xff", 9)},
        {"arrays claiming 47545 items", QByteArray("\x99\xb9\xb9", 3)},
        {"tagged maps claiming 65535 pairs", QByteArray("\xd9\x5a\x50\xb9\xff\xff", 6)},
    };
    for (const auto &c : cases) {
        // Each level is the first item of the one before it. With nine bytes a level this makes
        // 333 levels in 2997 bytes; with three bytes a level, 1000 levels.
        const QByteArray bytes = c.level.repeated(3000 / c.level.size());
        const auto result = KeyedUnarchiver::unarchivedObject(bytes, kAll);
        EXPECT_FALSE(result.ok()) << c.name;
        // The exact text matters: the nesting is deep as well, and the refusal must come from the
        // count.
        EXPECT_EQ(result.error, "The archive is damaged (a list claims more items than it holds).") << c.name;
    }
    // A list as long as its bytes allow still reads.
    QVariantList ones;
    for (int i = 0; i < 3000; ++i)
        ones.append(1);
    // This list holds the 3000 items it claims, so the check on counts has to let it through.
    const auto data = KeyedArchiver::archivedData(QVariant(ones));
    ASSERT_TRUE(data.has_value());
    const auto result = KeyedUnarchiver::unarchivedObject(*data, kAll);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.value.toList().size(), 3000);
}

// Forms of CBOR our writer never uses, but a valid archive may hold: read as Qt's own CBOR
// values read them (the first of two equal keys of a record, the last of a dictionary's).
TEST_F(KeyedArchiverTest, OtherValidEncodingsReadAsCborValuesDo)
{
    const auto head = [](int major, quint64 n) {
        // The major type goes into the top three bits. A number below 24 fits in the low five, so
        // head(0, 7) is the single byte 0x07; a larger one is marked by 27 and follows in eight
        // bytes, highest first, even where a shorter form exists.
        QByteArray out(1, char(major << 5 | (n < 24 ? int(n) : 27)));
        if (n >= 24)
            for (int i = 7; i >= 0; --i)
                out += char((n >> (8 * i)) & 0xff);
        return out;
    };
    // The length counts UTF-8 bytes, not characters: four for the three letters of "clé".
    const auto text = [&](const QString &s) { return head(3, s.toUtf8().size()) + s.toUtf8(); };
    const QByteArray chunked = QByteArray("\x7f") + text("ab") + text(QStringLiteral("é")) + '\xff';
    QByteArray top = QByteArray("\xbf"); // a map ended by a break
    // A half-precision number: 0x3e00 has the exponent for 1 and the top fraction bit set, which
    // makes 1.5.
    top += text("half") + QByteArray("\xf9\x3e\x00", 3);
    top += text("single") + QByteArray("\xfa\x3e\x80\x00\x00", 5);
    // 2^63 is one more than the largest qint64, so it can be read as a double but not as a signed
    // integer.
    top += text("big") + head(0, quint64(1) << 63);
    // CBOR stores a negative number as -1 - n, so 4 stands for -5.
    top += text("neg") + head(1, 4);
    top += text("s") + chunked;
    // In a record the first of two equal keys counts, so "k" reads as 1; the dictionary below has
    // the same doubling and reads as 2.
    top += text("k") + head(0, 1) + text("k") + head(0, 2);
    top += text(QStringLiteral("clé")) + head(0, 7);
    top += QByteArray("\x7f") + text("ch") + text("unk") + '\xff' + head(0, 5);
    // A key that begins with a dollar sign is stored with that sign doubled, so this entry is
    // found as "$e" and not as "$$e".
    top += text("$$e") + head(0, 3);
    top += text("list") + QByteArray("\x9f\x01") + chunked + '\xff';
    top += text("dict") + QByteArray("\xa2") + text("x") + head(0, 1) + text("x") + head(0, 2);
    // The tagged list is ended by a break and mixes an integer 1 with a double 2.5, so a point may
    // not rely on a fixed length or on one number type.
    top += text("p") + QByteArray("\xd9\x5a\x52\x9f\x01\xfb\x40\x04\x00\x00\x00\x00\x00\x00\xff", 15);
    top += '\xff';
    const QByteArray bytes = QByteArray("\xa4") + text("$archiver") + text("Zephlot") + text("$version") +
                             head(0, 1) + text("$top") + top + text("$objects") + QByteArray("\x80");

    KeyedUnarchiver coder(bytes, kAll);
    ASSERT_FALSE(coder.failed()) << coder.errorString().toStdString();
    EXPECT_EQ(coder.decodeDoubleForKey("half"), 1.5);
    EXPECT_EQ(coder.decodeDoubleForKey("single"), 0.25);
    EXPECT_EQ(coder.decodeDoubleForKey("big"), 9223372036854775808.0);
    EXPECT_EQ(coder.decodeInt32ForKey("neg"), -5);
    EXPECT_EQ(coder.decodeStringForKey("s"), QStringLiteral("abé"));
    EXPECT_EQ(coder.decodeInt32ForKey("k"), 1);
    EXPECT_EQ(coder.decodeInt32ForKey(QStringLiteral("clé")), 7);
    // This key spells the two UTF-8 bytes of é as two separate characters. It would match if
    // stored keys were compared as Latin-1.
    EXPECT_EQ(coder.decodeInt32ForKey(QStringLiteral("cl\u00c3\u00a9")), 0);
    EXPECT_EQ(coder.decodeInt32ForKey("chunk"), 5);
    EXPECT_EQ(coder.decodeInt32ForKey("$e"), 3);
    EXPECT_FALSE(coder.containsValueForKey("$$e"));
    EXPECT_EQ(coder.decodeArrayForKey("list"), (QVariantList{1, QStringLiteral("abé")}));
    EXPECT_EQ(coder.decodeDictionaryForKey("dict"), (QVariantMap{{QStringLiteral("x"), 2}}));
    EXPECT_EQ(coder.decodePointForKey("p"), QPointF(1, 2.5));
    EXPECT_FALSE(coder.failed()) << coder.errorString().toStdString();
    // Comes last because the failure it causes would blank every read after it.
    EXPECT_FALSE(coder.decodeInt64ForKey("big"));
    EXPECT_TRUE(coder.failed());
}

TEST_F(KeyedArchiverTest, NumbersNotFiniteOrBeyondSinglePrecisionReadAsZeroAndAreCounted)
{
    using namespace KeyedArchiveFormat;
    QCborMap top;
    top.insert(QStringLiteral("d"), qQNaN());
    // A finite double, but far above the largest float, about 3.4e38; the 3e38 below is still
    // within it and must stay.
    top.insert(QStringLiteral("f"), 1e300);
    top.insert(QStringLiteral("ok"), 3e38);
    // Huge doubles where points are read: never turned into integers on the way.
    top.insert(QStringLiteral("p"), QCborValue(kTagPoint, QCborArray{1e308, -qInf()}));
    top.insert(QStringLiteral("r"), QCborValue(kTagRect, QCborArray{qQNaN(), 1, 2, 1e39}));
    top.insert(QStringLiteral("v"), QCborArray{qInf(), 3.5});
    QCborMap archive;
    archive.insert(QStringLiteral("$archiver"), QStringLiteral("Zephlot"));
    archive.insert(QStringLiteral("$version"), 1);
    archive.insert(QStringLiteral("$top"), top);
    archive.insert(QStringLiteral("$objects"), QCborArray());

    // Created before the reader, so that it counts the numbers replaced during the reads below.
    const FileNumberCount count;
    KeyedUnarchiver coder(QCborValue(archive).toCbor(), {});
    EXPECT_EQ(coder.decodeDoubleForKey("d"), 0.0);
    EXPECT_EQ(coder.decodeFloatForKey("f"), 0.0f);
    EXPECT_EQ(coder.decodeDoubleForKey("ok"), 3e38);
    EXPECT_EQ(coder.decodePointForKey("p"), QPointF(0, 0));
    EXPECT_EQ(coder.decodeRectForKey("r"), QRectF(0, 1, 2, 0));
    EXPECT_EQ(coder.decodeArrayForKey("v"), (QVariantList{0.0, 3.5}));
    EXPECT_FALSE(coder.failed()) << coder.errorString().toStdString();
    // One each for "d" and "f", two in the point, two in the rect (NaN and 1e39) and one in the
    // list make seven; "ok" adds none.
    EXPECT_EQ(count.replaced(), 7);

    // Nor does a writer store one.
    const QCborMap written = QCborValue::fromCbor(KeyedArchiverTest::archive([](KeyedArchiver &c) {
                                 c.encodeDouble(qQNaN(), "d");
                                 c.encodePoint(QPointF(qInf(), 1), "p");
                                 c.encodeObject(QVariant(-qInf()), "v");
                             }))
                                 .toMap()
                                 .value(QStringLiteral("$top"))
                                 .toMap();
    // The bytes are opened with Qt's own CBOR classes, because the keyed reader would turn a bad
    // number into 0 itself and hide what was stored. The default of -1 shows up if the entry is
    // missing or no number.
    EXPECT_EQ(written.value(QStringLiteral("d")).toDouble(-1), 0.0);
    EXPECT_EQ(written.value(QStringLiteral("p")).taggedValue().toArray(), (QCborArray{0.0, 1.0}));
    EXPECT_EQ(written.value(QStringLiteral("v")).toDouble(-1), 0.0);
}

TEST_F(KeyedArchiverTest, EveryPrefixAndRandomByteFlipsFailOrDecodeSafely)
{
    // Mixes an object graph, a rect, numbers, a registered value and a text, so that damage can
    // land in each kind of record.
    QVariantMap dict;
    dict.insert("laymgr", archivableVariant(sampleGraph()));
    dict.insert("frame", QRectF(1, 2, 3, 4));
    dict.insert("zoom", 1.25);
    dict.insert("n", qint64(7));
    dict.insert("tint", QVariant::fromValue(Tint{0.25}));
    dict.insert("tablist", QStringLiteral("r0,s1"));
    const auto data = KeyedArchiver::archivedData(QVariant(dict));
    ASSERT_TRUE(data.has_value());

    // Starts at length 0 and stops one byte short of the whole, so each archive here lacks its
    // end.
    for (qsizetype n = 0; n < data->size(); ++n) {
        const auto result = KeyedUnarchiver::unarchivedObject(data->left(n), kAll);
        EXPECT_FALSE(result.ok()) << "prefix " << n;
    }

    // A fixed seed makes the run repeatable, so a failure can be looked at again.
    std::mt19937 random(20261214);
    std::uniform_int_distribution<qsizetype> position(0, data->size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    int decoded = 0;
    for (int i = 0; i < 10000; ++i) {
        QByteArray damaged = *data;
        // One to three bytes are overwritten. A draw may hit the same position twice or write the
        // value already there, and a changed digit may still be valid, so some of these archives
        // read without error.
        const int flips = 1 + i % 3;
        for (int f = 0; f < flips; ++f)
            damaged[position(random)] = char(byte(random));
        const auto result = KeyedUnarchiver::unarchivedObject(damaged, kAll);
        if (result.ok())
            ++decoded;
        else
            EXPECT_FALSE(result.error.isEmpty());
    }
    // Both outcomes occur; what matters is that none crashed.
    EXPECT_GT(decoded, 0);
}
