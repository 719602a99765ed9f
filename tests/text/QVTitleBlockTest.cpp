// Guards the title block: eleven members in a fixed order and class; the boxes and the rule
// reach past the widest line; the show title's place in a flipped plot; a rebuild in place on
// every change of the document information (and on paste) with the centre kept, and with
// "title_keyblock_update_keeps_size" the bounds too; texts that always scale with the block;
// the date of the last rebuild.
#include "document/QVDocument.h"
#include "document/QVDocumentInfo.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "platform/Geometry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "shapes/QVGroup.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVShapeFactory.h"
#include "text/QVDocumentInfoTextField.h"
#include "text/QVTextShapeClasses.h"
#include "text/QVTitleBlock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Each test gets a document of its own, but the locale and the clock are static settings of
// QVTitleBlock that outlive a test. SetUp therefore puts both back every time; the rebuild test,
// for one, moves the clock on to April.
class QVTitleBlockTest : public ::testing::Test
{
protected:
    QVDocument doc;

    void SetUp() override
    {
        registerTextShapeClasses();
        QVTitleBlock::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // With the US English locale above, this fixed moment makes the date line read 3/14/26 on
        // whatever day and machine the tests run.
        QVTitleBlock::setClock([] { return QDateTime(QDate(2026, 3, 14), QTime(20, 0)); });
        info(QStringLiteral("Hamlet"), QStringLiteral("Globe"));
    }
    // Writes straight into the document's info, as preparation before a block is made. The rebuild
    // test goes through setUndoableDocumentInfo instead, because that is the change blocks must
    // react to. A null target means the fixture's own document.
    void info(const QString &show, const QString &venue, QVDocument *target = nullptr)
    {
        QVDocument &d = target ? *target : doc;
        d.documentInfo()->setShow(show);
        d.documentInfo()->setVenue(venue);
        d.documentInfo()->setDesigner(QStringLiteral("Jean Rosenthal"));
    }
    std::shared_ptr<QVTitleBlock> placed(QVDocument *target = nullptr)
    {
        QVDocument &d = target ? *target : doc;
        auto block = QVTitleBlock::titleBlockWithQVDocument(d);
        d.currentLayer()->addObject(block);

        // Work queued by adding the block is finished here, so it can't mix with the bounds a test
        // measures or the changes it makes next.
        RunLoop::runUntilIdle();
        return block;
    }
    // A rebuild puts new objects into the block, so fetch the member again after every change
    // instead of holding on to this reference.
    static QVShape &member(const QVTitleBlock &block, int index) { return *block.objects().at(index); }
    // The cast also accepts the document info fields, which derive from QVTextfield. For a box or
    // the rule it throws std::bad_cast, which fails the test.
    static QVTextfield &text(const QVTitleBlock &block, int index)
    {
        return dynamic_cast<QVTextfield &>(member(block, index));
    }
    static double fontSize(const QVTitleBlock &block, int index)
    {
        return text(block, index).font()->pointSizeF();
    }
    // Positions in objects(), from 0 for MainBox to 10 for Light. The order is part of what is
    // tested: loops run from Show (2) to Date (7) and count on text fields alone lying between
    // them.
    enum Member { MainBox, Rule, Show, VenueLabel, Venue, DesignerLabel, Designer, Date, SideBox, Plot, Light };
};

} // namespace

TEST_F(QVTitleBlockTest, HoldsElevenMembersInOrderShowingTheDocument)
{
    auto block = placed();
    ASSERT_EQ(block->objects().size(), 11u);
    // Class names are compared exactly, since a cast could not tell a plain text field from a
    // document info field. Show, venue and designer are info fields; the labels, the date and the
    // two side texts are plain.
    const char *classes[] = {"QVShape", "QVLineShape", "QVDocumentInfoTextField", "QVTextfield",
                             "QVDocumentInfoTextField", "QVTextfield", "QVDocumentInfoTextField",
                             "QVTextfield", "QVShape", "QVTextfield", "QVTextfield"};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(member(*block, i).className(), QLatin1String(classes[i])) << i;
    const QString texts[] = {"Hamlet", "Venue:", "Globe", "Designer:", "Jean Rosenthal", "3/14/26"};
    // Show is 2, so the title is compared with texts[0] and the date, at 7, with texts[5].
    for (int i = Show; i <= Date; ++i)
        EXPECT_EQ(text(*block, i).text(), texts[i - Show]) << i;
    EXPECT_EQ(text(*block, Plot).text(), QStringLiteral("Plot"));
    EXPECT_EQ(text(*block, Light).text(), QStringLiteral("Light"));
    for (int i : {Show, Plot, Light})
        EXPECT_EQ(fontSize(*block, i), 24) << i;
    EXPECT_EQ(fontSize(*block, Venue), 12);
    for (int i = Show; i <= Date; ++i)
        EXPECT_FALSE(text(*block, i).drawFill()) << i;
    EXPECT_EQ(text(*block, Venue).alignment(), QVTextfield::AlignLeft);
    EXPECT_EQ(text(*block, Show).alignment(), QVTextfield::AlignCenter);
    // Centred on the plan (group bounds are whole points).
    const QPointF centre = centerOfRect(block->bounds()), page = centerOfRect(doc.documentBounds());
    EXPECT_NEAR(centre.x(), page.x(), 1);
    EXPECT_NEAR(centre.y(), page.y(), 1);
}

TEST_F(QVTitleBlockTest, AWideVenueWidensTheBoxesAndTheRuleInBothDirections)
{
    // The short title and the long venue pull apart what is checked below: the venue alone sets
    // the box's width, and "Ham" placed near the left edge can't be mistaken for "Ham" in the
    // middle.
    info(QStringLiteral("Ham"), QStringLiteral("The Royal Exchange Theatre, Manchester"));
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped);
        // Set before the block is made, so that each pass looks at a block laid out for that
        // direction.
        doc.world()->setFlip(flipped);
        auto block = placed();
        const QRectF box = member(*block, MainBox).bounds();
        const QRectF venue = member(*block, Venue).bounds();
        // The box ends 20 points past the right edge of the venue. The rule stops at that same
        // edge and the side box begins there, so all three must move together when a line gets
        // wider.
        EXPECT_NEAR(maxX(box), maxX(venue) + 20, 1e-6);
        const auto &rule = dynamic_cast<QVLineShape &>(member(*block, Rule));
        EXPECT_NEAR(maxX(rule.bounds()), maxX(box), 1e-6);
        EXPECT_NEAR(minX(member(*block, SideBox).bounds()), maxX(box), 1e-6);
        const double show = midY(member(*block, Show).bounds()), date = midY(member(*block, Date).bounds());
        const double venueY = midY(venue), ruleY = midY(rule.bounds());
        // Read from the top: show, rule, venue, designer, date.
        if (flipped) {
            // In a flipped plot y grows downwards, so what reads higher has the smaller y; in the
            // other branch every comparison turns round.
            EXPECT_LT(show, ruleY);
            EXPECT_LT(ruleY, venueY);
            EXPECT_LT(venueY, date);
            EXPECT_NEAR(minX(member(*block, Show).bounds()) - minX(box), 10, 1e-6);
            EXPECT_LT(midY(member(*block, Light).bounds()), midY(member(*block, Plot).bounds()));
        } else {
            EXPECT_GT(show, ruleY);
            EXPECT_GT(ruleY, venueY);
            EXPECT_GT(venueY, date);
            EXPECT_NEAR(midX(member(*block, Show).bounds()), midX(box), 1e-6);
            EXPECT_GT(midY(member(*block, Light).bounds()), midY(member(*block, Plot).bounds()));
        }
    }
}

TEST_F(QVTitleBlockTest, EveryBlockRebuildsOnAChangeKeepingItsCentreOrWithThePreferenceItsBounds)
{
    for (bool keepSize : {false, true}) {
        SCOPED_TRACE(keepSize);
        UserDefaults::standard().setBool(keepSize, QStringLiteral("title_keyblock_update_keeps_size"));
        QVDocument fresh;
        info(QStringLiteral("Hamlet"), QStringLiteral("Globe"), &fresh);
        auto first = placed(&fresh), second = placed(&fresh);
        // Moved away from the first block, so the two have different centres and each must be seen
        // to keep its own.
        second->offsetLocationByX(-200, 150);
        const QRectF firstBefore = first->bounds(), secondBefore = second->bounds();
        // Kept for its address only. The change below takes this member out of the block, so
        // nothing may be read through the pointer afterwards.
        const QVShape *oldVenue = first->objects().at(Venue).get();

        // Moved on before the change: 4/1/26 in the block then proves that the date is taken anew
        // at the rebuild and not carried over.
        QVTitleBlock::setClock([] { return QDateTime(QDate(2026, 4, 1), QTime(9, 0)); });
        // The edit is made on a copy, so the document's present info stays as it was until the new
        // one is set, and undo has the old values to return to.
        auto changed = fresh.documentInfo()->copy();
        changed->setVenue(QStringLiteral("The Royal Exchange Theatre, Manchester"));
        fresh.setUndoableDocumentInfo(std::shared_ptr<QVDocumentInfo>(changed.release()));

        for (const auto &[block, before] : {std::pair{first, firstBefore}, std::pair{second, secondBefore}}) {
            EXPECT_NE(block->objects().at(Venue).get(), oldVenue);
            EXPECT_EQ(text(*block, Venue).text(), QStringLiteral("The Royal Exchange Theatre, Manchester"));
            EXPECT_EQ(text(*block, Date).text(), QStringLiteral("4/1/26"));
            const QRectF after = block->bounds();
            EXPECT_NEAR(midX(after), midX(before), 1);
            EXPECT_NEAR(midY(after), midY(before), 1);
            if (keepSize) {
                EXPECT_EQ(after, before);
                // The longer venue needs a wider block. Held to the old bounds, the whole layout
                // is scaled down, and the title drops below its usual 24 points.
                EXPECT_LT(fontSize(*block, Show), 24);
            } else {
                EXPECT_GT(after.width(), before.width());
                EXPECT_EQ(fontSize(*block, Show), 24);
            }
            // Members made by the rebuild must point back to the block they now belong to, just as
            // the first ones did.
            for (const auto &m : block->objects())
                EXPECT_EQ(m->container(), static_cast<QVShapeContainer *>(block.get()));
        }
        RunLoop::runUntilIdle();
        // A single undo takes back both the new info and the rebuild it caused, bounds included.
        ASSERT_TRUE(fresh.undoManager()->undo());
        EXPECT_EQ(text(*first, Venue).text(), QStringLiteral("Globe"));
        EXPECT_EQ(first->bounds(), firstBefore);
    }
}

TEST_F(QVTitleBlockTest, ResizingScalesItsTextsWhereAPlainGroupKeepsThem)
{
    // With font scaling switched off, a plain group made of the same members keeps its 24 point
    // title when doubled in size, while the block's title still goes to 48.
    UserDefaults::standard().setBool(false, QStringLiteral("scale_fonts_when_resizing"));
    auto block = placed();
    auto plain = QVGroup::groupWithArray(QVTitleBlock::titleBlockObjectsWithDocument(&doc), doc.currentLayer());
    for (QVGroup *group : {static_cast<QVGroup *>(block.get()), plain.get()}) {
        const QRectF old = group->bounds();
        group->scaleBoundsFromEnclosingRect(old, QRectF(minX(old), minY(old), old.width() * 2, old.height() * 2));
        // Group bounds are whole points grown by the members' strokes.
        EXPECT_NEAR(group->bounds().height(), old.height() * 2, 4);
    }
    EXPECT_NEAR(fontSize(*block, Show), 48, 1e-6);
    for (const auto &m : plain->objects())
        if (auto *field = dynamic_cast<QVDocumentInfoTextField *>(m.get()); field && field->field() == QVDocumentInfo::ShowField) {
            EXPECT_EQ(field->font()->pointSizeF(), 24);
        }
}

TEST_F(QVTitleBlockTest, ABlockPastedFromAnotherPlotIsLaidOutForThisOne)
{
    info(QStringLiteral("Hamlet"), QStringLiteral("Globe"));
    auto source = placed();
    const auto data = KeyedArchiver::archivedData(ArchivableRef(source));
    ASSERT_TRUE(data);

    QVDocument other;
    info(QStringLiteral("The Tempest"), QStringLiteral("The Royal Exchange Theatre, Manchester"), &other);
    auto pasted = std::dynamic_pointer_cast<QVTitleBlock>(
        KeyedUnarchiver::unarchivedObjectOfClass<QVShape>(*data, QVShapeFactory::archiveAllowList()));
    ASSERT_TRUE(pasted);
    ASSERT_EQ(pasted->objects().size(), 11u);
    // wasPasted is given no document, so the block has to sit in the other plot's layer before the
    // call. Until then it still holds the members laid out for Hamlet at the Globe.
    other.currentLayer()->addObject(pasted);
    other.undoManager()->setActionName(QStringLiteral("Paste"));
    pasted->wasPasted();
    // The rebuild is part of the paste and keeps its name.
    EXPECT_EQ(other.undoManager()->undoActionName(), QStringLiteral("Paste"));
    EXPECT_EQ(text(*pasted, Show).text(), QStringLiteral("The Tempest"));
    // The source box was sized for "Globe"; this holds only if the layout was made again for the
    // longer venue.
    EXPECT_NEAR(maxX(member(*pasted, MainBox).bounds()), maxX(member(*pasted, Venue).bounds()) + 20, 1e-6);
    EXPECT_NEAR(midX(pasted->bounds()), midX(source->bounds()), 1);
}

TEST_F(QVTitleBlockTest, BothFormsReadBackAsATitleBlockWithItsMembers)
{
    auto block = placed();
    const QString xml = block->xmlObject()->xmlString();
    const ZQXMLObjectPtr parsed = ZQXMLObject::rootWithString(xml);
    ASSERT_TRUE(parsed);
    const auto read = QVShape::shapeWithXMLObject(*parsed, doc.currentLayer());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->className(), QVTitleBlock::ClassName);
    // Writing the block that was read must give the same string, so nothing is lost or reordered
    // on the way through XML.
    EXPECT_EQ(read->xmlObject()->xmlString(), xml);

    const auto data = KeyedArchiver::archivedData(ArchivableRef(block));
    ASSERT_TRUE(data);
    const auto unarchived =
        KeyedUnarchiver::unarchivedObjectOfClass<QVShape>(*data, QVShapeFactory::archiveAllowList());
    ASSERT_TRUE(unarchived);
    EXPECT_EQ(unarchived->className(), QVTitleBlock::ClassName);
    // Put into the same layer as the original, so that both archives are made from a block in the
    // same surroundings before they are compared.
    doc.currentLayer()->addObject(unarchived);
    EXPECT_EQ(KeyedArchiver::archivedData(ArchivableRef(unarchived)), data);
}
