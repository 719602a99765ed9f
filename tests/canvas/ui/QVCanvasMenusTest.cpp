// Guards the canvas menus' layer submenu: it lists the plot's layers bottom first with the
// current one checked, each item sending "selectLayer:" with its layer's title through the
// chain, and an empty list leaves one disabled item rather than an empty menu.
#include "canvas/ui/QVCanvasMenus.h"

#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace
{

// Takes "selectLayer:" and notes the titles it was sent.
class LayerResponder : public QVResponder
{
public:
    QStringList chosen;
    bool respondsToAction(const QString &action) const override { return action == QLatin1String("selectLayer:"); }
    // The layer's name the item carries, whatever its shown text.
    void performAction(const QString &, QAction *sender) override
    {
        chosen.append(sender ? sender->data().toString() : QString());
    }
};

TEST(QVCanvasMenusTest, TheLayerMenuListsTheLayersAndSendsTheChosenTitle)
{
    auto document = std::make_shared<QVDocument>();
    QVLayerManager &layers = *document->layerManager();
    layers.layerAtIndex(0)->setName(QStringLiteral("Plan"));
    auto upper = std::make_shared<QVLayer>();
    upper->setName(QStringLiteral("Lights & Booms"));
    layers.addLayer(upper);
    layers.setIndexOfCurrentLayer(1);

    LayerResponder responder;
    QVResponderChain chain([&responder] { return QList<QVResponder *>{&responder}; });
    QMenu menu;
    // Filled twice: the second filling replaces the first.
    QVCanvasMenus::fillLayerMenu(menu, &layers, chain);
    QVCanvasMenus::fillLayerMenu(menu, &layers, chain);
    const QList<QAction *> items = menu.actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0)->text(), QStringLiteral("Plan"));
    // Shown as typed: the ampersand is no mnemonic (the menu draws the text with mnemonics
    // taken out, as iconText gives it).
    EXPECT_EQ(items.at(1)->iconText(), QStringLiteral("Lights & Booms"));
    EXPECT_FALSE(items.at(0)->isChecked());
    EXPECT_TRUE(items.at(1)->isChecked());
    items.at(0)->trigger();
    items.at(1)->trigger();
    EXPECT_EQ(responder.chosen, (QStringList{QStringLiteral("Plan"), QStringLiteral("Lights & Booms")}));

    QVCanvasMenus::fillLayerMenu(menu, nullptr, chain);
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_FALSE(menu.actions().at(0)->isEnabled());
}

} // namespace
