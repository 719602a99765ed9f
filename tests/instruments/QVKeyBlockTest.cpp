// Guards the key block with real instruments: it needs exactly one selected light (else the
// alert, and the plot stays as it was); it lists the types in use in columns of
// "key_block_rows" rows at rowH = largest shorter symbol side + 8, each symbol lying with its
// longer side across, GOBO types filled black and marks turned with wide symbols; the example
// frame stands left of wide rows or beyond tall ones; the example's labels name the fields in
// words, at the selected light's places only when that light is unturned; its texts always scale
// with it; and the document's command places it and rebuilds it in place as one undo step.
#include "InstrumentFixture.h"

#include "database/QVInfoPropertyField.h"
#include "document/QVDocumentSelection.h"
#include "foundation/ZQGraphicUtilities.h"
#include "libraries/QVSymbol.h"
#include "platform/Dialogs.h"
#include "platform/Geometry.h"
#include "platform/ScriptedDialogs.h"
#include "shapes/QVPathShape.h"
#include "text/QVKeyBlock.h"
#include "text/QVTextfield.h"

#include <algorithm>

namespace
{

// A rectangle of the size about the symbol's origin.
QVSymbolPtr rectangleSymbol(double width, double height)
{
    auto symbol = std::make_shared<QVSymbol>();
    symbol->setPoints({QVSymbolPoint::symbolPointWithX(-width / 2, -height / 2, QVSymbolPoint::MoveTo),
                       QVSymbolPoint::symbolPointWithX(width / 2, -height / 2, QVSymbolPoint::LineTo),
                       QVSymbolPoint::symbolPointWithX(width / 2, height / 2, QVSymbolPoint::LineTo),
                       QVSymbolPoint::symbolPointWithX(-width / 2, height / 2, QVSymbolPoint::LineTo)});
    return symbol;
}

class QVKeyBlockTest : public InstrumentFixture
{
protected:
    ScriptedDialogs dialogs;

    void SetUp() override
    {
        InstrumentFixture::SetUp();
        Dialogs::setShared(&dialogs);
        UserDefaults::standard().setBool(false, QStringLiteral("scale_fonts_when_resizing"));
        // The fixture's types draw as 30 × 10, 10 × 30 and 20 × 14.
        sized("S26", 30, 10);
        sized("Z", 10, 30);
        sized("MOVER", 20, 14);
        key->entryWithKeyID(QStringLiteral("Z"))->setObject(QStringLiteral("B"), QStringLiteral("d_mk"));
    }
    void TearDown() override
    {
        Dialogs::setShared(nullptr);
        InstrumentFixture::TearDown();
    }
    void sized(const char *id, double width, double height)
    {
        key->entryWithKeyID(QString::fromLatin1(id))
            ->setSymbolID(QStringLiteral("test-") + QLatin1String(id), rectangleSymbol(width, height));
    }
    QVDocumentSelection &selection() { return *document->selectionManager(); }
    // One light of each type, the first one selected; the example is of the 20 × 14 type.
    std::shared_ptr<QVLight> lightsOf(std::initializer_list<const char *> ids)
    {
        std::shared_ptr<QVLight> first;
        double x = 100;
        for (const char *id : ids) {
            auto light = newLight(id);
            // Moved, so that its labels go with it.
            light->offsetLocationByX(x += 100, 300);
            if (!first)
                first = light;
        }
        key->selectEntryWithKeyID(QStringLiteral("MOVER"));
        selection().selectObject(first);
        settle();
        return first;
    }
    std::shared_ptr<QVKeyBlock> build() { return QVKeyBlock::keyBlockWithQVDocument(*document); }

    static QRectF rowsFrame(const QVKeyBlock &block) { return block.objects().at(1)->bounds(); }
    static QRectF exampleFrame(const QVKeyBlock &block) { return block.objects().at(0)->bounds(); }
    static QVTextfield *textShowing(const QVKeyBlock &block, const QString &text)
    {
        for (const auto &member : block.objects())
            if (auto *field = dynamic_cast<QVTextfield *>(member.get()); field && field->text() == text)
                return field;
        return nullptr;
    }
    // The member before the text: the type's symbol.
    static QVShape *symbolBefore(const QVKeyBlock &block, const QVShape *name)
    {
        const auto &members = block.objects();
        const auto at = std::find_if(members.begin(), members.end(), [&](auto &m) { return m.get() == name; });
        return at == members.begin() || at == members.end() ? nullptr : std::prev(at)->get();
    }
    // Rows from the rows frame's far edge, in row heights.
    static double rowOf(const QVKeyBlock &block, const QVShape &shape, double rowH)
    {
        return (midY(shape.bounds()) - minY(rowsFrame(block))) / rowH;
    }
};

} // namespace

TEST_F(QVKeyBlockTest, WithoutExactlyOneSelectedLightTheAlertShowsAndThePlotStays)
{
    auto light = lightsOf({"S26", "Z"});
    auto other = layer()->objects().at(1);
    auto rectangle = QVShape::rectangleForAlgorithm(QRectF(0, 0, 40, 40));
    layer()->addObject(rectangle);
    const struct {
        const char *name;
        QList<std::shared_ptr<QVShape>> selected;
    } cases[] = {{"nothing", {}}, {"two lights", {light, other}}, {"a rectangle", {rectangle}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        selection().setSelection(c.selected);
        settle();
        const qsizetype objects = layer()->objects().size(), alerts = dialogs.alerts().size();
        document->createKeyBlock();
        ASSERT_EQ(dialogs.alerts().size(), alerts + 1);
        const Alert &alert = dialogs.alerts().last();
        EXPECT_EQ(alert.messageText, QStringLiteral("Please select a single light"));
        EXPECT_EQ(alert.informativeText, QStringLiteral("The selected light is used to determine which info "
                                                        "fields will be labeled in the example in the key block."));
        EXPECT_EQ(alert.buttons, QStringList{QStringLiteral("OK")});
        EXPECT_EQ(layer()->objects().size(), objects);
        EXPECT_EQ(selection().selection(), c.selected);
        RunLoop::runUntilIdle();
        EXPECT_FALSE(undo()->canUndo());
    }

}

TEST_F(QVKeyBlockTest, RowsFillColumnsFromTheTopAtOneRowHeight)
{
    lightsOf({"S26", "Z", "MOVER"});
    // Shorter sides 10, 10 and 14: rows 22 high; every symbol lies 30 (or 20) across and 10 (or
    // 14) high, the tall one turned a quarter.
    const double rowH = 22;
    struct Case {
        qint64 rows;
        double first, last, framed;
    };
    for (const Case &c : {Case{0, 2.5, 0.5, 3}, Case{5, 4.5, 2.5, 5}, Case{-3, 2.5, 0.5, 3}}) {
        SCOPED_TRACE(c.rows);
        UserDefaults::standard().setInteger(c.rows, QVKeyBlock::RowsPreference);
        selection().selectObject(layer()->objects().at(0));
        auto block = build();
        ASSERT_TRUE(block);
        const QVShape *names[] = {textShowing(*block, "S26"), textShowing(*block, "Z"), textShowing(*block, "MOVER")};
        for (const QVShape *name : names)
            ASSERT_TRUE(name);
        EXPECT_NEAR(rowOf(*block, *names[0], rowH), c.first, 1e-6);
        EXPECT_NEAR(rowOf(*block, *names[1], rowH), c.first - 1, 1e-6);
        EXPECT_NEAR(rowOf(*block, *names[2], rowH), c.last, 1e-6);
        // The rows frame is as high as its rows, or as the example where that is higher.
        EXPECT_NEAR(rowsFrame(*block).height(), std::max(c.framed * rowH, exampleFrame(*block).height()), 1e-6);
        // One column: symbols centred 8 + 15 from the frame, names 6 beyond the column's half.
        for (const QVShape *name : names) {
            EXPECT_NEAR(minX(name->bounds()) - minX(rowsFrame(*block)), 8 + 30 + 6, 1e-6);
            const QRectF symbol = symbolBefore(*block, name)->bounds();
            EXPECT_NEAR(midX(symbol) - minX(rowsFrame(*block)), 8 + 15, 1e-6);
            EXPECT_NEAR(midY(symbol), midY(name->bounds()), 1e-6);
        }
        EXPECT_NEAR(symbolBefore(*block, names[0])->bounds().width(), 30, 1e-3);
        EXPECT_NEAR(symbolBefore(*block, names[0])->bounds().height(), 10, 1e-3);
        EXPECT_NEAR(symbolBefore(*block, names[1])->bounds().width(), 30, 1e-3);
        EXPECT_NEAR(symbolBefore(*block, names[1])->bounds().height(), 10, 1e-3);
    }
}

TEST_F(QVKeyBlockTest, FiveTypesInRowsOfTwoMakeThreeColumnsEachAsWideAsItsSymbols)
{
    addType("ers", "GOBO", {});
    addType("ers", "SMALL", {});
    sized("GOBO", 24, 12);
    sized("SMALL", 12, 8);
    lightsOf({"S26", "Z", "MOVER", "GOBO", "SMALL"});
    UserDefaults::standard().setInteger(2, QVKeyBlock::RowsPreference);
    auto block = build();
    ASSERT_TRUE(block);
    const double rowH = 22;
    QList<QVTextfield *> names;
    for (const char *id : {"S26", "Z", "MOVER", "GOBO", "SMALL"}) {
        names.append(textShowing(*block, QString::fromLatin1(id)));
        ASSERT_TRUE(names.last()) << id;
    }
    const double rows[] = {1.5, 0.5, 1.5, 0.5, 1.5};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(rowOf(*block, *names[i], rowH), rows[i], 1e-6) << i;
    // Each next column's symbol area starts where the widest name of the one before ends; its
    // symbols are centred in it, as wide as its widest symbol (24, then 12).
    const auto columnEnd = [&](int a, int b) {
        return std::max(maxX(names[a]->bounds()), maxX(names[b]->bounds()));
    };
    EXPECT_NEAR(midX(symbolBefore(*block, names[2])->bounds()), columnEnd(0, 1) + 12, 1e-6);
    EXPECT_NEAR(midX(symbolBefore(*block, names[3])->bounds()), columnEnd(0, 1) + 12, 1e-6);
    EXPECT_NEAR(midX(symbolBefore(*block, names[4])->bounds()), columnEnd(2, 3) + 6, 1e-6);
    // The last column is as wide as its only symbol's longer side.
    EXPECT_NEAR(minX(names[4]->bounds()) - minX(symbolBefore(*block, names[4])->bounds()), 12 + 6, 1e-6);
    // The gobo type's symbol is filled black, the others are not.
    const QVShape *gobo = symbolBefore(*block, names[3]);
    EXPECT_TRUE(gobo->drawFill());
    EXPECT_EQ(gobo->fillColor(), Color::blackColor());
    EXPECT_NE(symbolBefore(*block, names[0])->fillColor(), Color::blackColor());
}

TEST_F(QVKeyBlockTest, MarksTurnWithWideSymbolsAndMoveByTheMarkDistance)
{
    lightsOf({"S26", "Z"});
    auto block = build();
    ASSERT_TRUE(block);
    const auto field = document->databaseManager()->fieldForLightInfoKey(QStringLiteral("mk"));
    const double distance = field ? field->distanceFloatValue() : 0;
    QVTextfield *wide = textShowing(*block, "A");
    QVTextfield *narrow = textShowing(*block, "B");
    ASSERT_TRUE(wide && narrow);
    const QRectF wideSymbol = symbolBefore(*block, textShowing(*block, "S26"))->bounds();
    const QRectF narrowSymbol = symbolBefore(*block, textShowing(*block, "Z"))->bounds();
    EXPECT_EQ(wide->rotation(), 90);
    EXPECT_EQ(narrow->rotation(), 0);
    EXPECT_NEAR(midX(wide->bounds()), midX(wideSymbol) + distance, 1e-6);
    EXPECT_NEAR(midY(wide->bounds()), midY(wideSymbol), 1e-6);
    EXPECT_NEAR(midX(narrow->bounds()), midX(narrowSymbol), 1e-6);
    EXPECT_NEAR(midY(narrow->bounds()), midY(narrowSymbol) + distance, 1e-6);
}

TEST_F(QVKeyBlockTest, TheExampleStandsLeftOfWideRowsAndBeyondTallOnes)
{
    lightsOf({"S26", "Z", "MOVER"});
    for (qint64 rows : {0, 12}) {
        SCOPED_TRACE(rows);
        UserDefaults::standard().setInteger(rows, QVKeyBlock::RowsPreference);
        selection().selectObject(layer()->objects().at(0));
        auto block = build();
        ASSERT_TRUE(block);
        const QRectF example = exampleFrame(*block), list = rowsFrame(*block);
        QVTextfield *title = textShowing(*block, "Key");
        ASSERT_TRUE(title);
        EXPECT_EQ(title->font()->pointSizeF(), 18);
        EXPECT_TRUE(containsRect(example, title->bounds()));
        if (rows == 0) {
            EXPECT_NEAR(maxX(example), minX(list), 1e-6);
            EXPECT_NEAR(example.height(), list.height(), 1e-6);
            EXPECT_NEAR(minY(example), minY(list), 1e-6);
        } else {
            EXPECT_NEAR(minY(example), maxY(list), 1e-6);
            EXPECT_NEAR(example.width(), list.width(), 1e-6);
            EXPECT_NEAR(minX(example), minX(list), 1e-6);
        }
    }
}

TEST_F(QVKeyBlockTest, TheExampleNamesTheFieldsWhereAnUnturnedLightHasThem)
{
    const QString chan = QStringLiteral("chan");
    const QString human = document->databaseManager()->humanKeyForLightInfoKey(chan);
    ASSERT_FALSE(human.isEmpty());
    for (double rotation : {0.0, 45.0}) {
        SCOPED_TRACE(rotation);
        auto light = lightsOf({"MOVER"});
        light->setInfo(QStringLiteral("12"), chan);
        light->fields()->addFieldForKey(chan);
        auto label = light->fields()->fieldForKey(chan);
        ASSERT_TRUE(label);
        // Moved from its default place.
        auto &shown = dynamic_cast<QVTextfield &>(*label);
        const QPointF defaultOffset = shown.referencePoint() - centerOfRect(light->bounds());
        label->offsetLocationByX(25, 17);
        light->setRotation(rotation);
        settle();
        const QPointF placedOffset = shown.referencePoint() - centerOfRect(light->bounds());

        auto block = QVKeyBlock::keyBlockWithQVDocument(*document);
        ASSERT_TRUE(block);
        QVTextfield *example = textShowing(*block, human);
        ASSERT_TRUE(example);
        QVTextfield *title = textShowing(*block, "Key");
        const auto &members = block->objects();
        const auto at = std::find_if(members.begin(), members.end(), [&](auto &m) { return m.get() == title; });
        ASSERT_NE(at + 1, members.end());
        const QVShape &symbol = **(at + 1);
        EXPECT_TRUE(dynamic_cast<const QVPathShape *>(&symbol));
        // Texts differ in width: compare the points they are aligned on.
        const QPointF offset = example->referencePoint() - centerOfRect(symbol.bounds());
        const QPointF expected = rotation == 0 ? placedOffset : defaultOffset;
        EXPECT_NEAR(offset.x(), expected.x(), 0.5);
        EXPECT_NEAR(offset.y(), expected.y(), 0.5);
        layer()->removeObject(light);
        settle();
    }
}

TEST_F(QVKeyBlockTest, ScalingTheBlockScalesItsTexts)
{
    lightsOf({"S26", "Z"});
    auto block = build();
    ASSERT_TRUE(block);
    const QRectF old = block->bounds();
    block->scaleBoundsFromEnclosingRect(old, QRectF(minX(old), minY(old), old.width() * 2, old.height() * 2));
    EXPECT_NEAR(textShowing(*block, "S26")->font()->pointSizeF(), 18, 1e-6);
    EXPECT_NEAR(textShowing(*block, "Key")->font()->pointSizeF(), 36, 1e-6);
}

TEST_F(QVKeyBlockTest, TheCommandPlacesTheBlockAndRebuildsItInPlaceAsOneStep)
{
    auto light = lightsOf({"S26"});
    document->createKeyBlock();
    RunLoop::runUntilIdle();
    auto *block = dynamic_cast<QVKeyBlock *>(layer()->objects().last().get());
    ASSERT_TRUE(block);
    EXPECT_FALSE(selection().objectIsSelected(light.get()));
    EXPECT_TRUE(textShowing(*block, "S26"));
    EXPECT_FALSE(textShowing(*block, "Z"));
    const QPointF centre = centerOfRect(block->bounds());
    block->offsetLocationByX(-150, 80);
    settle();
    const qsizetype count = layer()->objects().size();

    // Another type in use, and the command again: the block is rebuilt where it stands.
    auto second = newLight("Z");
    second->setLocation(QPointF(500, 500));
    selection().selectObject(light);
    settle();
    document->createKeyBlock();
    RunLoop::runUntilIdle();
    ASSERT_EQ(layer()->objects().size(), count + 1);
    auto *rebuilt = dynamic_cast<QVKeyBlock *>(layer()->objects().at(count - 1).get());
    ASSERT_TRUE(rebuilt);
    EXPECT_NE(rebuilt, block);
    EXPECT_TRUE(textShowing(*rebuilt, "Z"));
    EXPECT_NEAR(midX(rebuilt->bounds()), centre.x() - 150, 1);
    EXPECT_NEAR(midY(rebuilt->bounds()), centre.y() + 80, 1);

    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(layer()->objects().at(count - 1).get(), block);
}
