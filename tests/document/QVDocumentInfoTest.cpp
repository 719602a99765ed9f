// The document info: the three production texts by field name, the file version written as 3.5,
// and versions compared at the single precision they are stored in.
#include "document/QVDocumentInfo.h"
#include "foundation/ZQXMLObject.h"
#include "platform/ScriptedDialogs.h"

#include <gtest/gtest.h>

// Sets, copies, writes and reads a QVDocumentInfo and checks which file versions raise an alert.
// Writing goes through addToDictionary or addToXMLRoot, and both also set the object's own version
// to 3.5; reading goes through setupWithDictionary or setupWithXMLRoot. The two readers differ on
// a missing version: the dictionary one sets 0, the XML one keeps the value already there. The
// alert tests share a fixture with scripted dialogs, where an answer has to be queued before the
// read that asks for it.
TEST(QVDocumentInfoTest, FieldsByName)
{
    auto info = QVDocumentInfo::qvdocumentInfo();
    EXPECT_EQ(info->fileVersion(), 0);
    EXPECT_EQ(info->show(), "");
    info->setInfo("Hamlet", "docinfo_show");
    info->setInfo("The Globe", "docinfo_venue");
    info->setInfo("J. Doe", "docinfo_ld");
    // An unknown field name is dropped without touching the three known texts.
    info->setInfo("ignored", "docinfo_other");
    EXPECT_EQ(info->show(), "Hamlet");
    EXPECT_EQ(info->venue(), "The Globe");
    EXPECT_EQ(info->designer(), "J. Doe");
    EXPECT_EQ(info->infoForField("docinfo_ld"), "J. Doe");
    EXPECT_EQ(info->infoForField("docinfo_other"), std::nullopt);
    // The lookup needs the full name with its "docinfo_" prefix; the bare "show" gives nullopt
    // rather than an empty text.
    EXPECT_EQ(info->infoForField("show"), std::nullopt);
}

TEST(QVDocumentInfoTest, CopyIsIndependent)
{
    QVDocumentInfo info;
    info.setShow("Hamlet");
    info.setFileVersion(2.0);
    auto copy = info.copy();
    copy->setShow("Lear");
    EXPECT_EQ(info.show(), "Hamlet");
    EXPECT_EQ(copy->fileVersion(), 2.0);
}

TEST(QVDocumentInfoTest, VersionsCompareAtSinglePrecision)
{
    struct Row {
        double version, above;
        bool result;
    };
    // double(0.6f) is about 0.60000002, so a comparison in double would call it above 0.6.
    // Narrowed to float both sides are equal, hence false in the first two rows.
    const Row rows[] = {
        {double(0.6f), 0.6, false}, {0.6, double(0.6f), false}, {double(0.7f), 0.6, true},
        {3.5, 3.5, false},          {double(3.6f), 3.5, true},  {0, 0.6, false},
    };
    for (const Row &r : rows)
        EXPECT_EQ(QVDocumentInfo::isFileVersion(r.version, r.above), r.result) << r.version << " " << r.above;
    QVDocumentInfo info;
    info.setFileVersion(double(0.6f));
    EXPECT_FALSE(info.isFileVersionAbove(0.6));
}

TEST(QVDocumentInfoTest, DictionaryStampsCurrentVersion)
{
    QVDocumentInfo info;
    info.setFileVersion(2.0);
    info.setShow("Hamlet");
    info.setVenue("The Globe");
    info.setDesigner("J. Doe");
    QVariantMap dict;
    // Writing replaces the 2.0 set above, in the dictionary and in the object itself.
    info.addToDictionary(dict);
    EXPECT_EQ(info.fileVersion(), 3.5);
    EXPECT_EQ(dict.value("filevers").toDouble(), 3.5);
    // The dictionary key is "ld", not the field name "docinfo_ld" that setInfo takes.
    EXPECT_EQ(dict.value("ld").toString(), "J. Doe");

    QVDocumentInfo read;
    read.setShow("kept");
    read.setupWithDictionary(dict);
    EXPECT_EQ(read.fileVersion(), 3.5);
    EXPECT_EQ(read.show(), "Hamlet");
    EXPECT_EQ(read.venue(), "The Globe");
    EXPECT_EQ(read.designer(), "J. Doe");

    QVDocumentInfo sparse;
    sparse.setShow("kept");
    sparse.setFileVersion(2.0);
    // Only the venue is present. A missing text leaves the old one, but the missing version turns
    // 2.0 into 0.
    sparse.setupWithDictionary(QVariantMap{{"venue", "Hall"}});
    EXPECT_EQ(sparse.fileVersion(), 0) << "a missing version reads as 0";
    EXPECT_EQ(sparse.show(), "kept");
    EXPECT_EQ(sparse.venue(), "Hall");
}

TEST(QVDocumentInfoTest, XMLStampsVersionAndRoundTrips)
{
    QVDocumentInfo info;
    info.setFileVersion(2.0);
    info.setShow("Romeo & Juliet");
    info.setVenue("<Main> Stage");
    // An empty text is still written, as an "ld" element without data, so a reader clears its old
    // designer instead of keeping it.
    info.setDesigner("");
    auto root = ZQXMLObject::objectWithIdent("qvplot");
    info.addToXMLRoot(*root);
    EXPECT_EQ(info.fileVersion(), 3.5);
    QStringList written;
    // An element without data lists as "ld:". The list comparison also fixes the order of the
    // elements and the six decimals of the version.
    for (const ZQXMLObjectPtr &child : root->children())
        written << child->ident() + ":" + child->data().value_or("");
    EXPECT_EQ(written,
              QStringList({"filevers:3.500000", "show:Romeo & Juliet", "venue:<Main> Stage", "ld:"}));

    const QByteArray bytes = root->nsdataWithDocType(std::nullopt);
    QVDocumentInfo read;
    read.setDesigner("someone");
    read.setupWithXMLRoot(*ZQXMLObject::rootWithData(bytes));
    EXPECT_EQ(read.show(), "Romeo & Juliet");
    EXPECT_EQ(read.venue(), "<Main> Stage");
    EXPECT_EQ(read.designer(), "");
    auto again = ZQXMLObject::objectWithIdent("qvplot");
    read.addToXMLRoot(*again);
    // Equal bytes show that escaping "&" and "<" on writing and undoing it on reading cancel out.
    EXPECT_EQ(again->nsdataWithDocType(std::nullopt), bytes);
}

TEST(QVDocumentInfoTest, XMLAbsentElementsLeaveValues)
{
    QVDocumentInfo info;
    info.setFileVersion(2.0);
    // Without a version element the 2.0 stays, unlike in the dictionary form.
    info.setupWithXMLRoot(*ZQXMLObject::rootWithString("<qvplot>\n<venue>Hall</venue></qvplot>"));
    EXPECT_EQ(info.fileVersion(), 2.0);
    EXPECT_EQ(info.show(), "");
    EXPECT_EQ(info.venue(), "Hall");

    // An element that is present but not a number does count: it overwrites 2.0 with 0.
    info.setupWithXMLRoot(
        *ZQXMLObject::rootWithString("<qvplot>\n<filevers>not a number</filevers></qvplot>"));
    EXPECT_EQ(info.fileVersion(), 0);
}

namespace
{

// Answers the model's questions from a script for the life of the fixture.
class NewerVersionAlert : public ::testing::Test
{
protected:
    // The fixture owns the dialogs and only lends them, so TearDown has to withdraw the shared
    // pointer before the member is destroyed.
    void SetUp() override { Dialogs::setShared(&dialogs); }
    void TearDown() override { Dialogs::setShared(nullptr); }

    ScriptedDialogs dialogs;
};

ZQXMLObjectPtr plotWithVersion(const QString &version)
{
    // The text goes into the XML unescaped, so it must hold no markup characters.
    return ZQXMLObject::rootWithString("<qvplot>\n<filevers>" + version + "</filevers></qvplot>");
}

} // namespace

TEST_F(NewerVersionAlert, WarnsOnceForANewerFileAndKeepsItsVersion)
{
    dialogs.answerAlert(0);
    QVDocumentInfo info;
    info.setupWithXMLRoot(*plotWithVersion("3.600000"));
    ASSERT_EQ(dialogs.alerts().size(), 1);
    const Alert &alert = dialogs.alerts().first();
    EXPECT_EQ(alert.style, AlertStyle::Warning);
    EXPECT_EQ(alert.messageText, "Warning:  Newer File Version");
    EXPECT_EQ(
        alert.informativeText,
        "File was created with a newer application.  Some data may be lost when used with this version.");
    EXPECT_EQ(alert.buttons, QStringList{"OK"});
    // "3.600000" is kept at single precision, so it equals 3.6f widened to double and not the
    // literal 3.6.
    EXPECT_EQ(info.fileVersion(), double(3.6f));
    EXPECT_TRUE(dialogs.problems().isEmpty());

    // Saving stamps the version this application writes.
    auto root = ZQXMLObject::objectWithIdent("qvplot");
    info.addToXMLRoot(*root);
    EXPECT_EQ(info.fileVersion(), 3.5);
    EXPECT_EQ(dialogs.alerts().size(), 1);
}

TEST_F(NewerVersionAlert, SilentForCurrentOlderAndMissingVersions)
{
    QVDocumentInfo info;
    // The empty text and "abc" read as 0, which is not above 3.5. No answer is queued, since no
    // question may come.
    for (const char *version : {"3.500000", "3.5", "2.0", "0.6", "", "abc"})
        info.setupWithXMLRoot(*plotWithVersion(version));
    info.setupWithXMLRoot(*ZQXMLObject::rootWithString("<qvplot>\n<show>x</show></qvplot>"));
    info.setupWithDictionary(QVariantMap{{"filevers", 3.5}});
    info.setupWithDictionary(QVariantMap{});
    EXPECT_TRUE(dialogs.alerts().isEmpty());
}

TEST_F(NewerVersionAlert, BinaryFormWarnsToo)
{
    // One answer serves the read of 4.0, the other testVersion(3.6, false); testVersion(3.5, true)
    // asks nothing, so the total stays at two.
    dialogs.answerAlert(0);
    dialogs.answerAlert(0);
    QVDocumentInfo info;
    info.setupWithDictionary(QVariantMap{{"filevers", 4.0}, {"show", "Hamlet"}});
    EXPECT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(info.fileVersion(), 4.0);
    EXPECT_EQ(info.show(), "Hamlet");
    EXPECT_TRUE(info.testVersion(3.6, false));
    EXPECT_FALSE(info.testVersion(3.5, true));
    EXPECT_EQ(dialogs.alerts().size(), 2);
    EXPECT_TRUE(dialogs.problems().isEmpty());
}
