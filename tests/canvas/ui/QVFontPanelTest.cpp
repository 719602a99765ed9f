// Guards the shared font panel: showing it shows the font manager's selected font and changes
// nothing; a change the user makes becomes the manager's conversion — only the size keeps each
// object's family, only the family keeps each object's size, anything else is the whole font —
// and reaches the installed handler once; while open it follows the selection.
#include "canvas/ui/QVFontPanel.h"

#include "FontDialogChoice.h"

#include "document/QVDocumentSelection.h"
#include "platform/FontManager.h"
#include "platform/NotificationCenter.h"

#include <QFontDialog>
#include <QFontInfo>
#include <QListView>

#include <gtest/gtest.h>

namespace
{

QFont font(const char *family, double size, bool bold = false)
{
    QFont made{QString::fromLatin1(family)};
    made.setPointSizeF(size);
    made.setBold(bold);
    return made;
}

// The dialog lists only installed families.
bool hasDejaVuFamilies()
{
    return QFontInfo(font("DejaVu Serif", 12)).family() == QLatin1String("DejaVu Serif") &&
           QFontInfo(font("DejaVu Sans Mono", 12)).family() == QLatin1String("DejaVu Sans Mono");
}

class QVFontPanelTest : public ::testing::Test
{
protected:
    int changes = 0;

    void SetUp() override
    {
        if (!hasDejaVuFamilies())
            GTEST_SKIP() << "the DejaVu fonts are not installed (fonts-dejavu-core)";
        QVFontPanel::setChangeHandler([this] { ++changes; });
        FontManager::sharedFontManager().setSelectedFont(font("DejaVu Sans", 12), false);
    }
};

TEST_F(QVFontPanelTest, ShowingShowsTheSelectedFontAndChangesNothing)
{
    QVFontPanel &panel = QVFontPanel::sharedFontPanel();
    panel.orderFront();
    ASSERT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.dialog()->currentFont().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_DOUBLE_EQ(panel.dialog()->currentFont().pointSizeF(), 12);
    EXPECT_FALSE(panel.dialog()->isModal());
    EXPECT_EQ(changes, 0);
}

TEST_F(QVFontPanelTest, AChangeBecomesTheConversionOfEachObjectsFont)
{
    struct Case {
        QStringList chosen;
        QFont object;
        QFont expected;
        int changes;
    };
    const Case cases[] = {
        {{"18"}, font("DejaVu Serif", 9), font("DejaVu Serif", 18), 1},
        {{"DejaVu Serif"}, font("DejaVu Sans Mono", 9, true), font("DejaVu Serif", 9, true), 1},
        // The second choice is measured from the first.
        {{"DejaVu Serif", "18"}, font("DejaVu Sans Mono", 9), font("DejaVu Sans Mono", 18), 2},
        {{"Bold"}, font("DejaVu Serif", 9), font("DejaVu Sans", 12, true), 1},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.chosen.join(QLatin1Char('+')).toStdString());
        FontManager::sharedFontManager().setSelectedFont(font("DejaVu Sans", 12), false);
        QVFontPanel &panel = QVFontPanel::sharedFontPanel();
        panel.orderFront();
        changes = 0;
        for (const QString &entry : test.chosen)
            ASSERT_TRUE(chooseInFontDialog(*panel.dialog(), entry)) << entry.toStdString();
        EXPECT_EQ(changes, test.changes);
        const QFont converted = FontManager::sharedFontManager().convertFont(test.object);
        EXPECT_EQ(converted.family(), test.expected.family());
        EXPECT_DOUBLE_EQ(converted.pointSizeF(), test.expected.pointSizeF());
        EXPECT_EQ(converted.bold(), test.expected.bold());
    }
}

TEST_F(QVFontPanelTest, WhileOpenItFollowsTheSelectionWithoutSendingAChange)
{
    QVFontPanel &panel = QVFontPanel::sharedFontPanel();
    panel.orderFront();
    FontManager::sharedFontManager().setSelectedFont(font("DejaVu Serif", 24), false);
    NotificationCenter::defaultCenter().post(QVDocumentSelection::SelectionChangeNotification);
    EXPECT_EQ(panel.dialog()->currentFont().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_DOUBLE_EQ(panel.dialog()->currentFont().pointSizeF(), 24);
    EXPECT_EQ(changes, 0);
    // A size change now keeps each object's family, measured from what the panel shows.
    ASSERT_TRUE(chooseInFontDialog(*panel.dialog(), QStringLiteral("36")));
    EXPECT_EQ(FontManager::sharedFontManager().convertFont(font("DejaVu Sans", 9)).family(),
              QStringLiteral("DejaVu Sans"));
}

} // namespace
