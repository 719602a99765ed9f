// The Qt dialogs must hand back what the user did: the button clicked, the check box and pop-up,
// the text typed, the item chosen, and cancel as cancel. Return presses the alert's default
// button and Escape its Cancel button; every dialog has a title, plain buttons and a message
// column wide enough that a one-line message stays on one line.
#include "platform/ui/QtDialogs.h"

#include "common/DialogDriving.h"
#include "common/Screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace
{

// Compares the whole text, so a mnemonic's ampersand would make a title differ. Gives null if no
// button has the title, which callers that go on to click must rule out.
QPushButton *buttonTitled(QDialog *dialog, const QString &title)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->text() == title)
            return button;
    return nullptr;
}

// Sent straight to the widget with the dialog's focus, so the window need not be active. A key
// that widget doesn't accept travels up through its parents to the dialog, where QDialog handles
// Return and Escape.
void pressKey(QDialog *dialog, Qt::Key key)
{
    QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

// What every dialog shares: a title and buttons without icons.
void expectConventions(QDialog *dialog)
{
    EXPECT_FALSE(dialog->windowTitle().isEmpty());
    for (const QPushButton *button : dialog->findChildren<QPushButton *>())
        EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
}

// Serves both as the alert's message and as the text by which the test finds the message's label
// again.
const QString OneLine = QStringLiteral("An entry for Source Four 26° exists in the current key.");

} // namespace

TEST(QtDialogsTest, AlertReportsButtonCheckBoxAndPopUp)
{
    QtDialogs dialogs;
    Alert alert;
    alert.messageText = OneLine;
    alert.informativeText = QStringLiteral("Do you want to replace its properties?");
    // The answer is an index into this list: NO is 0 and YES is 1. No default is named here, and
    // NO is expected to be it.
    alert.buttons = {QStringLiteral("NO"), QStringLiteral("YES")};
    alert.checkBoxTitle = QStringLiteral("Apply to all");
    alert.popUpItems = {QStringLiteral("Key"), QStringLiteral("Colours")};
    // Set up before the alert runs, because runAlert returns only after the dialog has been
    // answered.
    whenShown([](QDialog *dialog) {
        expectConventions(dialog);
        QPushButton *no = buttonTitled(dialog, QStringLiteral("NO"));
        ASSERT_TRUE(no);
        EXPECT_TRUE(no->isDefault());
        auto *popUp = dialog->findChild<QComboBox *>();
        auto *box = dialog->findChild<QDialogButtonBox *>();
        ASSERT_TRUE(popUp && box);
        // The pop-up belongs to the text above the buttons, not below them.
        EXPECT_LT(popUp->geometry().bottom(), box->geometry().top());
        for (const QLabel *label : dialog->findChildren<QLabel *>()) {
            if (label->text() == OneLine) {
                // A label of two lines would be at least twice the line spacing high: with a
                // spacing of 16, a height of 20 passes and 32 fails.
                EXPECT_LT(label->height(), 2 * QFontMetrics(label->font()).lineSpacing());
            }
        }
        saveScreenshot(*dialog, QStringLiteral("QtDialogs-alert"));
        dialog->findChild<QCheckBox *>()->setChecked(true);
        popUp->setCurrentIndex(1);
        // Clicked last, since it ends the dialog: the check box and pop-up must have their new
        // state by then.
        buttonTitled(dialog, QStringLiteral("YES"))->click();
    });
    const AlertResponse response = dialogs.runAlert(alert);
    EXPECT_EQ(response.button, 1);
    EXPECT_TRUE(response.checkBoxChecked);
    EXPECT_EQ(response.popUpIndex, 1);
}

TEST(QtDialogsTest, ReturnPressesTheDefaultAndEscapeTheCancelButton)
{
    // In the first row the default is Cancel itself, so Return answers 1. In the third the default
    // is OK, and Escape must still find Cancel at 1 and not answer 0. The last row has no buttons
    // of its own, and the alert must still close and answer 0.
    const struct {
        QStringList buttons;
        int defaultButton;
        Qt::Key key;
        int answer;
    } cases[] = {
        {{"OK", "Cancel", "Save"}, 1, Qt::Key_Return, 1},
        {{"OK", "Cancel", "Save"}, 0, Qt::Key_Enter, 0},
        {{"OK", "Cancel", "Save"}, 0, Qt::Key_Escape, 1},
        {{"Yes", "No"}, 1, Qt::Key_Return, 1},
        {{}, 0, Qt::Key_Escape, 0},
    };
    QtDialogs dialogs;
    for (const auto &c : cases) {
        Alert alert;
        alert.messageText = QStringLiteral("Delete this page of notes?");
        alert.buttons = c.buttons;
        alert.defaultButton = c.defaultButton;
        whenShown([key = c.key](QDialog *dialog) { pressKey(dialog, key); });
        EXPECT_EQ(dialogs.runAlert(alert).button, c.answer) << c.buttons.join(',').toStdString() << c.key;
    }
    Alert none;
    none.buttons = {QStringLiteral("A"), QStringLiteral("B")};
    // Past the end of two buttons, the index is brought back to the last one, 1.
    none.defaultButton = 7;
    EXPECT_EQ(none.defaultButtonIndex(), 1);
}

TEST(QtDialogsTest, TextEntryAndChooserAnswerOrCancel)
{
    QtDialogs dialogs;
    whenShown([](QDialog *dialog) {
        expectConventions(dialog);
        auto *field = dialog->findChild<QLineEdit *>();
        // The field opens with the third value of the request and has the focus, so typing can
        // start at once.
        EXPECT_EQ(field->text(), QStringLiteral("Boom 1"));
        EXPECT_EQ(dialog->focusWidget(), field);
        saveScreenshot(*dialog, QStringLiteral("QtDialogs-text-entry"));
        field->setText(QStringLiteral("Boom 2"));
        dialog->accept();
    });
    EXPECT_EQ(dialogs.runTextEntry({QStringLiteral("Name of Component:"),
                                    QStringLiteral("Component is saved in user library."),
                                    QStringLiteral("Boom 1")}),
              std::optional<QString>(QStringLiteral("Boom 2")));

    // Cancel must give no value at all, so that it can be told from an accepted empty text.
    whenShown([](QDialog *dialog) { dialog->reject(); });
    EXPECT_FALSE(dialogs.runTextEntry({}).has_value());

    whenShown([](QDialog *dialog) {
        expectConventions(dialog);
        saveScreenshot(*dialog, QStringLiteral("QtDialogs-item-chooser"));
        // Moves off the item preselected by the request, 0, so the answer 2 can only come from the
        // pop-up.
        dialog->findChild<QComboBox *>()->setCurrentIndex(2);
        dialog->accept();
    });
    EXPECT_EQ(dialogs.runItemChooser({QStringLiteral("Choose the colour for the selected instruments:"),
                                      {"R02 Bastard Amber", "R80 Primary Blue", "L201 Full C.T. Blue"},
                                      0}),
              2);

    whenShown([](QDialog *dialog) { dialog->reject(); });
    // -1 stands for cancel, because 0 would mean that the preselected item was accepted.
    EXPECT_EQ(dialogs.runItemChooser({QString(), {"R02"}, 0}), -1);

    // A separator keeps its place in the numbering of the items.
    whenShown([](QWidget *w) {
        auto *popUp = w->findChild<QComboBox *>();
        // The {1} in the request makes the entry at index 1 the separator. QComboBox counts a
        // separator as an item, so "R0" stays at 2 and the answer needs no correction.
        EXPECT_EQ(popUp->count(), 3);
        EXPECT_EQ(popUp->itemText(2), QStringLiteral("R0"));
        popUp->setCurrentIndex(2);
        qobject_cast<QDialog *>(w)->accept();
    });
    EXPECT_EQ(dialogs.runItemChooser({QString(), {"R02 Pale", "", "R0"}, 0, {1}}), 2);
}

TEST(QtDialogsTest, PanelsHaveTitlesAndReadableFilters)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Checks a file panel's title and its one filter, then cancels it.
    const auto checkPanel = [](const QString &filter, const QString &picture) {
        // Captures by value: the handler runs when the panel shows, after checkPanel has returned
        // and its parameters are gone.
        return [filter, picture](QDialog *dialog) {
            auto *panel = qobject_cast<QFileDialog *>(dialog);
            ASSERT_TRUE(panel);
            EXPECT_FALSE(panel->windowTitle().isEmpty());
            // All the allowed types stand together in one filter, not one filter for each.
            EXPECT_EQ(panel->nameFilters(), QStringList{filter});
            saveScreenshot(*panel, picture);
            panel->reject();
        };
    };
    QtDialogs dialogs;
    OpenPanelRequest open;
    open.directory = dir.path();
    open.allowedFileTypes = {QStringLiteral("qvplot"), QStringLiteral("qvx")};
    // Two types share the general name "Supported Files", while the single type of the save panel
    // below gives its own name, "RTF Files".
    whenShown(checkPanel(QStringLiteral("Supported Files (*.qvplot *.qvx)"),
                         QStringLiteral("QtDialogs-open-panel")));
    EXPECT_TRUE(dialogs.runOpenPanel(open).isEmpty());

    SavePanelRequest save;
    save.directory = dir.path();
    save.allowedFileTypes = {QStringLiteral("rtf")};
    whenShown(checkPanel(QStringLiteral("RTF Files (*.rtf)"), QStringLiteral("QtDialogs-save-panel")));
    EXPECT_FALSE(dialogs.runSavePanel(save).has_value());
}

TEST(QtDialogsTest, SavePanelAddsTheChosenFormatsExtension)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QtDialogs dialogs;
    SavePanelRequest request;
    request.directory = dir.path();
    // Typed without an extension: format 1 must supply "qvcolors", giving "export.qvcolors".
    request.nameFieldValue = QStringLiteral("export");
    request.formats = {{QStringLiteral("Key"), {QStringLiteral("qvkey")}},
                       {QStringLiteral("Colours"), {QStringLiteral("qvcolors")}}};
    request.formatIndex = 1;
    whenShown([](QDialog *dialog) {
        auto *panel = qobject_cast<QFileDialog *>(dialog);
        ASSERT_NE(panel, nullptr);
        // QFileDialog's own accept is protected, but QDialog's is public. The call is virtual, so
        // the panel's version still runs.
        static_cast<QDialog *>(panel)->accept();
    });
    const auto result = dialogs.runSavePanel(request);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->formatIndex, 1);
    EXPECT_EQ(QFileInfo(result->path).fileName(), QStringLiteral("export.qvcolors"));
}

TEST(QtDialogsTest, TheChosenFormatWinsOverTheTypedExtension)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The first extension of a format is the one added to a name; the others are accepted as they
    // are, so "x.qvx" stays unchanged under "XML plot".
    const QList<SaveFormat> formats = {
        {QStringLiteral("XML plot"), {QStringLiteral("qvxplot"), QStringLiteral("qvx")}},
        {QStringLiteral("Plot"), {QStringLiteral("qvplot")}}};
    // An extension of the other format is replaced: "x.qvxplot" saved as format 1 becomes
    // "x.qvplot". One of the chosen format stays as typed, capitals included: "x.QVPLOT". Anything
    // else after a dot is part of the name, so "Act 1.2" becomes "Act 1.2.qvplot" and "notes.txt"
    // becomes "notes.txt.qvxplot".
    struct Case {
        const char *typed;
        int format;
        const char *saved;
    } cases[] = {
        {"x.qvxplot", 1, "x.qvplot"},          {"x.qvx", 1, "x.qvplot"},     {"x.qvplot", 0, "x.qvxplot"},
        {"x.QVPLOT", 1, "x.QVPLOT"},           {"x.qvx", 0, "x.qvx"},        {"Act 1.2", 1, "Act 1.2.qvplot"},
        {"notes.txt", 0, "notes.txt.qvxplot"}, {"plain", 1, "plain.qvplot"},
    };
    QtDialogs dialogs;
    for (const Case &c : cases) {
        SavePanelRequest request;
        request.directory = dir.path();
        request.nameFieldValue = QString::fromLatin1(c.typed);
        request.formats = formats;
        request.formatIndex = c.format;
        whenShown([](QDialog *dialog) { dialog->accept(); });
        const auto result = dialogs.runSavePanel(request);
        ASSERT_TRUE(result.has_value()) << c.typed;
        EXPECT_EQ(result->formatIndex, c.format) << c.typed;
        EXPECT_EQ(QFileInfo(result->path).fileName(), QString::fromLatin1(c.saved)) << c.typed;
        // Changing the extension must leave the file in the folder that was chosen.
        EXPECT_EQ(QFileInfo(result->path).absolutePath(), QFileInfo(dir.path()).absoluteFilePath())
            << c.typed;
    }
}

// A typed name takes the chosen format's extension before anything is asked, and then one
// question comes, in one style, about the file that will be written: in a folder holding
// q.qvxplot and q.qvplot, the binary format and "q.qvxplot" typed ask about q.qvplot alone. No
// means the panel stays open for another name.
TEST(QtDialogsTest, SavePanelAsksOneQuestionAboutTheFileItWrites)
{
    const QList<SaveFormat> formats = {
        {QStringLiteral("XML plot"), {QStringLiteral("qvxplot"), QStringLiteral("qvx")}},
        {QStringLiteral("Plot"), {QStringLiteral("qvplot")}}};
    // The name typed is q.qvxplot and the file written is q.qvplot. The second row must therefore
    // raise no question, and the third must raise one although the name typed doesn't exist.
    const struct Case {
        const char *what;
        bool typedExists;
        bool writtenExists;
        const char *answer; // to the question, if one comes
    } cases[] = {
        {"neither exists", false, false, "Replace"},
        {"only the name typed exists", true, false, "Replace"},
        {"only the file written exists", false, true, "Replace"},
        {"both exist", true, true, "Replace"},
        {"both exist, not replaced", true, true, "Cancel"},
    };
    QtDialogs dialogs;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so no file from an earlier row can raise a question.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (const auto &[exists, name] :
             {std::pair{c.typedExists, "q.qvxplot"}, std::pair{c.writtenExists, "q.qvplot"}}) {
            // Opening for writing is enough to create the file, empty; it is closed when the QFile
            // goes out of scope.
            QFile file(dir.filePath(QLatin1String(name)));
            if (exists) {
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            }
        }
        SavePanelRequest request;
        request.directory = dir.path();
        request.formats = formats;
        request.formatIndex = 1;
        // Only a suggestion, which the handler replaces with q.qvxplot before pressing Return.
        request.nameFieldValue = QStringLiteral("Untitled.qvplot");
        QStringList questions;
        bool stayedOpen = false;
        QPointer<QFileDialog> panel;
        // Every question that comes, while the panel shows and after, is read and answered.
        QTimer answering;
        // A question runs its own event loop while the key press is still being handled, so the
        // code after the key press can't answer it. The timer goes on firing inside that loop.
        QObject::connect(&answering, &QTimer::timeout, [&] {
            auto *question = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // The file panel is a modal dialog too, and it must not be taken for a question and
            // closed.
            if (!question || qobject_cast<QFileDialog *>(question))
                return;
            QStringList texts;
            for (const QLabel *label : question->findChildren<QLabel *>())
                if (!label->text().isEmpty())
                    texts << label->text();
            // Noted once for each question met: the answer below closes it, so the next tick
            // doesn't count it again.
            questions << texts.join(u' ');
            const QString answer = QLatin1String(c.answer);
            for (QPushButton *button : question->findChildren<QPushButton *>()) {
                // The ampersand of a mnemonic is dropped first. Replace or Yes serves as agreement
                // and Cancel or No as refusal, so the test doesn't depend on which pair the
                // question uses.
                const QString title = button->text().remove(u'&');
                if (title == answer || title == (answer == QLatin1String("Replace") ? "Yes" : "No")) {
                    button->click();
                    return;
                }
            }
            // With no button of a known title, closing the question still ends its event loop, so
            // the test fails on its checks and doesn't hang.
            question->reject();
        });
        answering.start(10);
        // Capturing by reference is sound here: the handler runs during runSavePanel below, while
        // these locals are alive.
        whenShown([&](QDialog *dialog) {
            panel = qobject_cast<QFileDialog *>(dialog);
            ASSERT_NE(panel, nullptr);
            // This is the object name in Qt's own file dialog; a native panel of the platform
            // would have no such child.
            auto *name = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            // As a user types: the panel active, the name field with the focus.
            panel->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
            name->setFocus(Qt::OtherFocusReason);
            EXPECT_TRUE(name->hasFocus());
            name->setText(QStringLiteral("q.qvxplot"));
            QTest::keyClick(name, Qt::Key_Return);
            // Still visible after Return, the panel has turned the name down. It is then cancelled
            // here, or runSavePanel would never return.
            if (panel->isVisible()) {
                stayedOpen = true;
                panel->reject();
            }
        });
        const std::optional<SavePanelResult> result = dialogs.runSavePanel(request);
        // Only the file written decides whether a question comes. Whether the typed name exists
        // changes nothing, and the question must not mention it.
        if (c.writtenExists) {
            ASSERT_EQ(questions.size(), 1) << questions.join(u'|').toStdString();
            EXPECT_TRUE(questions.first().contains(QLatin1String("q.qvplot")))
                << questions.first().toStdString();
            EXPECT_FALSE(questions.first().contains(QLatin1String("q.qvxplot")))
                << questions.first().toStdString();
        } else {
            EXPECT_TRUE(questions.isEmpty()) << questions.join(u'|').toStdString();
        }
        const bool replaced = QLatin1String(c.answer) == QLatin1String("Replace");
        // In the rows without a question the answer is "Replace" as well, so they too expect the
        // panel to close and give a result.
        EXPECT_EQ(stayedOpen, !replaced);
        ASSERT_EQ(result.has_value(), replaced);
        if (result) {
            EXPECT_EQ(QFileInfo(result->path).fileName(), QStringLiteral("q.qvplot"));
            EXPECT_EQ(QFileInfo(result->path).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        }
    }
}

TEST(QtDialogsTest, PageLayoutAndPrintPanelsAnswerAcceptAndCancel)
{
    QtDialogs dialogs;
    // Landscape with margins of 18 points, a quarter of an inch: the values are compared again
    // after the panel has been accepted unchanged.
    const QPageLayout letter(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(18, 18, 18, 18),
                             QPageLayout::Point);
    QPageLayout layout = letter;
    whenShown([](QDialog *dialog) {
        EXPECT_FALSE(dialog->windowTitle().isEmpty());
        saveScreenshot(*dialog, QStringLiteral("page_setup_panel"));
        dialog->reject();
    });
    EXPECT_FALSE(dialogs.runPageLayout(layout));
    EXPECT_TRUE(layout.isEquivalentTo(letter)) << "a cancelled panel leaves the layout";

    whenShown([](QDialog *dialog) { dialog->accept(); });
    // The layout is both what the panel starts from and where an accepted answer is written, so
    // accepting without a change must give the same page back.
    EXPECT_TRUE(dialogs.runPageLayout(layout));
    EXPECT_EQ(layout.pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
    // In points, whatever unit the panel showed: margins set on it in points mean points.
    EXPECT_EQ(layout.units(), QPageLayout::Point);
    EXPECT_EQ(layout.margins(), QMarginsF(18, 18, 18, 18));
    // Were the layout left in millimetres, 36 would mean about 102 points and the next check would
    // fail.
    layout.setMargins(QMarginsF(36, 36, 36, 36));
    EXPECT_EQ(layout.margins(QPageLayout::Point), QMarginsF(36, 36, 36, 36));

    bool drawn = false;
    // Drawing leaves its mark in the flag, so the test can tell that a cancelled panel never
    // called for the page.
    PrintRequest request{QStringLiteral("Plot"), letter,
                         [&drawn](QPagedPaintDevice &) { return drawn = true; }};
    whenShown([](QDialog *dialog) {
        EXPECT_FALSE(dialog->windowTitle().isEmpty());
        saveScreenshot(*dialog, QStringLiteral("print_panel"));
        dialog->reject();
    });
    // The result has a value of its own for cancel, so it is checked apart from the flag: nothing
    // drawn would not by itself prove a cancel.
    EXPECT_EQ(dialogs.runPrintPanel(request), PrintResult::Cancelled);
    EXPECT_FALSE(drawn);
}
