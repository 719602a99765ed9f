// The document controller decides a plot's type from its name (files ignore case, addresses do
// not), opens plots from addresses, and runs the Open URL panel: OK with the default text opens
// nothing, OK with an empty field forgets the remembered address, one panel at a time; untitled
// plots are numbered among the open ones.
#include "FileDocumentFakes.h"
#include "LogCapture.h"

#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "foundation/ZQEnterURLPanel.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Plays the user of a document controller: tests open plots by address or through the Open URL
// panel, then check the open documents, the remembered address and the alerts. The fixture
// supplies a fake panel, a document factory and an alert handler that records its arguments. A
// panel test calls openURL(), which loads and fills the panel, and then enterURLPanelActionCode()
// with a button code and the text, as a click would. The remembered address lives in the shared
// user defaults, so it is cleared before and after each test.
class FakeURLPanel : public ZQEnterURLPanel
{
public:
    QString infieldText() const override { return field; }
    void setInfieldText(const QString &text) override { field = text; }
    // The message text is not kept, as no test looks at it.
    void setMessage(const QString &) override {}
    void setResetButtonVisible(bool visible) override { resetVisible = visible; }
    void showPanel() override { shown = true; }
    void closePanel() override { closed = true; }

    // Holds what the controller put in the field. The tests hand the entered text to
    // enterURLPanelActionCode() separately, so writing here does not by itself submit anything.
    QString field;
    bool resetVisible = false;
    bool shown = false;
    // Set by closePanel() and never cleared, so it can be read after the controller has dropped
    // the panel.
    bool closed = false;
};

class QVDocumentControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Dialogs::setShared(&dialogs);
        // The application's alert: what it is asked to show.
        QVDocumentController::setBasicErrorAlertHandler(
            [this](const std::optional<QVDocumentError> &error, const std::optional<QString> &message) {
                // Either half may be absent: an improper address gives a message without an error,
                // while a failed open gives both.
                basicAlerts.append({error, message});
            });
        // With nothing remembered, the first panel of a test offers the default address.
        UserDefaults::standard().removeObjectForKey(QVDocumentController::RecentURLDefault);
        // Opened plots become fakes whose single text can be compared; the numbering test replaces
        // this factory with one for real documents.
        controller.setDocumentFactory([] { return std::make_shared<FakeFileDocument>(); });
        // Does the loader's part in order: the boss fills in the panel before it is shown, and the
        // returned pointer hands ownership over.
        controller.setURLPanelLoader([this](ZQEnterURLPanelBoss *boss) {
            auto panel = std::make_shared<FakeURLPanel>();
            ++panelsLoaded;
            lastPanel = panel;
            boss->setupZQEnterURLPanel(panel.get());
            panel->showPanel();
            return panel;
        });
    }
    void TearDown() override
    {
        Dialogs::setShared(nullptr);
        UserDefaults::standard().removeObjectForKey(QVDocumentController::RecentURLDefault);
        // Runs whatever is still queued while the fixture's members exist, since they are
        // destroyed after this method returns.
        RunLoop::runUntilIdle();
    }

    ScriptedDialogs dialogs;
    QList<std::pair<std::optional<QVDocumentError>, std::optional<QString>>> basicAlerts;
    QVDocumentController controller;
    int panelsLoaded = 0;
    // Weak, so the fixture does not keep a closed panel alive. A test that reads a panel after
    // closing it must hold its own locked pointer.
    std::weak_ptr<FakeURLPanel> lastPanel;
};

TEST_F(QVDocumentControllerTest, TypeByExtensionForFilesAndAddresses)
{
    const QString binary = QVDocumentController::plotTypeName();
    const QString xml = QVDocumentController::xmlTypeName();
    ASSERT_NE(binary, xml);
    // An empty type means the name is refused. A bare "qvplot" without a dot has no extension and
    // is refused, and a query such as "?x=1" does not count as part of the name.
    struct Case {
        QUrl url;
        std::optional<QString> type;
    } cases[] = {
        {QUrl::fromLocalFile("/plots/x.QVPLOT"), binary},
        {QUrl::fromLocalFile("/plots/x.qvplot"), binary},
        {QUrl::fromLocalFile("/plots/x.QvX"), xml},
        {QUrl::fromLocalFile("/plots/x.QVXPLOT"), xml},
        {QUrl::fromLocalFile("/plots/x.qvkey"), std::nullopt},
        {QUrl::fromLocalFile("/plots/qvplot"), std::nullopt},
        {QUrl("http://host:8080/Stage/p.QVPLOT"), std::nullopt},
        {QUrl("http://host:8080/Stage/p.qvplot"), binary},
        {QUrl("http://host:8080/Stage/p.qvxplot"), xml},
        {QUrl("https://host/Stage/p.qvx"), xml},
        {QUrl("http://host/Stage/p.qvxplot?x=1"), xml},
        {QUrl("http://host/Stage/p.xml"), std::nullopt},
    };
    for (const Case &c : cases) {
        QVDocumentError error;
        EXPECT_EQ(controller.typeForContentsOfURL(c.url, &error), c.type) << qPrintable(c.url.toString());
        if (!c.type) {
            // Files and addresses that are refused report the same code and domain.
            EXPECT_EQ(error.code, -30773) << qPrintable(c.url.toString());
            EXPECT_EQ(error.domain, QStringLiteral("NSOSStatusErrorDomain"));
        }
    }
    // No place for the error is fine too.
    EXPECT_FALSE(controller.typeForContentsOfURL(QUrl::fromLocalFile("/a.txt"), nullptr));
    // An unknown type still yields a document class, so this call cannot be used to test whether a
    // type is supported.
    EXPECT_EQ(controller.documentClassForType(QStringLiteral("nonsense")), QStringLiteral("QVDocument"));
    EXPECT_EQ(controller.documentClassForType(binary), QStringLiteral("QVDocument"));
}

TEST_F(QVDocumentControllerTest, OpeningAFileKeepsItOpenOnceAndReportsFailures)
{
    QTemporaryDir dir;
    // Serves only to write a file to disk; it is never opened by the controller and does not count
    // among its documents.
    FakeFileDocument source;
    source.text = QStringLiteral("Act one");
    const QUrl url = QUrl::fromLocalFile(dir.filePath("show.qvxplot"));
    ASSERT_TRUE(source.writeToURL(url, QVDocumentController::xmlTypeName(), nullptr));

    QVDocumentController::DocumentPtr opened;
    // The completion has run by the time the call returns, because the result is read straight
    // afterwards without running the loop.
    controller.openDocumentWithContentsOfURL(url, false, [&](auto document, bool alreadyOpen, auto error) {
        EXPECT_FALSE(alreadyOpen);
        EXPECT_FALSE(error);
        opened = document;
    });
    ASSERT_TRUE(opened);
    // The cast holds because the fixture's factory makes nothing but this class.
    EXPECT_EQ(static_cast<FakeFileDocument *>(opened.get())->text, QStringLiteral("Act one"));
    EXPECT_EQ(opened->fileURL(), url);
    EXPECT_EQ(opened->fileType(), QVDocumentController::xmlTypeName());

    bool again = false;
    // The second open hands back the same object and says so through the flag, instead of reading
    // the file again into a new plot.
    controller.openDocumentWithContentsOfURL(url, false, [&](auto document, bool alreadyOpen, auto) {
        EXPECT_EQ(document, opened);
        again = alreadyOpen;
    });
    EXPECT_TRUE(again);
    EXPECT_EQ(controller.documents().size(), 1);

    std::optional<QVDocumentError> failure;
    controller.openDocumentWithContentsOfURL(QUrl::fromLocalFile(dir.filePath("missing.qvplot")), false,
                                             [&](auto document, bool, auto error) {
                                                 EXPECT_FALSE(document);
                                                 failure = error;
                                             });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, -30773);
    EXPECT_FALSE(failure->failureReason.isEmpty());
    // The failed open must not leave a half-made document in the list.
    EXPECT_EQ(controller.documents().size(), 1);
}

TEST_F(QVDocumentControllerTest, PanelShowsTheRememberedAddressElseTheDefault)
{
    controller.openURL();
    // This strong pointer keeps the panel alive past the cancel below, where its closed flag is
    // read.
    auto panel = lastPanel.lock();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->resetVisible);
    EXPECT_EQ(panel->field, controller.defaultURLPanelURLString());
    EXPECT_EQ(controller.defaultURLPanelURLString(),
              QStringLiteral("http://address:port/window_title/plot.qvplot"));

    // A second Open URL while it is open does nothing.
    controller.openURL();
    EXPECT_EQ(panelsLoaded, 1);

    // Reset puts the default back and leaves the panel open.
    panel->field = QStringLiteral("http://elsewhere/p.qvplot");
    controller.enterURLPanelActionCode(ZQEnterURLPanelBoss::ResetCode, QString());
    EXPECT_EQ(panel->field, controller.defaultURLPanelURLString());
    // Reset differs from OK and Cancel in that the controller keeps its panel.
    EXPECT_EQ(controller.urlPanel(), panel.get());

    controller.enterURLPanelActionCode(ZQEnterURLPanelBoss::CancelCode, QString());
    EXPECT_TRUE(panel->closed);
    // Dropping the panel is what allows the next openURL() to load another.
    EXPECT_EQ(controller.urlPanel(), nullptr);

    UserDefaults::standard().setObject(QStringLiteral("http://10.0.0.2:9000/Main/p.qvplot"),
                                       QVDocumentController::RecentURLDefault);
    controller.openURL();
    // The count goes from 1 to 2 only because the first panel was closed; an open one would have
    // blocked the load.
    EXPECT_EQ(panelsLoaded, 2);
    EXPECT_EQ(lastPanel.lock()->field, QStringLiteral("http://10.0.0.2:9000/Main/p.qvplot"));
}

TEST_F(QVDocumentControllerTest, OKWithDefaultOrEmptyTextOpensNothing)
{
    UserDefaults::standard().setObject(QStringLiteral("http://h/p.qvplot"),
                                       QVDocumentController::RecentURLDefault);
    controller.openURL();
    // The default is a pattern to fill in and not a real address, so accepting it unchanged only
    // closes the panel.
    controller.enterURLPanelActionCode(ZQEnterURLPanelBoss::OKCode, controller.defaultURLPanelURLString());
    EXPECT_EQ(controller.urlPanel(), nullptr);
    EXPECT_TRUE(controller.documents().isEmpty());
    // Unlike an empty field, the untouched default leaves the remembered address alone.
    EXPECT_TRUE(UserDefaults::standard().stringForKey(QVDocumentController::RecentURLDefault));

    controller.openURL();
    controller.enterURLPanelActionCode(ZQEnterURLPanelBoss::OKCode, QString());
    EXPECT_EQ(controller.urlPanel(), nullptr);
    // value_or() lets a removed key and a stored empty string both count as forgotten.
    EXPECT_EQ(
        UserDefaults::standard().stringForKey(QVDocumentController::RecentURLDefault).value_or(QString()),
        QString());
    EXPECT_TRUE(dialogs.alerts().isEmpty());

    // The next panel offers the default again.
    controller.openURL();
    EXPECT_EQ(lastPanel.lock()->field, controller.defaultURLPanelURLString());
}

TEST_F(QVDocumentControllerTest, ImproperAddressesAlertAndForgetTheRememberedOne)
{
    // Four ways to fail: no scheme at all, a scheme that is not accepted, a script, and an http
    // address without a host.
    const QString improper[] = {QStringLiteral("not an address"), QStringLiteral("ftp://host/p.qvplot"),
                                QStringLiteral("javascript:alert(1)"), QStringLiteral("http:///p.qvplot")};
    for (const QString &text : improper) {
        // Put back for each text, since the previous round has just cleared it and the check below
        // would otherwise prove nothing.
        UserDefaults::standard().setObject(QStringLiteral("http://h/p.qvplot"),
                                           QVDocumentController::RecentURLDefault);
        controller.openURL();
        controller.enterURLPanelActionCode(ZQEnterURLPanelBoss::OKCode, text);
        EXPECT_EQ(controller.urlPanel(), nullptr) << qPrintable(text);
        EXPECT_EQ(
            UserDefaults::standard().stringForKey(QVDocumentController::RecentURLDefault).value_or(QString()),
            QString())
            << qPrintable(text);
        ASSERT_FALSE(basicAlerts.isEmpty());
        // No error object is passed, as the text is turned down before any opening is tried.
        EXPECT_FALSE(basicAlerts.last().first);
        EXPECT_EQ(basicAlerts.last().second, QStringLiteral("Improper URL")) << qPrintable(text);
    }
    EXPECT_TRUE(controller.documents().isEmpty());
}

// Without the application's alert the error goes to the log, the sentence and the system's
// reason joined as one text.
TEST_F(QVDocumentControllerTest, WithoutTheAlertTheMessageAndItsReasonAreLoggedAsOneText)
{
    // Taking the handler away is what sends the message to the log.
    QVDocumentController::setBasicErrorAlertHandler(nullptr);
    // The joining depends on how the message ends. After "." or "?" the reason follows as a
    // sentence of its own: "no such file" becomes "No such file." with a capital and a full stop.
    // Without an end mark a colon joins them, the reason keeps its small letter, and its own full
    // stop is not doubled. When one half is missing, the other is logged as it stands.
    const struct {
        QString message;
        QString reason;
        QString logged;
    } cases[] = {
        {"The export could not be written to \u201ctarget.txt\u201d.", "Read-only file system",
         "The export could not be written to \u201ctarget.txt\u201d. Read-only file system."},
        {"The plot could not be read", "the file is too large.", "The plot could not be read: the file is too large."},
        {"Saved?", "no such file", "Saved? No such file."},
        {"Improper URL", QString(), "Improper URL"},
        {QString(), "Permission denied", "Permission denied"},
    };
    for (const auto &c : cases) {
        // A new capture for each case, so the list compared below holds that case's line alone.
        LogCapture log;
        // A null reason stands for no error at all. The error's numeric code is not part of the
        // expected text.
        QVDocumentController::showBasicErrorAlert(
            c.reason.isNull() ? std::nullopt : std::optional(QVDocumentError::posix(13, c.reason)),
            c.message);
        EXPECT_EQ(log.lines(), QStringList{c.logged});
    }
}

TEST_F(QVDocumentControllerTest, AFileOpenedFromThePanelIsUntitledAndRemembered)
{
    QTemporaryDir dir;
    // A space in the name is escaped before the URL is made.
    const QString path = dir.filePath("My Show.qvxplot");
    FakeFileDocument source;
    ASSERT_TRUE(source.writeToURL(QUrl::fromLocalFile(path), QVDocumentController::xmlTypeName(), nullptr));

    controller.openURL();
    // The path is joined on unescaped, the way a user would type it.
    controller.enterURLPanelActionCode(ZQEnterURLPanelBoss::OKCode, QStringLiteral("file://") + path);
    ASSERT_EQ(controller.documents().size(), 1);
    // A plot opened through the panel does not take the file as its own, unlike one opened
    // directly by openDocumentWithContentsOfURL().
    EXPECT_TRUE(controller.documents().first()->fileURL().isEmpty());
    // What is remembered is the URL built from the path, not the characters that were typed.
    EXPECT_EQ(UserDefaults::standard().stringForKey(QVDocumentController::RecentURLDefault),
              QUrl::fromLocalFile(path).toString());
    EXPECT_TRUE(basicAlerts.isEmpty());

    // A failed open shows the alert with the error.
    controller.openURL();
    controller.enterURLPanelActionCode(ZQEnterURLPanelBoss::OKCode,
                                       QStringLiteral("file://") + dir.filePath("gone.qvplot"));
    ASSERT_EQ(basicAlerts.size(), 1);
    // Here the error comes along with the sentence, in contrast to an improper address.
    EXPECT_TRUE(basicAlerts.first().first);
    EXPECT_EQ(basicAlerts.first().second, QStringLiteral("The plot could not be opened from that address."));
    EXPECT_EQ(controller.documents().size(), 1);
}

// Opening an XML plot remembers its file; OK on that address brings the open plot forward, and
// the plot keeps its file.
TEST_F(QVDocumentControllerTest, APlotOpenFromTheRememberedFileKeepsIt)
{
    QTemporaryDir dir;
    // The "#" matters: in a URL it would start a fragment and cut the name short, so it has to
    // survive being remembered, shown and accepted again.
    const QUrl file = QUrl::fromLocalFile(dir.filePath(QStringLiteral("Act 1 #2.qvxplot")));
    FakeFileDocument source;
    ASSERT_TRUE(source.writeToURL(file, QVDocumentController::xmlTypeName(), nullptr));
    controller.openDocumentWithContentsOfURL(file, true, [](auto &&...) {});
    ASSERT_EQ(controller.documents().size(), 1);

    controller.openURL();
    ASSERT_TRUE(lastPanel.lock());
    // Opening directly, without the panel, has already stored the address.
    EXPECT_EQ(lastPanel.lock()->field, file.toString());
    controller.enterURLPanelActionCode(ZQEnterURLPanelBoss::OKCode, lastPanel.lock()->field);
    EXPECT_TRUE(basicAlerts.isEmpty());
    // Still one plot: the address was matched to the open document and no second copy was made.
    ASSERT_EQ(controller.documents().size(), 1);
    // The untitled treatment of panel openings must not strip the file from a plot that was
    // already open with it.
    EXPECT_EQ(controller.documents().first()->fileURL(), file);
}

// OK on the address the panel offers opens what was opened last, whatever the file's name holds.
TEST_F(QVDocumentControllerTest, TheRememberedAddressReopensAnyName)
{
    // Every row opens its file twice, first from the entered text and then from the address the
    // panel offers, and both must reach the same file.
    QTemporaryDir dir;
    // Typed as it stands, or pasted as a browser gives it where typing would say something else.
    const struct {
        QString name;
        // False where typed text would be read as something else: "?" starts a query, and "%41" is
        // the escape for "A", so "Cue 50%41" would become "Cue 50A". In "100% Plot" the percent
        // sign is followed by no hex digits, so it can be typed.
        bool typed;
    } rows[] = {
        {QStringLiteral("Act 1 #2"), true},        {QStringLiteral("100% Plot"), true},
        {QStringLiteral("Étude für Licht"), true}, {QStringLiteral("Ψ Kreis ✦"), true},
        {QStringLiteral("Who? Me"), false},        {QStringLiteral("Cue 50%41"), false},
    };
    for (const auto &row : rows) {
        const QString path = dir.filePath(row.name + QStringLiteral(".qvxplot"));
        FakeFileDocument source;
        // The file's text is its own name, which later proves that the right file was read.
        source.text = row.name;
        ASSERT_TRUE(
            source.writeToURL(QUrl::fromLocalFile(path), QVDocumentController::xmlTypeName(), nullptr));
        // Plots from earlier rows stay open, so the counts are relative to this number.
        const qsizetype before = controller.documents().size();

        controller.openURL();
        controller.enterURLPanelActionCode(
            ZQEnterURLPanelBoss::OKCode, row.typed ? QStringLiteral("file://") + path
                                                   : QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
        ASSERT_EQ(controller.documents().size(), before + 1) << qPrintable(row.name);
        // Kept to show that accepting the offered address stores exactly the same string again.
        const QString remembered =
            UserDefaults::standard().stringForKey(QVDocumentController::RecentURLDefault).value_or(QString());
        controller.openURL();
        ASSERT_TRUE(lastPanel.lock());
        EXPECT_EQ(lastPanel.lock()->field, remembered);
        controller.enterURLPanelActionCode(ZQEnterURLPanelBoss::OKCode, lastPanel.lock()->field);

        EXPECT_TRUE(basicAlerts.isEmpty()) << qPrintable(row.name);
        // The first plot is untitled and so does not match the address as already open; the second
        // OK therefore adds another document.
        ASSERT_EQ(controller.documents().size(), before + 2) << qPrintable(row.name);
        const auto opened = std::dynamic_pointer_cast<FakeFileDocument>(controller.documents().last());
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->text, row.name);
        EXPECT_EQ(UserDefaults::standard().stringForKey(QVDocumentController::RecentURLDefault), remembered);
        // EXPECT failures do not stop the loop, so an alert from one row is cleared before it can
        // fail the next.
        basicAlerts.clear();
    }
}

} // namespace

// Untitled plots are told apart as a desktop application numbers them: the lowest number no other
// open untitled plot holds, kept while the plot is open and untitled, given up once it has a file
// or closes.
TEST_F(QVDocumentControllerTest, UntitledPlotsAreNumberedAmongTheOpenOnes)
{
    // A precondition: the plots below are opened through the fixture's controller, and it has to
    // be the shared one for their numbers to be tested.
    ASSERT_EQ(QVDocumentController::sharedDocumentController(), &controller);
    // Real documents are needed, since the display name is what is being tested.
    controller.setDocumentFactory([] { return std::make_shared<QVDocument>(); });
    const auto open = [this] {
        return std::static_pointer_cast<QVDocument>(controller.openUntitledDocument(false));
    };
    const auto first = open();
    auto second = open();
    const auto third = open();
    EXPECT_EQ(first->displayName(), QStringLiteral("Untitled"));
    EXPECT_EQ(second->displayName(), QStringLiteral("Untitled 2"));
    EXPECT_EQ(third->displayName(), QStringLiteral("Untitled 3"));

    // The second closes: the next plot takes its number, the others keep theirs.
    controller.removeDocument(second.get());
    // Lets go of the test's own reference too, so the closed plot is really gone before the next
    // one opens.
    second.reset();
    const auto fourth = open();
    // Numbers 1 and 3 are held at this point, so the lowest free one is 2.
    EXPECT_EQ(fourth->displayName(), QStringLiteral("Untitled 2"));
    EXPECT_EQ(third->displayName(), QStringLiteral("Untitled 3"));

    // Saved, the first is named by its file and gives its number up.
    first->setFileURL(QUrl::fromLocalFile(QStringLiteral("/plots/Act 1.qvxplot")));
    // The name comes from the file without its folder or extension.
    EXPECT_EQ(first->displayName(), QStringLiteral("Act 1"));
    const auto fifth = open();
    // The first number is shown without a digit, so plain "Untitled" means that number 1 was free
    // again.
    EXPECT_EQ(fifth->displayName(), QStringLiteral("Untitled"));

    // A plot that is not open takes no number.
    QVDocument loose;
    EXPECT_EQ(loose.displayName(), QStringLiteral("Untitled"));
    // The fifth, fourth and third plots hold 1, 2 and 3, so the next gets 4; the loose plot shows
    // "Untitled" without using up a number.
    EXPECT_EQ(open()->displayName(), QStringLiteral("Untitled 4"));
}

TEST_F(QVDocumentControllerTest, AutosavesLeftBehindOpenAgainUntitledAndEdited)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Must come before the autosave folder is asked for below, so that everything is written under
    // the temporary home and not among a user's own files.
    Paths::setUserFolderLocationsForTesting(home.filePath("user"), home.filePath("old"));
    const QDir folder(QVFileDocument::autosaveFolder());
    // What a run that ended without closing its plots left: an untitled plot's autosave, one
    // damaged, and the temporary file of a write cut short.
    QUrl left;
    {
        // Destroyed at the end of this block without being closed or saved, which leaves its
        // autosave on disk as an ended run would.
        FakeFileDocument earlier;
        earlier.text = QStringLiteral("Macbeth");
        ASSERT_TRUE(earlier.autosaveDocument(nullptr));
        left = earlier.autosavedContentsFileURL();
    }
    // True only when all the bytes were written; the file is closed as the function returns,
    // before the controller reads it.
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const QString damaged = folder.filePath("damaged.qvxplot");
    ASSERT_TRUE(write(damaged, "<?xml version=\"1.0\"?>\n<qvplot><text>Ham"));
    // The extra ending after the full autosave name is what sets a partial write apart from an
    // autosave that is merely damaged.
    const QString partial = folder.filePath(left.fileName() + ".Xy12Ab");
    ASSERT_TRUE(write(partial, "<?xml"));
    // A listing of all three files, used below to show that reopening neither removes nor adds
    // one.
    const QStringList before = folder.entryList(QDir::Files);

    const QList<QVDocumentController::DocumentPtr> reopened = controller.reopenAutosavedDocuments(false);
    // Of the three files only the intact one becomes a plot.
    ASSERT_EQ(reopened.size(), 1);
    auto *plot = dynamic_cast<FakeFileDocument *>(reopened.first().get());
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->text, QStringLiteral("Macbeth"));
    EXPECT_TRUE(plot->fileName().isEmpty());
    // Its contents exist nowhere but in the autosave, so the plot must count as unsaved.
    EXPECT_TRUE(plot->isDocumentEdited());
    // The plot takes over the existing autosave file, which is why a later autosave writes there
    // again.
    EXPECT_EQ(plot->autosavedContentsFileURL(), left);
    EXPECT_EQ(controller.documents(), reopened);
    // An autosave's place is no address the user opened.
    EXPECT_FALSE(UserDefaults::standard()
                     .stringForKey(QVDocumentController::RecentURLDefault)
                     .value_or(QString())
                     .contains(left.fileName()));
    // One notice names the damaged file by its full path; every file stays where it was.
    ASSERT_EQ(basicAlerts.size(), 1);
    const QString notice = basicAlerts.first().second.value_or(QString());
    EXPECT_TRUE(notice.contains(damaged)) << notice.toStdString();
    // The partial file is passed over without a word; only the damaged one is reported.
    EXPECT_FALSE(notice.contains(partial)) << notice.toStdString();
    EXPECT_EQ(folder.entryList(QDir::Files), before);

    // The next autosave goes to the same file; saved under a name, the plot needs it no more.
    plot->text = QStringLiteral("Macbeth, Act 2");
    ASSERT_TRUE(plot->autosaveDocument(nullptr));
    // The unchanged listing shows that the new text replaced the old file and did not create a
    // second.
    EXPECT_EQ(folder.entryList(QDir::Files), before);
    ASSERT_TRUE(plot->saveToURL(QUrl::fromLocalFile(home.filePath("macbeth.qvxplot")),
                                QVDocumentController::xmlTypeName(), QVFileDocument::SaveAsOperation,
                                nullptr));
    // The named save removes this plot's autosave, so it will not be reopened at the next start.
    EXPECT_FALSE(QFileInfo::exists(left.toLocalFile()));
    // The damaged file belongs to no open plot, so the save leaves it in place.
    EXPECT_TRUE(QFileInfo::exists(damaged));
}
