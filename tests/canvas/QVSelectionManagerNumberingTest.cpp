// Guards the selected positions' instrument commands and picture import: positions inside a
// selected group numbered together as one undo step and announced once, in the position's order
// and with the pound preference; re-hanging and tidying as one step each; no position, no step
// and no announcement; a picture file replacing only the one selected picture (undoably, a file
// that does not load or an EPS file leaving it), anything else taking the new-file way.
#include "ClipboardStandIns.h"
#include "RecordingImporters.h"
#include "SelectionAnnouncements.h"

#include "foundation/ZQStatusReporter.h"
#include "shapes/QVGroup.h"
#include "shapes/QVImage.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace
{

// Runs commands on selected positions and imports files over a selected picture, then checks the
// lights, the layer's pictures, the undo stack and the messages told. The position tests build
// their objects, settle, run one command and step back through undo. The picture test walks a
// table of files against one lasting picture, so a round must leave that picture as the next one
// expects it. It also installs a shared importer and a status observer, which it takes away again
// at the end.
class NumberingTest : public PasteFixture
{
protected:
    static QString num(const std::shared_ptr<QVLight> &light)
    {
        return light->infoForKey(QVLightRole::UnitNumberKey);
    }

    // Looks through the layer's own list, and types derived from T count as well. The pointers are
    // borrowed, so they are good only while the layer keeps the objects.
    template <class T> QList<T *> objectsOf() const
    {
        QList<T *> found;
        for (const auto &object : layer()->objects())
            if (auto *typed = dynamic_cast<T *>(object.get()))
                found.append(typed);
        return found;
    }
};

} // namespace

TEST_F(NumberingTest, PositionsOfAGroupNumberFromTheirOrderAsOneStep)
{
    for (const bool pound : {false, true}) {
        UserDefaults::standard().setBool(pound, QVPosition::PoundPreference);
        // The group of the first round stays in the layer, so it has to leave the selection or it
        // would be numbered again.
        selection().deselectAllSendChange(false);
        // The two positions have opposite orders over the same x values: the light at x = 300
        // becomes 1 on A but 2 on B, so one common direction would fail.
        auto a = newPosition(QStringLiteral("A"), QPointF(0, 100), QPointF(400, 100), "rt");
        auto b = newPosition(QStringLiteral("B"), QPointF(0, 300), QPointF(400, 300), "lt");
        layer()->removeObject(a);
        layer()->removeObject(b);
        auto group = QVGroup::groupWithArray({a, b}, layer());
        layer()->addObject(group);
        auto a1 = lightOn(a.get(), QPointF(50, 100)), a2 = lightOn(a.get(), QPointF(300, 100));
        auto b1 = lightOn(b.get(), QPointF(50, 300)), b2 = lightOn(b.get(), QPointF(300, 300));
        selection().selectObject(group);
        settle();

        EXPECT_EQ(selectionAnnouncements([&] { selection().autoNumber(); }), 1);
        const QString one = pound ? QStringLiteral("#1") : QStringLiteral("1");
        const QString two = pound ? QStringLiteral("#2") : QStringLiteral("2");
        // "r" first: the largest x is 1; "l" first: the smallest.
        EXPECT_EQ(num(a2), one);
        EXPECT_EQ(num(a1), two);
        EXPECT_EQ(num(b1), one);
        EXPECT_EQ(num(b2), two);

        ASSERT_TRUE(undo()->undo());
        for (const auto &light : {a1, a2, b1, b2})
            EXPECT_TRUE(num(light).isEmpty()) << pound;
        EXPECT_FALSE(undo()->canUndo());
    }
}

TEST_F(NumberingTest, RehangingAndTidyingAreOneStepEach)
{
    auto pipe = newPosition(QStringLiteral("Pipe"), QPointF(0, 100), QPointF(400, 100));
    // Lying on the pipe, but hung nowhere and a little off its line.
    auto loose = newLight("S26");
    loose->setLocation(QPointF(200, 103));
    // The light itself is not selected; the command has to find it through the pipe it lies on.
    selection().selectObject(pipe);
    settle();

    EXPECT_EQ(selectionAnnouncements([&] { selection().updateLights(); }), 1);
    EXPECT_EQ(loose->position(), pipe.get());
    EXPECT_EQ(loose->infoForKey(QVLightRole::HangKey), QStringLiteral("Pipe"));
    EXPECT_EQ(num(loose), QStringLiteral("1"));
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(loose->position(), nullptr);
    EXPECT_TRUE(num(loose).isEmpty());
    EXPECT_FALSE(undo()->canUndo());

    // Redo hangs the light on the pipe again, so the tidying that follows has a light of this
    // position to work on.
    ASSERT_TRUE(undo()->redo());
    settle();
    // Taken after the redo and before the tidying, because it is both the input for the expected
    // snap point and the place undo must return to.
    const QPointF before = loose->location();
    EXPECT_EQ(selectionAnnouncements([&] { selection().cleanupPositionsLights(); }), 1);
    EXPECT_EQ(loose->location(), pipe->snapPoint(before));
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(loose->location(), before);
}

TEST_F(NumberingTest, WithoutPositionsNothingIsRegisteredOrPosted)
{
    auto pipe = newPosition(QStringLiteral("Pipe"), QPointF(0, 100), QPointF(400, 100));
    auto light = lightOn(pipe.get(), QPointF(10, 100));
    // The light hangs on a pipe, but the pipe is not selected: the commands must not go from a
    // light to its position.
    selection().selectObject(light);
    settle();
    const std::function<void()> commands[] = {
        [&] { selection().autoNumber(); },
        [&] { selection().updateLights(); },
        [&] { selection().cleanupPositionsLights(); },
    };
    for (const auto &command : commands) {
        EXPECT_EQ(selectionAnnouncements(command), 0);
        EXPECT_FALSE(undo()->canUndo());
    }
    EXPECT_TRUE(num(light).isEmpty());
}

TEST_F(NumberingTest, OnlyOneSelectedPictureIsReplaced)
{
    QTemporaryDir dir;
    // The file is closed when the local QFile goes out of scope, so the bytes are on disk before
    // the returned path is used.
    const auto write = [&dir](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString jpeg = dir.filePath("photo.jpg");
    {
        QImage photo(40, 10, QImage::Format_RGB32);
        photo.fill(Qt::red);
        ASSERT_TRUE(photo.save(jpeg, "JPEG"));
    }
    // Extensions from cameras and other systems come in capitals.
    const QString upperJpeg = dir.filePath("PHOTO.JPG");
    ASSERT_TRUE(QFile::copy(jpeg, upperJpeg));
    const QString text = write("notes.txt", "just words");
    // The extension promises a picture but the content is plain text, so this file gets past a
    // check of its name and fails on loading.
    const QString fakeJpeg = write("words.jpg", "just words");
    const QString eps = write("art.eps", "%!PS-Adobe-3.0 EPSF-3.0\n");
    const QString dxf = write("plan.dxf", "0\nSECTION\n0\nEOF\n");
    const QString upperDxf = write("PLAN.DXF", "0\nSECTION\n0\nEOF\n");
    // Stands in for the real importers and records the paths it is handed, which shows where a
    // file went without importing a drawing.
    auto importers = std::make_shared<RecordingImporters>();
    QVDocumentImporters::setShared(importers);
    const auto imported = [&importers] { return importers->droppedDXFPaths(); };
    QStringList told;
    const int observer = ZQStatusReporter::addStatusObserver([&told](const QString &message, quint64) {
        if (!message.isEmpty())
            told << message;
    });

    auto picture = std::make_shared<QVImage>();
    picture->init();
    // The square is 8 by 8 and the photo 40 by 10, so the image size alone tells which of them the
    // picture holds.
    QImage square(8, 8, QImage::Format_RGB32);
    square.fill(Qt::blue);
    picture->setImage(square);
    picture->setSizeFromImage();
    layer()->addObject(picture);
    auto light = newLight("S26");

    // Each refusal is told: EPS, a picture that does not load (replacing or adding), a file of
    // no known kind.
    const QString eps_ = QStringLiteral("EPS pictures are not supported.");
    const QString unreadable = QStringLiteral("The picture \"words.jpg\" could not be read.");
    const QString unknown = QVSelectionManager::NotPlaceableFileMessage.arg("notes.txt");
    // The expected size belongs to the selected picture, newImages counts pictures added beside
    // it, and an empty told means that no message may appear.
    struct Case {
        QString path;
        bool withLight;
        QSizeF pictureAfter;
        qsizetype newImages;
        bool toImporter;
        QString told;
    };
    const Case cases[] = {
        {jpeg, false, QSizeF(40, 10), 0, false, {}},
        {text, false, QSizeF(8, 8), 0, false, unknown},
        {fakeJpeg, false, QSizeF(8, 8), 0, false, unreadable},
        {eps, false, QSizeF(8, 8), 0, false, eps_},
        {dxf, false, QSizeF(8, 8), 0, true, {}},
        {upperDxf, false, QSizeF(8, 8), 0, true, {}},
        {jpeg, true, QSizeF(8, 8), 1, false, {}},
        {upperJpeg, true, QSizeF(8, 8), 1, false, {}},
        {fakeJpeg, true, QSizeF(8, 8), 0, false, unreadable},
    };
    for (const Case &c : cases) {
        select(c.withLight ? QList<std::shared_ptr<QVShape>>{picture, light}
                           : QList<std::shared_ptr<QVShape>>{picture});
        settle();
        EXPECT_EQ(selection().shouldReplaceImage(), !c.withLight);
        importers->calls.clear();
        told.clear();
        // Pictures added by earlier rounds stay in the layer, so the check uses the difference and
        // not the total.
        const qsizetype images = objectsOf<QVImage>().size();
        selection().importImageFromFile(c.path);
        // Work that the import has queued must be done before the results are read.
        RunLoop::runUntilIdle();
        EXPECT_EQ(picture->imageSize(), c.pictureAfter) << c.path.toStdString();
        EXPECT_EQ(objectsOf<QVImage>().size() - images, c.newImages) << c.path.toStdString();
        EXPECT_EQ(imported().size(), c.toImporter ? 1 : 0) << c.path.toStdString();
        EXPECT_EQ(told, c.told.isEmpty() ? QStringList() : QStringList{c.told}) << c.path.toStdString();
        if (c.pictureAfter != QSizeF(8, 8)) {
            // The replaced picture comes back on undo, and goes again on redo.
            ASSERT_TRUE(undo()->undo());
            EXPECT_EQ(picture->imageSize(), QSizeF(8, 8));
            ASSERT_TRUE(undo()->redo());
            EXPECT_EQ(picture->imageSize(), c.pictureAfter);
            // Ends on the undone state, because the rows after this one expect the 8 by 8 picture
            // again.
            ASSERT_TRUE(undo()->undo());
        }
    }
    // The observer writes into a local list, so it must be gone before the test returns.
    ZQStatusReporter::removeStatusObserver(observer);
    QVDocumentImporters::setShared(nullptr);

    select({});
    EXPECT_FALSE(selection().shouldReplaceImage());
    select({light});
    EXPECT_FALSE(selection().shouldReplaceImage());
}
