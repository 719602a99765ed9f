// Numbers read from a file that are not finite or beyond single precision read as 0, and the user
// hears once per file how many were lost: nested reading reports once, a failed read not at all.
#include "QtPrinters.h"
#include "StatusRecorder.h"

#include "foundation/ZQReplacedNumbersReport.h"
#include "foundation/ZQXMLObject.h"

#include <gtest/gtest.h>

namespace
{

double readNumber(const QString &text)
{
    const auto node = ZQXMLObject::objectWithIdent(QStringLiteral("n"));
    node->setData(text);
    return node->cgfloatData();
}

} // namespace

TEST(ZQReplacedNumbersReportTest, OneReportPerFileWithTheCount)
{
    StatusRecorder status;
    {
        const ZQReplacedNumbersReport file(QStringLiteral("rig.qvxplot"));
        EXPECT_EQ(readNumber("nan"), 0);
        {
            // Another file's bytes inside this one: counted here, reported with it.
            const ZQReplacedNumbersReport inner(QStringLiteral("inner"));
            EXPECT_EQ(readNumber("-inf"), 0);
        }
        EXPECT_EQ(readNumber("1e308"), 0);
        EXPECT_EQ(readNumber("12.5"), 12.5);
        EXPECT_EQ(file.replaced(), 3);
    }
    ASSERT_EQ(status.messages.size(), 1u);
    EXPECT_EQ(status.messages[0].first, ZQReplacedNumbersReport::message(3, QStringLiteral("rig.qvxplot")));
    EXPECT_EQ(status.messages[0].second, ZQReplacedNumbersReport::Level);
    EXPECT_TRUE(status.messages[0].second & ZQStatusReporter::InformUser);
    EXPECT_TRUE(status.messages[0].first.contains("3 numbers in \"rig.qvxplot\""));

    status.messages.clear();
    {
        ZQReplacedNumbersReport failed(QStringLiteral("broken.qvxplot"));
        readNumber("inf");
        failed.dismiss();
    }
    {
        const ZQReplacedNumbersReport clean(QStringLiteral("clean.qvxplot"));
        readNumber("1.5");
    }
    EXPECT_TRUE(status.messages.empty());
}

TEST(ZQReplacedNumbersReportTest, NumbersWithOtherTextReadAsFarAsTheyGoAndAreTold)
{
    // Every typed reader keeps the platform's reading ("12abc" is 12) and counts what it left.
    const auto node = ZQXMLObject::objectWithIdent(QStringLiteral("n"));
    // The integer readers take the leading digits only.
    const struct {
        const char *text;
        bool partly;
        double value;
        int integer;
    } cases[] = {
        {"12", false, 12, 12},      {" -1.5e3 \n", false, -1500, -1}, {"3.500000", false, 3.5, 3},
        {".5", false, 0.5, 0},      {"", false, 0, 0},                 {"  \r\n", false, 0, 0},
        {"7e", true, 7, 7},         {"12abc", true, 12, 12},           {"1.5.2", true, 1.5, 1},
        {"12 13", true, 12, 12},    {"abc", true, 0, 0},               {"-", true, 0, 0},
        {"nan", false, 0, 0},       {"0x1F", true, 0, 0},
    };
    StatusRecorder status;
    {
        const ZQReplacedNumbersReport file(QStringLiteral("rig.qvxplot"));
        qint64 partly = 0;
        for (const auto &c : cases) {
            node->setData(QString::fromLatin1(c.text));
            EXPECT_EQ(node->cgfloatData(), c.value) << c.text;
            EXPECT_EQ(node->floatData(), float(c.value)) << c.text;
            EXPECT_EQ(node->intData(), c.integer) << c.text;
            EXPECT_EQ(node->integerData(), c.integer) << c.text;
            partly += c.partly ? 4 : 0;
            EXPECT_EQ(file.partlyRead(), partly) << c.text;
        }
        // An element without text reads as 0 and is not counted.
        EXPECT_EQ(ZQXMLObject::objectWithIdent(QStringLiteral("m"))->intData(), 0);
        EXPECT_EQ(file.partlyRead(), partly);
    }
    ASSERT_EQ(status.messages.size(), 1u);
    EXPECT_EQ(status.messages[0].first,
              QStringLiteral("2 numbers in \"rig.qvxplot\" were not finite or out of range and were read as 0. "
                             "28 numbers in \"rig.qvxplot\" held other text, which was not read."));
}

TEST(ZQReplacedNumbersReportTest, WritersNeverWriteNanOrInf)
{
    const auto node = ZQXMLObject::objectWithIdent(QStringLiteral("n"));
    for (const double value : {qQNaN(), qInf(), -qInf()}) {
        node->setFloatData(value);
        EXPECT_EQ(node->data(), QStringLiteral("0.000000"));
        EXPECT_EQ(node->addChildWithIdent(QStringLiteral("c"), value)->data(), QStringLiteral("0.000000"));
    }
}
