// Guards the words of the messages that tell a count of what an import or a device profile read
// passed over: they agree in number with the count ("1 note was", "2 notes were"), the plural
// kept for 0.
#include "dmx/QVXMLReadLayout.h"
#include "imex/QVFlyImporter.h"
#include "imex/QVStagePluginImEx.h"

#include <gtest/gtest.h>

namespace
{

TEST(ImportCountMessagesTest, CountsAgreeInNumber)
{
    struct Case {
        QString told;
        QString text;
    };
    const QString tag = QStringLiteral("device");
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
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.told, c.text);
}

} // namespace
