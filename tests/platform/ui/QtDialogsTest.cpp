// The Qt dialogs must hand back what the user did: the button clicked, the check box and pop-up,
// the text typed, the item chosen, and cancel as cancel.
#include "platform/ui/QtDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace
{

// Acts on the dialog once it is shown modal.
void whenShown(std::function<void(QWidget *)> act)
{
    QTimer::singleShot(0, [act] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

} // namespace

TEST(QtDialogsTest, AlertReportsButtonCheckBoxAndPopUp)
{
    QtDialogs dialogs;
    Alert alert;
    alert.messageText = QStringLiteral("An entry exists.");
    alert.buttons = {QStringLiteral("NO"), QStringLiteral("YES")};
    alert.checkBoxTitle = QStringLiteral("Apply to all");
    alert.popUpItems = {QStringLiteral("Key"), QStringLiteral("Colours")};
    whenShown([](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("NO"));
        box->checkBox()->setChecked(true);
        box->findChild<QComboBox *>()->setCurrentIndex(1);
        for (QAbstractButton *button : box->buttons())
            if (button->text() == QStringLiteral("YES"))
                button->click();
    });
    const AlertResponse response = dialogs.runAlert(alert);
    EXPECT_EQ(response.button, 1);
    EXPECT_TRUE(response.checkBoxChecked);
    EXPECT_EQ(response.popUpIndex, 1);
}

TEST(QtDialogsTest, TextEntryAndChooserAnswerOrCancel)
{
    QtDialogs dialogs;
    whenShown([](QWidget *w) {
        auto *field = w->findChild<QLineEdit *>();
        EXPECT_EQ(field->text(), QStringLiteral("Boom 1"));
        field->setText(QStringLiteral("Boom 2"));
        qobject_cast<QDialog *>(w)->accept();
    });
    EXPECT_EQ(dialogs.runTextEntry({QStringLiteral("Name:"), QString(), QStringLiteral("Boom 1")}),
              std::optional<QString>(QStringLiteral("Boom 2")));

    whenShown([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
    EXPECT_FALSE(dialogs.runTextEntry({}).has_value());

    whenShown([](QWidget *w) {
        w->findChild<QComboBox *>()->setCurrentIndex(2);
        qobject_cast<QDialog *>(w)->accept();
    });
    EXPECT_EQ(dialogs.runItemChooser({QStringLiteral("Choose Color:"), {"R02", "R80", "L201"}, 0}), 2);

    whenShown([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
    EXPECT_EQ(dialogs.runItemChooser({QString(), {"R02"}, 0}), -1);

    // A separator keeps its place in the numbering of the items.
    whenShown([](QWidget *w) {
        auto *popUp = w->findChild<QComboBox *>();
        EXPECT_EQ(popUp->count(), 3);
        EXPECT_EQ(popUp->itemText(2), QStringLiteral("R0"));
        popUp->setCurrentIndex(2);
        qobject_cast<QDialog *>(w)->accept();
    });
    EXPECT_EQ(dialogs.runItemChooser({QString(), {"R02 Pale", "", "R0"}, 0, {1}}), 2);
}

TEST(QtDialogsTest, SavePanelAddsTheChosenFormatsExtension)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QtDialogs dialogs;
    SavePanelRequest request;
    request.directory = dir.path();
    request.nameFieldValue = QStringLiteral("export");
    request.formats = {{QStringLiteral("Key"), {QStringLiteral("qvkey")}},
                       {QStringLiteral("Colours"), {QStringLiteral("qvcolors")}}};
    request.formatIndex = 1;
    whenShown([](QWidget *w) {
        auto *panel = qobject_cast<QFileDialog *>(w);
        ASSERT_NE(panel, nullptr);
        static_cast<QDialog *>(panel)->accept();
    });
    const auto result = dialogs.runSavePanel(request);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->formatIndex, 1);
    EXPECT_EQ(QFileInfo(result->path).fileName(), QStringLiteral("export.qvcolors"));
}
