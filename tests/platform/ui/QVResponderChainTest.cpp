// A menu item's action goes to the first responder that takes it, validation enables only items
// someone takes and that responder allows, and a chosen item whose responder refuses it now
// does nothing. Menus are built from their description with submenus and separators.

#include "platform/ui/QVResponderChain.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace
{

// A responder scripted by two lists, which records what it performs in order, repeats included. A
// refusal is matched against the item's object name, not its title, so it takes effect only on
// items whose object name is their action.
class FakeResponder : public QVResponder
{
public:
    FakeResponder(QStringList actions, QStringList refused = {})
        : takes(std::move(actions)), refuses(std::move(refused))
    {
    }
    QStringList takes;
    QStringList refuses;
    QStringList performed;

    bool respondsToAction(const QString &action) const override { return takes.contains(action); }
    void performAction(const QString &action, QAction *) override { performed.append(action); }
    bool validateMenuItem(QAction *item) const override { return !refuses.contains(item->objectName()); }
};

TEST(QVResponderChainTest, TheFirstResponderThatTakesAnActionPerformsIt)
{
    // Both canvas and document take "copy:", so the order of the list below decides who gets it.
    FakeResponder canvas({"copy:", "zoomIn:"});
    FakeResponder document({"copy:", "saveDocument:"}, {"saveDocument:"});
    FakeResponder application({"newDocument:"});
    QVResponderChain chain([&] { return QList<QVResponder *>{&canvas, &document, &application}; });

    QVMenuDescription description{
        "File",
        {QVMenuItemDescription::item("New", "newDocument:"), QVMenuItemDescription::separator(),
         QVMenuItemDescription::item("Save", "saveDocument:"), QVMenuItemDescription::item("Copy", "copy:"),
         {"Export",
          "export",
          {},
          0,
          false,
          {QVMenuItemDescription::item("Nobody", "nobody:"), QVMenuItemDescription::item("Zoom", "zoomIn:")}}}};
    QMenu *menu = chain.buildMenu(description, nullptr);
    // New, the separator, Save, Copy and Export: the two items inside Export belong to its submenu
    // and are not counted.
    ASSERT_EQ(menu->actions().size(), 5);
    EXPECT_TRUE(menu->actions().at(1)->isSeparator());
    // Emitted by hand, this runs the validation without a menu on screen. It is sent to the top
    // menu alone, yet the items inside Export are expected to be validated as well.
    Q_EMIT menu->aboutToShow();

    // Save is off because the document takes it but refuses it, Nobody because no responder takes
    // it. Zoom is on through the canvas, though it sits in the submenu.
    const struct {
        const char *action;
        bool enabled;
    } cases[] = {{"newDocument:", true},
                 {"saveDocument:", false},
                 {"copy:", true},
                 {"nobody:", false},
                 {"zoomIn:", true}};
    for (const auto &c : cases) {
        QAction *item = QVResponderChain::findAction(menu, c.action);
        ASSERT_NE(item, nullptr) << c.action;
        EXPECT_EQ(item->isEnabled(), c.enabled) << c.action;
    }

    QVResponderChain::findAction(menu, "copy:")->trigger();
    QVResponderChain::findAction(menu, "newDocument:")->trigger();
    EXPECT_EQ(canvas.performed, QStringList{"copy:"});
    EXPECT_TRUE(document.performed.isEmpty());
    EXPECT_EQ(application.performed, QStringList{"newDocument:"});

    // A shortcut reaches an item whose state changed since the menu opened: refused, nothing runs.
    document.refuses.clear();
    // A disabled QAction ignores trigger, so the item is first enabled by a validation without
    // refusals. The refusal set afterwards is then met by the chain itself, not by QAction.
    Q_EMIT menu->aboutToShow();
    document.refuses = QStringList{"saveDocument:"};
    QVResponderChain::findAction(menu, "saveDocument:")->trigger();
    EXPECT_TRUE(document.performed.isEmpty());
    EXPECT_FALSE(chain.sendAction("nobody:"));
    // The target is whoever takes the action. The document is still found although it refuses the
    // item at this moment.
    EXPECT_EQ(chain.targetForAction("saveDocument:"), &document);
    delete menu;
}

TEST(QVResponderChainTest, TheChainIsAskedAfreshEachTime)
{
    FakeResponder first({"zoomIn:"});
    FakeResponder second({"zoomIn:"});
    // Captured by reference below, so assigning a new list changes what the chain is given the
    // next time it asks.
    QList<QVResponder *> responders{&first};
    QVResponderChain chain([&] { return responders; });
    EXPECT_TRUE(chain.sendAction("zoomIn:"));
    // A null entry must be passed over, not end the search. The first responder is gone from the
    // list, so its count stays at one.
    responders = {nullptr, &second};
    EXPECT_TRUE(chain.sendAction("zoomIn:"));
    EXPECT_EQ(first.performed.size(), 1);
    EXPECT_EQ(second.performed.size(), 1);
}

} // namespace
