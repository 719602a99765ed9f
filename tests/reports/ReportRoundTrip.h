// A report written in both forms reads back as the same kind and writes the same bytes again.
#pragma once

#include "document/QVReport.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <gtest/gtest.h>

// The archive's bytes go to archivedOut for further checks.
inline void expectReportRoundTrips(const QVReportRef &stored, QByteArray *archivedOut = nullptr)
{
    const QByteArray xml = stored->xmlData();
    const ZQXMLObjectPtr root = ZQXMLObject::rootWithData(xml);
    ASSERT_TRUE(root);
    const QVReportRef read = QVReport::reportWithXMLObject(*root);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->reportClassName(), stored->reportClassName());
    EXPECT_EQ(read->xmlData(), xml);

    const std::optional<QByteArray> archived = KeyedArchiver::archivedData(ArchivableRef(stored));
    ASSERT_TRUE(archived);
    const KeyedUnarchiver::Result back = KeyedUnarchiver::unarchivedObject(*archived, QVReport::archiveClasses());
    ASSERT_TRUE(back.ok()) << back.error.toStdString();
    const auto again = archivableCast<QVReport>(back.value);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->reportClassName(), stored->reportClassName());
    EXPECT_EQ(KeyedArchiver::archivedData(ArchivableRef(again)), archived);
    EXPECT_EQ(again->xmlData(), xml);
    if (archivedOut)
        *archivedOut = *archived;
}
