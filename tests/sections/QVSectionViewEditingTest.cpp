// Guards the section view as an editor of its sheet: its tools make sheet objects (instruments
// become plain drawing, 3-D objects go to the plan), its marquee selects projected objects without
// undo, its clipboard pastes plan objects as plain drawing in place, Select All takes the sheet's
// own objects, copying always carries the sheet's PDF, Delete deselects what it removes, dropped
// drawings are ignored, the PDF export writes whole files, and the sharing answer is exact.
#include "../canvas/CanvasFakes.h"
#include "../instruments/InstrumentFixture.h"
#include "NotificationRecorder.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVViewInput.h"
#include "document/QVClipFormat.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentError.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVSectionLayer.h"
#include "document/QVSharingConnection.h"
#include "document/QVViewSettingsModel.h"
#include "foundation/ZQStatusReporter.h"
#include "platform/ScriptedDialogs.h"
#include "positions/QVLine3d.h"
#include "positions/QVShape3d.h"
#include "sections/QVSectionView.h"
#include "sections/QVSectionWindowController.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVPathShape.h"
#include "text/QVChannelTextField.h"
#include "text/QVDimensionLine.h"
#include "text/QVTextShapeClasses.h"
#include "text/QVTextarea.h"
#include "text/QVTextfield.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>

#include <typeinfo>

namespace
{

// Without exact, an object of a class derived from T counts too; with it, only an object whose own
// class is T.
template <class T> qsizetype countOf(const QList<std::shared_ptr<QVShape>> &objects, bool exact = false)
{
    return std::count_if(objects.begin(), objects.end(), [exact](const std::shared_ptr<QVShape> &object) {
        return exact ? typeid(*object) == typeid(T) : dynamic_cast<const T *>(object.get()) != nullptr;
    });
}

// Collects the answer in memory and notes a close, so a test can compare every byte and see
// whether the writer ended the connection itself.
class BufferConnection : public QVSharingConnection
{
public:
    QByteArray written;
    bool closed = false;
    void writeData(const QByteArray &bytes) override { written += bytes; }
    void closeFile() override { closed = true; }
};

// Opens a front section tab over the fixture's document, with the plan's canvas open beside it, so
// a test can act on either view and look at both layers.
class QVSectionViewEditingTest : public InstrumentFixture, protected CanvasParts
{
protected:
    std::shared_ptr<QVSectionWindowController> controller;
    QVSectionView *section = nullptr;
    SurfaceFake sheetSurface;
    ScriptedDialogs dialogs;

    void SetUp() override
    {
        QVSelectionManager::registerWithDocuments();
        registerTextShapeClasses();
        InstrumentFixture::SetUp();
        surface.pixels = QSizeF(1000, 1000);
        showCanvasOf(*document);
        QVDocumentWorldSpace *space = document->world();
        // Gives the front sheet a known extent: 2000 wide, with heights from 0 to 300.
        space->setDocumentSize(QSizeF(2000, 1500));
        space->setMinimumSectionBottom(0);
        space->setMinimumSectionTop(300);
        // The controller is given only the document, so the layer it is to show must be current
        // before it is made.
        document->layerManager()->setCurrentSectionLayer(front());
        controller = QVSectionWindowController::initWithDocument(*document, false);
        ASSERT_TRUE(controller);
        section = controller->qvSectionView();
        section->setSurface(&sheetSurface);
        // Makes the sheet the view that selection commands work in; a test that needs the plan
        // switches this and switches it back.
        selection().setCurrentView(section);
        Dialogs::setShared(&dialogs);
        settle();
    }
    // Takes things down in the reverse order of SetUp. The section is a plain pointer got from the
    // controller, so its surface is detached before the controller is released, and the shared
    // dialogs are unset because they are a member of this fixture.
    void TearDown() override
    {
        Dialogs::setShared(nullptr);
        selection().setCurrentView(nullptr);
        section->setSurface(nullptr);
        controller->tabClosed();
        controller.reset();
        closeCanvasOf(*document);
        InstrumentFixture::TearDown();
    }

    QVSelectionManager &selection() const { return *QVSelectionManager::selectionManagerOf(*document); }
    QVSectionLayer *front() const { return document->layerManager()->frontSectionLayer(); }
    // Returns the list by value, so a result is a snapshot; call it again after an action to see
    // the change.
    QList<std::shared_ptr<QVShape>> sheet() const { return front()->objects(); }

    // A press and release at one point with no drag between them, so a tool gets a start but no
    // extent.
    void click(const QPointF &at)
    {
        QVMouseInput input;
        input.location = at;
        section->mouseDown(input);
        section->mouseUp(input);
    }

    // A new object of the class as a finished drawing leaves it, in the layer.
    template <class T> static std::shared_ptr<T> drawn(QVLayer &into)
    {
        auto object = std::make_shared<T>();
        object->initWithDefaults();
        object->setIsCreating(false);
        into.addObject(object);
        return object;
    }
    // A text field "Note" at the point.
    static std::shared_ptr<QVTextfield> note(QVLayer &into, const QPointF &at)
    {
        auto field = drawn<QVTextfield>(into);
        field->setText(QStringLiteral("Note"));
        field->setLocation(at);
        return field;
    }
    std::shared_ptr<QVTextfield> sheetText(const QPointF &at) { return note(*front(), at); }
};

TEST_F(QVSectionViewEditingTest, ToolsMakeSheetObjects)
{
    // One row is a tool with the defaults that steer it, and the exact class it must make.
    // textMode differs only in the text tool's rows.
    struct Case {
        int tool;
        bool mode3d;
        int textMode;
        qint64 lineStyle;
        // A reference is enough here, since the object that typeid names lives until the program
        // ends.
        const std::type_info &made;
    };
    const Case cases[] = {
        {QVToolPalette::PositionTool, false, 0, 0, typeid(QVLineShape)},
        {QVToolPalette::PositionTool, true, 0, 0, typeid(QVLine3d)},
        {QVToolPalette::LineTool, false, 0, 5, typeid(QVDimensionLine)},
        {QVToolPalette::RectangleTool, true, 0, 0, typeid(QVShape3d)},
        {QVToolPalette::TextTool, false, 1, 0, typeid(QVTextarea)},
        {QVToolPalette::TextTool, false, 2, 0, typeid(QVChannelTextField)},
        {QVToolPalette::TextTool, false, 3, 0, typeid(QVTextfield)},
    };
    UserDefaults &defaults = UserDefaults::standard();
    for (const Case &c : cases) {
        palette.current = c.tool;
        defaults.setBool(c.mode3d, QStringLiteral("tools_3d_mode"));
        defaults.setInteger(c.textMode, QStringLiteral("new_text_field_mode"));
        // The position tool keeps its line style under a key of its own, so the row's value goes
        // to the key that belongs to its tool. With the line tool, style 5 turns a plain line into
        // a dimension line.
        defaults.setInteger(c.lineStyle, c.tool == QVToolPalette::PositionTool
                                             ? QStringLiteral("lnStyle4position")
                                             : QStringLiteral("lnStyle"));
        const std::shared_ptr<QVShape> shape = section->shapeForCurrentTool();
        ASSERT_TRUE(shape) << c.tool;
        // Dereferencing the shape makes typeid give its real class, so a derived or more general
        // class fails the row.
        EXPECT_EQ(typeid(*shape), c.made) << c.tool << " mode " << c.textMode;
    }
}

// Clicks once with an instrument chosen in the key, then looks at both layers: the sheet must gain
// a path and label text but no instrument, and the plan must keep its count.
TEST_F(QVSectionViewEditingTest, TheInstrumentToolLeavesPlainDrawingOnTheSheet)
{
    palette.current = QVToolPalette::LightTool;
    key->selectEntryWithKeyID(QStringLiteral("S26"));
    const qsizetype plan = layer()->objects().size();
    click(QPointF(400, 100));
    EXPECT_EQ(countOf<QVLight>(sheet()), 0);
    EXPECT_EQ(countOf<QVPathShape>(sheet()), 1);
    // The type's mark label stays as free text.
    EXPECT_GE(countOf<QVTextfield>(sheet()), 1);
    EXPECT_EQ(layer()->objects().size(), plan);
    // Whatever the click left selected must lie on the sheet, so that a following edit cannot
    // reach a plan object.
    for (const std::shared_ptr<QVShape> &object : selection().selection())
        EXPECT_EQ(object->container(), front());
}

TEST_F(QVSectionViewEditingTest, A3dShapeDrawnOnTheSheetGoesToThePlanAtTheSheetPoint)
{
    UserDefaults::standard().setBool(true, QStringLiteral("tools_3d_mode"));
    // A front sheet shows width and height but no depth. The origin's y of 200 is what the new box
    // must take as its depth, and an origin away from zero makes a missed offset show.
    document->world()->setOrigin(QPointF(300, 200));
    // Reloaded after the origin moved, so the click and the conversion below both work with the
    // new origin.
    controller->reloadSection();
    palette.current = QVToolPalette::RectangleTool;
    const qsizetype own = sheet().size();
    const qsizetype plan = layer()->objects().size();
    const QPointF p(420, 90);
    click(p);
    EXPECT_EQ(sheet().size(), own);
    ASSERT_EQ(layer()->objects().size(), plan + 1);
    const auto box = std::dynamic_pointer_cast<QVShape3d>(layer()->objects().last());
    ASSERT_TRUE(box);
    // Turns the sheet point back into world values: its x is the plan's x and its y is a height.
    // The click has no drag, so the box starts and ends at that same height.
    const QPointF sz = front()->reverseConvertPoint(p);
    EXPECT_DOUBLE_EQ(box->location().x(), sz.x());
    EXPECT_DOUBLE_EQ(box->location().y(), 200);
    EXPECT_DOUBLE_EQ(box->startZ(), sz.y());
    EXPECT_DOUBLE_EQ(box->endZ(), sz.y());
}

TEST_F(QVSectionViewEditingTest, TheMarqueeSelectsProjectedObjectsWithoutUndo)
{
    auto light = newLight("S26");
    light->setLocation(QPointF(500, 400));
    auto flat = drawn<QVShape>(*layer());
    flat->setLocation(QPointF(0, 0));
    flat->setSize(QSizeF(50, 50));
    controller->reloadSection();
    settle();
    // The flat shape is selected first so that the marquee has something to drop: it must replace
    // the selection, not add to it.
    selection().setObjectSelection(flat, true);

    // The marquee works in sheet coordinates, so the light is looked for where the section draws
    // it, not at its plan location of (500, 400).
    const QRectF bounds = light->drawBoundsInSectionLayer(front());
    ASSERT_FALSE(bounds.isEmpty());
    // A rectangle of 2 by 2 starting at the centre is enough, so touching the light selects it
    // without enclosing it.
    section->updateMarqueeForSectionRect(QRectF(bounds.center(), QSizeF(2, 2)));
    EXPECT_TRUE(selection().objectIsSelected(light.get()));
    EXPECT_FALSE(selection().objectIsSelected(flat.get()));
    EXPECT_FALSE(undo()->canUndo());
    // Starts 50 beyond the far corner of the light's bounds, so it cannot touch the light and must
    // deselect it.
    section->updateMarqueeForSectionRect(QRectF(maxX(bounds) + 50, maxY(bounds) + 50, 2, 2));
    EXPECT_FALSE(selection().objectIsSelected(light.get()));
}

// Copies one object of each kind on the plan and pastes them on the sheet. The light turns into a
// path, the pipe and the 3-D line into plain lines, and the text field stays a text field.
TEST_F(QVSectionViewEditingTest, PastedPlanObjectsBecomePlainDrawingInPlace)
{
    auto light = newLight("S26");
    light->setLocation(QPointF(600, 500));
    auto pipe = newPosition(QStringLiteral("Pipe"), QPointF(100, 300), QPointF(700, 300));
    auto line3d = drawn<QVLine3d>(*layer());
    line3d->setStart(QPointF(10, 10));
    line3d->setEnd(QPointF(90, 10));
    auto text = note(*layer(), QPointF(250, 40));
    settle();

    // Copy belongs to the plan and paste to the sheet, so the current view changes between the
    // two. Both views use the document's one selection manager.
    selection().setCurrentView(view.get());
    selection().setSelection({light, pipe, line3d, text});
    view->copy();
    selection().setCurrentView(section);
    section->paste();

    EXPECT_EQ(countOf<QVLight>(sheet()), 0);
    EXPECT_EQ(countOf<QVPosition>(sheet()), 0);
    EXPECT_EQ(countOf<QVLine3d>(sheet()), 0);
    EXPECT_EQ(countOf<QVPathShape>(sheet()), 1);
    // Counted by exact class, so the two are plain lines, one from the pipe and one from the 3-D
    // line, and not some class derived from a line.
    EXPECT_EQ(countOf<QVLineShape>(sheet(), true), 2);
    const auto pasted = selection().selection();
    // Of the four pasted objects only the text field ends up selected; the others arrive as
    // drawing and stay unselected.
    ASSERT_EQ(pasted.size(), 1);
    ASSERT_TRUE(dynamic_cast<QVTextfield *>(pasted.first().get()));
    EXPECT_EQ(pasted.first()->container(), front());
    EXPECT_EQ(pasted.first()->location(), QPointF(250, 40));
    // Pasting works on copies, so the four plan objects are all still there.
    EXPECT_EQ(layer()->objects().size(), 4);
}

TEST_F(QVSectionViewEditingTest, SelectAllTakesTheSheetsOwnObjectsEvenOfHiddenPlanLayers)
{
    auto light = newLight("S26");
    light->setLocation(QPointF(500, 400));
    auto shown = sheetText(QPointF(20, 20));
    auto hidden = sheetText(QPointF(80, 20));
    auto shelf = std::make_shared<QVLayer>();
    document->layerManager()->addLayer(shelf);
    // The second text lies on the sheet but is assigned to a plan layer, which is then hidden.
    // Select All must go by the sheet's own list and not by that layer's visibility.
    hidden->setPlanLayer(shelf.get());
    shelf->setShow(false);
    // Starts from a drawing tool so that the switch to the arrow can be seen.
    palette.current = QVToolPalette::OvalTool;
    settle();
    // Recording starts once the set-up has settled, so a notification counted here can only come
    // from Select All.
    NotificationRecorder changes(QVDocumentSelection::SelectionChangeNotification);

    section->performAction(QStringLiteral("selectAll:"));
    EXPECT_EQ(palette.current, QVToolPalette::ArrowTool);
    EXPECT_TRUE(selection().objectIsSelected(shown.get()));
    EXPECT_TRUE(selection().objectIsSelected(hidden.get()));
    EXPECT_FALSE(selection().objectIsSelected(light.get()));
    EXPECT_EQ(selection().selectionCount(), 2);
    // Lets queued notifications arrive first; without this a count of zero would prove nothing.
    // Select All changes the selection without announcing it.
    RunLoop::runUntilIdle();
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(QVSectionViewEditingTest, CopyCutAndDeleteWithAndWithoutASelection)
{
    auto note = sheetText(QPointF(20, 20));
    settle();
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();

    // Nothing selected: Delete removes nothing, Copy and Cut put the sheet's PDF there.
    section->performAction(QStringLiteral("delete:"));
    EXPECT_EQ(sheet().size(), 1);
    for (const char *action : {"copy:", "cut:"}) {
        // Emptied before each action, so that Cut cannot pass on the PDF that Copy left behind.
        clipboard->clear();
        section->performAction(QString::fromLatin1(action));
        const QMimeData *data = clipboard->mimeData();
        ASSERT_TRUE(data && data->hasFormat(QVClipFormat::PDFType)) << action;
        EXPECT_TRUE(data->data(QVClipFormat::PDFType).startsWith("%PDF")) << action;
        EXPECT_FALSE(data->hasFormat(QVClipFormat::ShapesType)) << action;
        EXPECT_EQ(sheet().size(), 1) << action;
    }

    // With a selection: the objects and the sheet; Delete deselects and announces.
    selection().selectObject(note);
    section->performAction(QStringLiteral("copy:"));
    EXPECT_TRUE(clipboard->mimeData()->hasFormat(QVClipFormat::ShapesType));
    EXPECT_TRUE(clipboard->mimeData()->hasFormat(QVClipFormat::PDFType));
    // Made after the copy, so only the announcement of Delete is counted.
    NotificationRecorder changes(QVDocumentSelection::SelectionChangeNotification);
    section->performAction(QStringLiteral("delete:"));
    EXPECT_TRUE(sheet().isEmpty());
    EXPECT_EQ(selection().selectionCount(), 0);
    // The announcement may be queued, so the loop runs until idle before the count is read.
    RunLoop::runUntilIdle();
    EXPECT_GE(changes.count(), 1);
}

// Draws the same sheet twice, with the copying flag and without it, and reads one pixel that
// neither grid nor text covers.
TEST_F(QVSectionViewEditingTest, DrawnWhileCopyingTheSheetHasNoBackground)
{
    sheetText(QPointF(20, 20));
    section->viewSettings()->setDrawGrid(true);
    document->world()->setSpacing(10);
    const QRectF page = section->viewBounds();
    ASSERT_FALSE(page.isEmpty());
    for (const bool copying : {true, false}) {
        QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
        // Starts fully transparent, so an alpha of 0 afterwards means that nothing was painted
        // there.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // The sheet's y goes up and the image's goes down, so the painter is moved to the bottom
        // edge and flipped.
        painter.translate(0, 100);
        painter.scale(1, -1);
        section->setIsCopying(copying);
        section->drawRect(painter, QRectF(0, 0, 200, 100), false);
        section->setIsCopying(false);
        // The pixel is read only after painting has ended. Row 5 of 100 is a sheet height of about
        // 94.5, and column 155 lies halfway between the grid lines at 150 and 160; the text starts
        // down at (20, 20).
        painter.end();
        // Between grid lines, away from the text.
        const QRgb pixel = image.pixel(155, 5);
        if (copying)
            EXPECT_EQ(qAlpha(pixel), 0);
        else
            EXPECT_EQ(pixel, qRgb(255, 255, 255));
    }
}

TEST_F(QVSectionViewEditingTest, PositionNamesShowWhateverInstrumentsDrewBeforeThem)
{
    front()->setShowNames(true);
    // The instruments in front of the named position, then behind it: one order draws them first.
    for (const double lightY : {40.0, 400.0}) {
        SCOPED_TRACE(lightY);
        // A copy of the list, since the loop removes objects from the layer it came from. Both
        // rounds thus start with an empty plan.
        const auto earlier = layer()->objects();
        for (const auto &object : earlier)
            layer()->removeObject(object);
        // The named pipe lies at a depth of 200, between the two depths of the other pipe, so the
        // lights are once on one side of it and once on the other.
        auto named = newPosition(QStringLiteral("Pipe 1"), QPointF(200, 200), QPointF(800, 200));
        named->setInfoObject(100.0, QVPosition::HeightKey);
        named->addInfoTextFieldForKey(QVPosition::NameKey);
        auto other = newPosition(QStringLiteral("Pipe 2"), QPointF(200, lightY), QPointF(800, lightY));
        other->setInfoObject(100.0, QVPosition::HeightKey);
        for (const double x : {400.0, 600.0})
            lightOn(other.get(), QPointF(x, lightY));
        controller->reloadSection();

        const QRectF page = section->viewBounds();
        // One pixel for each unit of the sheet, so sheet coordinates can be used as pixel
        // positions. The image needs no fill, because a sheet that is not being copied paints its
        // own white background.
        QImage image(int(page.width()), int(page.height()), QImage::Format_RGB32);
        QPainter painter(&image);
        painter.translate(0, image.height());
        painter.scale(1, -1);
        section->drawRect(painter, page, false);
        painter.end();
        // Left of the start and above it, where the name reads upward and no line reaches.
        const QPointF start = named->startPointInSection(front());
        int ink = 0;
        // Looks through 11 columns and 26 rows beside the start point and counts the pixels that
        // are not white.
        for (int dx = 1; dx < 12; ++dx)
            for (int dy = 4; dy < 30; ++dy) {
                // Image rows count from the top, so the height is turned round: on a page 310
                // high, a start at height 100 with dy 4 is row 310 - 1 - 100 - 4 = 205.
                const QPoint at(int(start.x()) - dx, image.height() - 1 - int(start.y()) - dy);
                // Points outside the image are skipped, so a start near the page's edge only makes
                // the searched area smaller.
                ink += image.valid(at) && image.pixel(at) != qRgb(255, 255, 255);
            }
        // A few stray pixels from a line's edge are not taken for a name.
        EXPECT_GT(ink, 5);
    }
}

TEST_F(QVSectionViewEditingTest, ADroppedDrawingIsRefusedWithAMessage)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("venue.dxf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A small but whole DXF: one ENTITIES section holding a single LINE from (0, 0) to (100, 100).
    // It is refused because of where it lands, not because it cannot be read.
    file.write("0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n100\n0\nENDSEC\n0\nEOF\n");
    file.close();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QStringList told;
    const int observer = ZQStatusReporter::addStatusObserver([&told](const QString &message, quint64) {
        // Empty messages are left out, so the list holds only text meant for the user.
        if (!message.isEmpty())
            told << message;
    });
    // The observer writes into a local list, so it must be gone before the list is. The guard is
    // declared after the list and therefore runs first, also when the test ends early.
    const auto stopObserving = qScopeGuard([observer] { ZQStatusReporter::removeStatusObserver(observer); });
    const qsizetype layers = document->layerManager()->layers().size();
    const qsizetype plan = layer()->objects().size();
    // The drop is answered with true although nothing is added: the sheet takes it and reports it.
    EXPECT_TRUE(selection().performDragOperation(&data, Qt::CopyAction, QPointF(10, 10)));
    section->paste(&data);
    EXPECT_TRUE(sheet().isEmpty());
    EXPECT_EQ(document->layerManager()->layers().size(), layers);
    EXPECT_EQ(layer()->objects().size(), plan);
    // The message comes twice, once for the drop and once for the paste, so both ways in refuse
    // the drawing.
    EXPECT_EQ(told, QStringList(2, QVSelectionManager::DXFOnSheetMessage));
}

TEST_F(QVSectionViewEditingTest, SaveToWritesTheSheetAsPDFOrNothing)
{
    // Stands in for the document's window and notes which files the export asks to have opened.
    struct OpeningWindow : CanvasWindowFake {
        QStringList opened;
        void openExportedFile(const QString &path) override { opened << path; }
    } opening;
    opening.view = view.get();
    document->setWindowSide(&opening);
    UserDefaults::standard().setBool(true, QStringLiteral("open_pdfs_with_preview"));
    QStringList errors;
    // Joins the message and the system's reason into one string, so one entry stands for one alert
    // and both halves can be searched.
    QVDocumentController::setBasicErrorAlertHandler([&errors](const std::optional<QVDocumentError> &error,
                                                              const std::optional<QString> &message) {
        errors << message.value_or(QString()) + QLatin1Char('|') + (error ? error->failureReason : QString());
    });
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("front"));

    // No result stands for a cancelled panel: the panel must have been offered with its type and
    // name, and the folder must stay empty.
    dialogs.answerSavePanel(std::nullopt);
    controller->saveDocumentTo();
    ASSERT_EQ(dialogs.savePanels().size(), 1);
    EXPECT_EQ(dialogs.savePanels().first().allowedFileTypes, QStringList{QStringLiteral("pdf")});
    EXPECT_TRUE(dialogs.savePanels().first().nameFieldValue.endsWith(QLatin1String(".pdf")));
    EXPECT_TRUE(QDir(folder.path()).isEmpty());

    // The chosen name has no extension, so the export has to add it: "front" is written as
    // "front.pdf", and that full name is the one opened.
    dialogs.answerSavePanel(SavePanelResult{path, 0});
    controller->saveDocumentTo();
    QFile written(path + QStringLiteral(".pdf"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("%PDF"));
    EXPECT_EQ(opening.opened, QStringList{written.fileName()});

    // A place that cannot be written is reported with the system's reason, and nothing opens.
    dialogs.answerSavePanel(SavePanelResult{folder.filePath(QStringLiteral("missing/front.pdf")), 0});
    controller->saveDocumentTo();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QLatin1String("front.pdf"))) << errors.first().toStdString();
    EXPECT_TRUE(errors.first().contains(QLatin1String("No such file"))) << errors.first().toStdString();
    // Still the one file from the successful save, so the failed one was not opened.
    EXPECT_EQ(opening.opened.size(), 1);
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join(u'\n').toStdString();
    // The alert handler and the window are tied to locals of this test, so both are replaced
    // before those locals go.
    QVDocumentController::setBasicErrorAlertHandler({});
    document->setWindowSide(&window);
}

TEST_F(QVSectionViewEditingTest, TheSharingAnswerIsTheHeaderAndThePDF)
{
    BufferConnection connection;
    section->writeSharingDataToFileHandle(connection, QStringLiteral("/Plot/section.pdf"));
    // The first empty line ends the header; the two line feeds belong to the header, so the body
    // starts at split + 2.
    const qsizetype split = connection.written.indexOf("\n\n");
    ASSERT_GT(split, 0);
    const QByteArray body = connection.written.mid(split + 2);
    ASSERT_FALSE(body.isEmpty());
    // The expected length is taken from the body received, so the header must state exactly the
    // number of bytes that follow it.
    EXPECT_EQ(connection.written.left(split + 2),
              "HTTP/1.1 200 OK\nContent-Type:application/pdf\nContent-Disposition: inline\nContent-Length:" +
                  QByteArray::number(body.size()) + "\n\n");
    EXPECT_TRUE(body.startsWith("%PDF"));
    EXPECT_TRUE(body.trimmed().endsWith("%%EOF"));
    // Writing the answer leaves the connection open; closing it is up to the caller.
    EXPECT_FALSE(connection.closed);

    // Closed, the view has no sheet and answers nothing.
    controller->tabClosed();
    BufferConnection none;
    section->writeSharingDataToFileHandle(none, QStringLiteral("/Plot/section.pdf"));
    EXPECT_TRUE(none.written.isEmpty());
}

} // namespace
