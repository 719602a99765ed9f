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

TEST(ZQReplacedNumbersReportTest, WritersNeverWriteNanOrInf)
{
    const auto node = ZQXMLObject::objectWithIdent(QStringLiteral("n"));
    for (const double value : {qQNaN(), qInf(), -qInf()}) {
        node->setFloatData(value);
        EXPECT_EQ(node->data(), QStringLiteral("0.000000"));
        EXPECT_EQ(node->addChildWithIdent(QStringLiteral("c"), value)->data(), QStringLiteral("0.000000"));
    }
}
