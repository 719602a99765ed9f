// The layer pop-up lists the layers bottom first and always shows one item as chosen; choosing
// a layer by its title makes the lowest layer of that name current, shown.

#include "LayerFakes.h"

#include "document/QVLayerPopUp.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace
{
QStringList titles(const QVLayerPopUp &popUp)
{
    QStringList list;
    for (const QVLayerPopUp::Item &item : popUp.items)
        list.append(item.title);
    return list;
}
} // namespace

TEST(QVLayerPopUpTest, ListsLayersBottomFirstWithTheCurrentChosen)
{
    UserDefaults::standard().setBool(true, QStringLiteral("natural_layer_order"));
    LayerFixture f({"A", "B", "C"});
    f.manager->setIndexOfCurrentLayer(1);
    const QVLayerPopUp popUp = QVLayerPopUp::setupLayerPopUp(*f.manager);
    EXPECT_EQ(titles(popUp), QStringList({"A", "B", "C"}));
    EXPECT_EQ(popUp.selectedIndex, 1);
    UserDefaults::standard().removeObjectForKey(QStringLiteral("natural_layer_order"));
}

TEST(QVLayerPopUpTest, NoCurrentLayerEndsWithThatItemChosen)
{
    LayerFixture f({"A", "B"});
    for (qint64 current : {qint64(-1), qint64(5)}) {
        f.manager->setIndexOfCurrentLayer(current);
        const QVLayerPopUp popUp = QVLayerPopUp::setupLayerPopUp(*f.manager);
        EXPECT_EQ(titles(popUp), QStringList({"A", "B", "No Current Layer"}));
        EXPECT_EQ(popUp.selectedIndex, 2);
        EXPECT_FALSE(popUp.items.last().selectsLayer);
        EXPECT_FALSE(QVLayerPopUp::selectLayer(*f.manager, popUp.items.last()));
    }
}

TEST(QVLayerPopUpTest, ChoosingAHiddenLayerShowsItAndMakesItCurrent)
{
    LayerFixture f({"A", "B", "A"});
    f.manager->setIndexOfCurrentLayer(1);
    f.layer(0).setShow(false);
    const QVLayerPopUp popUp = QVLayerPopUp::setupLayerPopUp(*f.manager);
    // Items carry only titles: the second "A" chooses the lowest "A".
    EXPECT_TRUE(QVLayerPopUp::selectLayer(*f.manager, popUp.items.at(2)));
    EXPECT_EQ(f.manager->indexOfCurrentLayer(), 0);
    EXPECT_TRUE(f.layer(0).show());
    EXPECT_FALSE(QVLayerPopUp::selectLayer(*f.manager, popUp.items.at(0))) << "already current";
    EXPECT_FALSE(QVLayerPopUp::selectLayer(*f.manager, {"missing", true}));
}
