// The document info: the three production texts by field name, the file version written as 3.5,
// and versions compared at the single precision they are stored in.
#include "document/QVDocumentInfo.h"

#include <gtest/gtest.h>

TEST(QVDocumentInfoTest, FieldsByName)
{
    auto info = QVDocumentInfo::qvdocumentInfo();
    EXPECT_EQ(info->fileVersion(), 0);
    EXPECT_EQ(info->show(), "");
    info->setInfo("Hamlet", "docinfo_show");
    info->setInfo("The Globe", "docinfo_venue");
    info->setInfo("J. Doe", "docinfo_ld");
    info->setInfo("ignored", "docinfo_other");
    EXPECT_EQ(info->show(), "Hamlet");
    EXPECT_EQ(info->venue(), "The Globe");
    EXPECT_EQ(info->designer(), "J. Doe");
    EXPECT_EQ(info->infoForField("docinfo_ld"), "J. Doe");
    EXPECT_TRUE(info->infoForField("docinfo_other").isNull());
    EXPECT_TRUE(info->infoForField("show").isNull());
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
    info.addToDictionary(dict);
    EXPECT_EQ(info.fileVersion(), 3.5);
    EXPECT_EQ(dict.value("filevers").toDouble(), 3.5);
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
    sparse.setupWithDictionary(QVariantMap{{"venue", "Hall"}});
    EXPECT_EQ(sparse.fileVersion(), 0) << "a missing version reads as 0";
    EXPECT_EQ(sparse.show(), "kept");
    EXPECT_EQ(sparse.venue(), "Hall");
}
