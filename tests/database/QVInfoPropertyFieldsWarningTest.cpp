// Hiding an optional user field (any "user" field but "user1") through the table destroys the
// values entered for it later, so the user is warned first and may cancel; no other edit warns.
#include "database/QVInfoPropertyFields.h"
#include "platform/ScriptedDialogs.h"

#include <gtest/gtest.h>

TEST(QVInfoPropertyFieldsTest, HidingAnOptionalUserFieldWarnsFirst)
{
    struct Case {
        QString key, column;
        QVariant value;
        std::optional<int> answer; // the button chosen when the warning comes
        qint64 category;
    } cases[] = {
        {"user3", "category", 0, 0, 0},
        {"user3", "category", 0, 1, 2},
        {"user12", "category", QString("0"), 1, 2},
        {"user3", "category", 1, std::nullopt, 1},
        {"user1", "category", 0, std::nullopt, 0},
        {"chan", "category", 0, std::nullopt, 0},
        {"user3", "humanKey", 0, std::nullopt, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.key + " " + c.column + " " + c.value.toString()).toStdString());
        ScriptedDialogs dialogs;
        Dialogs::setShared(&dialogs);
        if (c.answer)
            dialogs.answerAlert(*c.answer);
        QVInfoPropertyFields list;
        auto field = std::make_shared<QVInfoPropertyField>(c.key, "Name", 2);
        list.setFields({field});
        const bool applied = list.tableViewSetObjectValue(c.value, c.column, 0);
        Dialogs::setShared(nullptr);

        EXPECT_EQ(applied, c.answer.value_or(0) == 0);
        EXPECT_EQ(field->categoryIntValue(), c.category);
        ASSERT_EQ(dialogs.alerts().size(), c.answer ? 1 : 0);
        EXPECT_TRUE(dialogs.problems().isEmpty());
        if (c.answer) {
            const Alert &alert = dialogs.alerts().first();
            EXPECT_EQ(alert.messageText, "Data loss warning!");
            EXPECT_EQ(alert.informativeText,
                      "Values entered for an optional info field are removed when the field is hidden.");
            EXPECT_EQ(alert.buttons, (QStringList{"OK", "Cancel"}));
        }
    }
}
