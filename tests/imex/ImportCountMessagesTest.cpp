// Guards the words of the messages that tell a count of what an import or a device profile read
// passed over or took: they agree in number with the count ("1 note was", "2 notes were"), the plural
// kept for 0.
#include "dmx/QVXMLReadLayout.h"
#include "imex/QVDXF2DocumentImporter.h"
#include "imex/QVDXFImporter.h"
#include "imex/QVDisplayConfigImEx.h"
#include "imex/QVFlyImporter.h"
#include "imex/QVStagePluginImEx.h"

#include <gtest/gtest.h>

namespace
{

// Compares finished messages with the full sentence expected for them, one table row for each. The
// messages come in two forms: text patterns filled by arg, and static functions that build the
// sentence from their counts. Both have to choose the wording from the number, not just insert it,
// so each is tried with 1 and with 2. The rows are built first and then compared in one loop, with
// no document or file involved.
TEST(ImportCountMessagesTest, CountsAgreeInNumber)
{
    // told is what the program makes, text the words written out by hand, so a change of wording
    // has to be made here too. Both are QString: the literals are decoded as UTF-8, which the
    // curly quotes around a.dxf need to compare equal.
    struct Case {
        QString told;
        QString text;
    };
    // Fills the second place of the device profile message, which sets it in angle brackets.
    const QString tag = QStringLiteral("device");
    // The number also governs verbs and pronouns: "it has no Location" for 1 becomes "they have no
    // Location" for 2. completionMessage takes the total and the count not imported: (2, 1) gives
    // 2 - 1 = 1, "1 of 2 entities", and (1, 1) gives "0 of 1 entity", so the noun follows the
    // total. With 0 as the second number the short form is used. notReadMessage has two numbers,
    // each with its own noun: (1, 1) ends in "1 record", (2, 2) in "2 records".
    const Case cases[] = {
        {QVFlyImporter::UnreadableDistanceMessage.arg(1),
         "Fly data: 1 row whose Distance is no length was skipped."},
        {QVFlyImporter::UnreadableDistanceMessage.arg(2),
         "Fly data: 2 rows whose Distance is no length were skipped."},
        {QVFlyImporter::MissingDistanceMessage.arg(1),
         "Fly data: 1 row with a Name but no Distance was skipped."},
        {QVFlyImporter::MissingDistanceMessage.arg(2),
         "Fly data: 2 rows with a Name but no Distance were skipped."},
        {QVFlyImporter::NotesNotKeptMessage.arg(1),
         "Fly data: 1 note was not imported: the plot's positions have no note field."},
        {QVFlyImporter::NotesNotKeptMessage.arg(2),
         "Fly data: 2 notes were not imported: the plot's positions have no note field."},
        {QVStagePluginImEx::OutOfRangeMessage.arg(1),
         "Stage plugin: 1 fixture whose location is out of range was skipped."},
        {QVStagePluginImEx::OutOfRangeMessage.arg(2),
         "Stage plugin: 2 fixtures whose location is out of range were skipped."},
        {QVStagePluginImEx::ChangedNothingMessage.arg(1),
         "Stage plugin: 1 fixture changed nothing: it has no Location, and no instrument of the plot has its "
         "HVX_UUID."},
        {QVStagePluginImEx::ChangedNothingMessage.arg(2),
         "Stage plugin: 2 fixtures changed nothing: they have no Location, and no instrument of the plot has "
         "their HVX_UUID."},
        {QVStagePluginImEx::NotesNotKeptMessage.arg(1),
         "Stage plugin: 1 fixture name was not kept as a note: the instrument types have no note field."},
        {QVStagePluginImEx::NotesNotKeptMessage.arg(2),
         "Stage plugin: 2 fixture names were not kept as notes: the instrument types have no note field."},
        {QVXMLReadLayout::UnwritableChildrenMessage.arg(1, tag),
         "1 element of the device profile <device> left out: a name in it is not an XML name"},
        {QVXMLReadLayout::UnwritableChildrenMessage.arg(2, tag),
         "2 elements of the device profile <device> left out: their names are not XML names"},
        {QVFlyImporter::NotesNotKeptMessage.arg(0),
         "Fly data: 0 notes were not imported: the plot's positions have no note field."},
        {QVDXF2DocumentImporter::completionMessage(1, 0), "1 entity imported."},
        {QVDXF2DocumentImporter::completionMessage(2, 0), "2 entities imported."},
        {QVDXF2DocumentImporter::completionMessage(0, 0), "0 entities imported."},
        {QVDXF2DocumentImporter::completionMessage(1, 1),
         "0 of 1 entity imported.\n(see messages for details)"},
        {QVDXF2DocumentImporter::completionMessage(2, 1),
         "1 of 2 entities imported.\n(see messages for details)"},
        {QVDXF2DocumentImporter::tooSmallMessage(1), "1 entity smaller than the minimum size was left out"},
        {QVDXF2DocumentImporter::tooSmallMessage(2),
         "2 entities smaller than the minimum size were left out"},
        {QVDXF2DocumentImporter::notReadMessage(1, 1),
         "1 entity was not read: a drawing is read up to 1 record."},
        {QVDXF2DocumentImporter::notReadMessage(2, 2),
         "2 entities were not read: a drawing is read up to 2 records."},
        {QVDXF2DocumentImporter::blockEntityCapMessage(1),
         "Blocks gave more than 1 entity--the blocks after that were not imported"},
        {QVDXF2DocumentImporter::blockEntityCapMessage(2),
         "Blocks gave more than 2 entities--the blocks after that were not imported"},
        {QVDXFImporter::HoldsEntitiesMessage.arg(1, QStringLiteral("a.dxf")), "“a.dxf” holds 1 entity."},
        {QVDXFImporter::HoldsEntitiesMessage.arg(2, QStringLiteral("a.dxf")), "“a.dxf” holds 2 entities."},
        {QVDXFImporter::MoreLeftOutMessage.arg(1, 5),
         "1 more was left out: a drawing is read up to 5 records."},
        {QVDXFImporter::MoreLeftOutMessage.arg(2, 5),
         "2 more were left out: a drawing is read up to 5 records."},
        {QVDXFImporter::SkippedPairsMessage.arg(1), "DXF: 1 pair outside any section or record was skipped."},
        {QVDXFImporter::SkippedPairsMessage.arg(2),
         "DXF: 2 pairs outside any section or record were skipped."},
        {QVDisplayConfigImEx::OutOfRangeMessage.arg(1),
         "Display configuration: 1 item whose coordinates are out of range was skipped."},
        {QVDisplayConfigImEx::OutOfRangeMessage.arg(2),
         "Display configuration: 2 items whose coordinates are out of range were skipped."},
        {QVDisplayConfigImEx::SkippedGraphicsMessage.arg(1),
         "Display configuration: 1 graphic without a known kind or its text was skipped."},
        {QVDisplayConfigImEx::SkippedGraphicsMessage.arg(2),
         "Display configuration: 2 graphics without a known kind or their text were skipped."},
    };
    // A mismatch does not stop the loop, so one run lists all the wrong sentences, each printed
    // beside the expected one.
    for (const Case &c : cases)
        EXPECT_EQ(c.told, c.text);
}

} // namespace
