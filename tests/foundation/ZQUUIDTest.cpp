// Identifiers keep their 16 bytes through the text form (XML) and the byte form (binary plot);
// text that is not an identifier gives no object.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "foundation/ZQUUID.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

namespace
{
const QString sample = "00112233-4455-6677-8899-AABBCCDDEEFF";
}

TEST(ZQUUIDTest, TextAndBytesRoundTrip)
{
    const auto uuid = ZQUUID::zquuidWithString(sample);
    ASSERT_TRUE(uuid);
    EXPECT_EQ(uuid->stringValue(), sample);
    EXPECT_EQ(uuid->data(), QByteArray::fromHex("00112233445566778899aabbccddeeff"));

    const auto fromBytes = ZQUUID::zquuidWithData(uuid->data());
    ASSERT_TRUE(fromBytes);
    EXPECT_NE(fromBytes.get(), uuid.get());
    EXPECT_TRUE(fromBytes->isEqualToZQUUID(*uuid));
    EXPECT_EQ(fromBytes->stringValue(), sample);

    // Lower case and braces name the same identifier; the text form is always upper case.
    const auto lower = ZQUUID::zquuidWithString("{" + sample.toLower() + "}");
    ASSERT_TRUE(lower);
    EXPECT_TRUE(lower->isEqualToZQUUID(*uuid));
}

TEST(ZQUUIDTest, RejectsWhatIsNotAnIdentifier)
{
    for (const QString text : {"", "abc", "00112233-4455-6677-8899", "00112233-4455-6677-8899-AABBCCDDEEFG",
                               "000000000000000000000000000000000000"})
        EXPECT_FALSE(ZQUUID::zquuidWithString(text)) << text.toStdString();
    ASSERT_TRUE(ZQUUID::zquuidWithString("00000000-0000-0000-0000-000000000000"));

    EXPECT_FALSE(ZQUUID::zquuidWithData(QByteArray()));
    EXPECT_FALSE(ZQUUID::zquuidWithData(QByteArray(15, 'x')));
    // Longer data: the first 16 bytes count.
    const auto longer = ZQUUID::zquuidWithData(QByteArray::fromHex("00112233445566778899aabbccddeeff0102"));
    ASSERT_TRUE(longer);
    EXPECT_EQ(longer->stringValue(), sample);
}

TEST(ZQUUIDTest, FreshIdentifiersDiffer)
{
    const QString a = ZQUUID::generateUUIDString();
    const QString b = ZQUUID::generateUUIDString();
    EXPECT_NE(a, b);
    EXPECT_EQ(a.size(), 36);
    EXPECT_EQ(a, a.toUpper());
    EXPECT_FALSE(ZQUUID::zquuid()->isEqualToZQUUID(*ZQUUID::zquuid()));
}

TEST(ZQUUIDTest, ArchiveRoundTripAndShortData)
{
    const auto uuid = ZQUUID::zquuidWithString(sample);
    const std::optional<QByteArray> archive = KeyedArchiver::archivedData(uuid);
    ASSERT_TRUE(archive);
    const auto read = KeyedUnarchiver::unarchivedObjectOfClass<ZQUUID>(*archive, {"ZQUUID"});
    ASSERT_TRUE(read);
    EXPECT_NE(read.get(), uuid.get());
    EXPECT_TRUE(read->isEqualToZQUUID(*uuid));
    // Not on the caller's allow-list: refused.
    EXPECT_FALSE(KeyedUnarchiver::unarchivedObjectOfClass<ZQUUID>(*archive, {}));

    // Hand-made identifiers whose data is short, missing or of the wrong kind fail the read.
    class Forged : public Archivable
    {
    public:
        explicit Forged(QVariant value) : value(std::move(value)) {}
        QString classForCoder() const override { return "ZQUUID"; }
        void encodeWithCoder(KeyedArchiver &coder) const override { coder.encodeObject(value, "uidata"); }
        bool initWithCoder(KeyedUnarchiver &) override { return false; }
        QVariant value;
    };
    for (const QVariant &value : {QVariant(QByteArray(15, 'x')), QVariant(), QVariant(QString(sample))}) {
        const auto forged = KeyedArchiver::archivedData(ArchivableRef(std::make_shared<Forged>(value)));
        ASSERT_TRUE(forged);
        QString error;
        EXPECT_FALSE(KeyedUnarchiver::unarchivedObjectOfClass<ZQUUID>(*forged, {"ZQUUID"}, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // Longer data: the first 16 bytes count.
    const auto longer = KeyedArchiver::archivedData(
        ArchivableRef(std::make_shared<Forged>(uuid->data() + QByteArray("extra"))));
    const auto fromLonger = KeyedUnarchiver::unarchivedObjectOfClass<ZQUUID>(*longer, {"ZQUUID"});
    ASSERT_TRUE(fromLonger);
    EXPECT_EQ(fromLonger->stringValue(), sample);
}
