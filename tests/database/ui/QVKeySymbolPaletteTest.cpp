// A document's key feeds the instrument-type palette: the key's own "symbols_changed" and
// "symbol_shouldbe_selected" (sent with its document) refill and reselect the palette, one cell
// per instrument type, each with the type's label as its tooltip.
#include "../KeyTestSupport.h"
#include "NotificationRecorder.h"

#include "libraries/QVSymbolManager.h"
#include "libraries/QVSymbolPaletteViewDelegate.h"
#include "libraries/ui/QVSymbolPaletteView.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

namespace
{

// The inspector's answers, for one document and its key.
class PaletteOwner : public QVSymbolPaletteViewDelegate
{
public:
    // Questions about symbols go straight to the key, so the palette shows the key's current state
    // with nothing cached in between.
    PaletteOwner(const FakeDocument &document, const QVKey &key) : document(document), key(key) {}
    QList<BezierPath> symbolPathArrayAtPoint(QPointF origin, int width, QSizeF size, double scale,
                                             int space) const override
    {
        return key.symbolPathArrayAtPoint(origin, width, size, scale, space);
    }
    QString symbolToolTipStringForIndex(qint64 index) const override
    {
        return key.symbolToolTipStringForIndex(index);
    }
    qint64 indexOfSelectedSymbol() const override { return key.indexOfSelectedSymbol(); }
    qint64 symbolCount() const override { return key.symbolCount(); }
    bool canSelectSymbol() const override { return true; }
    // The identity is the document while the data comes from the key. This must be the same
    // address that the key has as its owner, because its notifications are sent with that object;
    // currentDocument() returns it too.
    const void *symbolPaletteDataProviderObject() const override { return &document; }
    const QVSymbolPaletteViewDataProvider *symbolPaletteDataProvider() const override { return &key; }
    void doSymbolPaletteDoubleClick() override {}
    const void *currentDocument() const override { return &document; }

    // Held by reference, so both must outlive the owner; the test declares them before it.
    const FakeDocument &document;
    const QVKey &key;
};

} // namespace

TEST(QVKeySymbolPaletteTest, KeyChangesReachThePalette)
{
    ensureSharedFieldDatabase();
    QVSymbolManager::initSharedQVSymbolManagerWithStandardFiles(Paths::resourcesFolder(), QString());
    FakeDocument document;
    auto key = std::make_shared<QVKey>();
    key->setOwner(&document);
    // These two types are added before the palette listens, so only the third one tests the
    // notifications. Position -1 appends.
    key->addEntry(makeEntry("ers", "a", "Source Four"), -1, nullptr);
    key->addEntry(makeEntry("ers", "b", "Fresnel"), -1, nullptr);

    PaletteOwner owner(document, *key);
    QVSymbolPaletteView palette;
    palette.setDelegate(&owner);
    palette.initNotifications();
    // Created after the first two types, so it records only picks that follow from the third.
    const NotificationRecorder picks(QVSymbolPaletteView::SelectedSymbolChangedNotification);

    key->addEntry(makeEntry("ers", "c", "PAR"), -1, nullptr);
    ASSERT_EQ(palette.paths().size(), 3);
    // The appended type becomes the key's selection: with three types its index is 2. The
    // palette's announcement is checked with "at least one", as the number of reselections is not
    // part of the rule.
    EXPECT_EQ(palette.selectedIndex(), 2);
    EXPECT_GE(picks.countFor(&palette), 1);
    ASSERT_EQ(palette.toolTips().size(), 3);
    EXPECT_EQ(palette.toolTips().at(1).second, key->entries().at(1)->labelText());
    EXPECT_FALSE(palette.toolTips().at(1).second.isEmpty());
}
