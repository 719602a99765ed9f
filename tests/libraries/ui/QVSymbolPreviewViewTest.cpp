// The symbol preview: a click anywhere but on the selected point adds the symbol point under the
// mouse (the drawing's rotation and magnification undone, y upwards); a drag moves the selected
// point by the mouse's movement in symbol units and announces itself once at each end; the
// tracing image is drawn upright, centred on (80, 80) at magnification × scale; the PDF copy
// holds the picture without the editing aids.
#include "libraries/SymbolEditingSupport.h"

#include "libraries/ui/QVSymbolPreviewView.h"
#include "platform/UndoManager.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QTemporaryDir>
#include <QUrl>

#include <poppler-qt6.h>

#include <gtest/gtest.h>

#include <cmath>

#include "common/Screenshot.h"

namespace
{

// Each test starts from the same state: a two-point symbol, magnification 1 and scale 100. The
// helpers take points with y upwards and turn them into Qt's downward y. The drawing's origin lies
// at (95, 85) in the view, and at rotation 90 the symbol's axes run along the view's, so the point
// (10, 0) shows at (105, 85).
struct PreviewFixture {
    PreviewFixture()
    {
        view.setOwner(&owner);
        view.setMagnify(&magnify);
        view.setScaleBackgroundField(&scale);
        view.setFillBox(&fill);
        // Each range is set before its value because a spin box clamps to its range. The default
        // top is 99.99, so a scale of 100 set first would end up as 99.99.
        magnify.setRange(0.25, 20);
        magnify.setValue(1);
        scale.setRange(1, 1000);
        scale.setValue(100);
        view.awakeFromNib();
        view.setSymbol(owner.edited);
    }
    // A mouse event at a point of the view (y upwards).
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        const QPointF local(at.x(), view.height() - at.y());
        // The left button is the one that changes; the buttons argument is what is still held
        // after the event, so a release passes none. sendEvent delivers at once, and results can
        // be checked as soon as it returns.
        QMouseEvent event(type, local, view.mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    }
    void click(QPointF at)
    {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    QImage picture()
    {
        QImage image(view.size(), QImage::Format_ARGB32);
        // A new QImage holds uninitialised memory, so it is cleared before the view is rendered
        // onto it.
        image.fill(Qt::transparent);
        view.render(&image);
        return image;
    }
    // The view's pixel at a point of the view (y upwards).
    static QColor pixel(const QImage &image, QPointF at)
    {
        // The extra 1 turns a height into a row index: in an image 170 high, y 85 gives row 84,
        // the row from y 85 up to 86.
        return image.pixelColor(int(at.x()), image.height() - 1 - int(at.y()));
    }
    // Around a point, for lines that antialiasing spreads over two pixels: the darkest grey and
    // the most opaque alpha.
    static int darkest(const QImage &image, QPointF at)
    {
        // Starts at the lightest grey and takes the minimum over 3 × 3 pixels. Alpha is ignored,
        // so a fully transparent pixel would count as black: use it on pictures whose paper is
        // painted.
        int result = 255;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                result = std::min(result, qGray(pixel(image, at + QPointF(dx, dy)).rgb()));
        return result;
    }
    static int mostOpaque(const QImage &image, QPointF at)
    {
        // Starts at fully transparent, so a result of 0 proves that nothing was painted on any of
        // the nine pixels.
        int result = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                result = std::max(result, pixel(image, at + QPointF(dx, dy)).alpha());
        return result;
    }

    // The owner is declared before the view, which is given its address, so it is destroyed after
    // the view.
    SymbolOwner owner{symbolWith({{0, 0, 0}, {10, 0, 1}})};
    QVSymbolPreviewView view;
    QDoubleSpinBox magnify, scale;
    QCheckBox fill;
};

// Half red above, half blue below.
QImage twoBandImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    QPainter painter(&image);
    // The two fills together must cover every row, as the image starts uninitialised. An odd
    // height gives the spare row to blue: height 5 makes 2 red rows and 3 blue.
    painter.fillRect(0, 0, width, height / 2, Qt::red);
    painter.fillRect(0, height / 2, width, height - height / 2, Qt::blue);
    return image;
}

bool near(QColor actual, QColor expected)
{
    // Each channel may be off by up to 39, which leaves room for smoothing and colour conversion.
    // Alpha counts too, so a transparent pixel is not taken for opaque white.
    return std::abs(actual.red() - expected.red()) < 40 && std::abs(actual.green() - expected.green()) < 40 &&
           std::abs(actual.blue() - expected.blue()) < 40 && std::abs(actual.alpha() - expected.alpha()) < 40;
}

} // namespace

TEST(QVSymbolPreviewViewTest, ClicksAddTheSymbolPointUnderTheMouse)
{
    // At rotation 90 the axes line up; at 180 the symbol's x points down and its y right; at 0 x
    // points up and y left; at 270 both are reversed. For 90° ×4, a click at x 135 is 40 right of
    // the origin at 95, and 40 / 4 gives 10.
    struct Case {
        float rotation;
        double magnification;
        QPointF click;
        SymbolPoint added;
    } cases[] = {
        {90, 1, {105, 85}, {10, 0, 1}}, {180, 1, {105, 85}, {0, 10, 1}}, {0, 1, {105, 85}, {0, -10, 1}},
        {90, 4, {135, 85}, {10, 0, 1}}, {90, 1, {95, 95}, {0, 10, 1}},   {90, 2, {95, 65}, {0, -10, 1}},
        {270, 1, {85, 85}, {10, 0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << "° ×" << c.magnification << " at " << c.click.x()
                                        << ", " << c.click.y());
        // A fresh fixture for each case keeps added points and undo steps from piling up.
        PreviewFixture f;
        f.view.setRotation(c.rotation);
        f.magnify.setValue(c.magnification);
        // Recording starts after the setup, so what the rotation and magnification cause is not in
        // the list.
        PostedNotifications posts({QVMutableSymbol::SymbolChangedNotification});
        f.click(c.click);
        // Two points from the fixture plus the new one, which is expected at the end of the
        // symbol. Without it the check of the last point would look at an old one.
        ASSERT_EQ(f.owner.edited->numberOfRows(), 3);
        const SymbolPoint added = pointsOf(*f.owner.edited).back();
        // Undoing the rotation is floating-point work, so the coordinates are compared with a
        // small tolerance.
        EXPECT_NEAR(added.x, c.added.x, 1e-9);
        EXPECT_NEAR(added.y, c.added.y, 1e-9);
        EXPECT_EQ(added.op, c.added.op);
        // The symbol says it changed, then the preview.
        const QList<std::pair<QString, const void *>> expected = {
            {QVMutableSymbol::SymbolChangedNotification, f.owner.edited.get()},
            {QVMutableSymbol::SymbolChangedNotification, &f.view},
        };
        EXPECT_EQ(posts.namesAndObjects(), expected);
        // One undo takes the whole click back, leaving the two points of the fixture.
        ASSERT_TRUE(f.owner.undo.undo());
        EXPECT_EQ(f.owner.edited->numberOfRows(), 2);
    }
}

TEST(QVSymbolPreviewViewTest, DraggingMovesTheSelectedPointInSymbolUnits)
{
    // The mouse ends 8 to the right of the grab. At ×4 that is 8 / 4 = 2 units, so x goes from 10
    // to 12. At rotation 180 the point (10, 0) shows at (95, 75), and moving right raises the
    // symbol's y, giving (10, 8).
    struct Case {
        float rotation;
        double magnification;
        QPointF grab;
        SymbolPoint after;
    } cases[] = {
        {90, 4, {135, 85}, {12, 0, 1}},
        {90, 1, {105, 85}, {18, 0, 1}},
        {180, 1, {95, 75}, {10, 8, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << "° ×" << c.magnification);
        PreviewFixture f;
        f.view.setRotation(c.rotation);
        f.magnify.setValue(c.magnification);
        // The point must be selected first, since a press elsewhere than on the selected point
        // adds one. Each grab is the centre of its square.
        f.view.setSelectedPoint(f.owner.edited->pointAtIndex(1));
        PostedNotifications posts(
            {QVMutableSymbol::SymbolWillChangeNotification, QVMutableSymbol::SymbolChangedNotification});
        f.mouse(QEvent::MouseButtonPress, c.grab, Qt::LeftButton);
        // Two moves at different distances show that the offsets from the grab are not added up:
        // at ×1 the point ends at 10 + 8 = 18, not at 10 + 3 + 8 = 21.
        f.mouse(QEvent::MouseMove, c.grab + QPointF(3, 0), Qt::LeftButton);
        f.mouse(QEvent::MouseMove, c.grab + QPointF(8, 0), Qt::LeftButton);
        f.mouse(QEvent::MouseButtonRelease, c.grab + QPointF(8, 0), Qt::NoButton);
        EXPECT_EQ(pointsOf(*f.owner.edited).back(), c.after);
        EXPECT_EQ(f.owner.edited->numberOfRows(), 2);
        // Both notifications come from the view, and the two moves in between add none.
        const QList<std::pair<QString, const void *>> expected = {
            {QVMutableSymbol::SymbolWillChangeNotification, &f.view},
            {QVMutableSymbol::SymbolChangedNotification, &f.view},
        };
        EXPECT_EQ(posts.namesAndObjects(), expected);
        // The preview registers nothing itself: its window does, having been told.
        EXPECT_FALSE(f.owner.undo.canUndo());
    }
}

TEST(QVSymbolPreviewViewTest, TheSelectedPointHasItsSquareAndTooltip)
{
    PreviewFixture f;
    // With nothing selected there is no square, and the same spot offers to add a point.
    EXPECT_EQ(f.view.selectedPointRect(), QRectF());
    EXPECT_EQ(f.view.toolTipAt({103, 83}), QStringLiteral("Click to add a point"));
    f.view.setSelectedPoint(f.owner.edited->pointAtIndex(1));
    // The square is 4 wide and centred on the point at (105, 85), so its lower left corner is
    // (103, 83). That corner counts as inside; one unit further left does not.
    EXPECT_EQ(f.view.selectedPointRect(), QRectF(103, 83, 4, 4));
    EXPECT_EQ(f.view.toolTipAt({103, 83}), QStringLiteral("click to drag"));
    EXPECT_EQ(f.view.toolTipAt({102, 83}), QStringLiteral("Click to add a point"));
    f.magnify.setValue(2);
    f.view.setRotation(180);
    // At rotation 180 and ×2 the point lies 20 below the origin, at (95, 65). Half a square less
    // gives (93, 63); the square itself does not grow with the magnification.
    EXPECT_EQ(f.view.selectedPointRect(), QRectF(93, 63, 4, 4));
    // A click beside the square adds a point instead of dragging.
    f.click({92, 60});
    EXPECT_EQ(f.owner.edited->numberOfRows(), 3);
}

TEST(QVSymbolPreviewViewTest, RotationReachesItsControlsWithoutAnsweringBack)
{
    QVSymbolPreviewView view;
    QSlider slider;
    slider.setRange(0, 360);
    QDoubleSpinBox field;
    field.setRange(0, 360);
    field.setDecimals(1);
    view.setSlider(&slider);
    view.setRotateField(&field);
    int answers = 0;
    // Connected before awakeFromNib, so its first setting of the controls is counted too. A
    // valueChanged from the slider could send its rounded value back as the rotation.
    QObject::connect(&slider, &QSlider::valueChanged, [&answers] { ++answers; });
    QObject::connect(&field, &QDoubleSpinBox::valueChanged, [&answers] { ++answers; });
    view.awakeFromNib();
    EXPECT_EQ(view.rotation(), 90);
    EXPECT_EQ(slider.value(), 90);
    view.Rotate(45.5);
    EXPECT_EQ(view.rotation(), 45.5f);
    // The slider holds whole numbers and shows 46 for 45.5, while the view and the field keep the
    // half degree.
    EXPECT_EQ(slider.value(), 46);
    EXPECT_EQ(field.value(), 45.5);
    EXPECT_EQ(answers, 0);
}

TEST(QVSymbolPreviewViewTest, TracingImageIsDrawnUprightAroundItsCentre)
{
    PreviewFixture f;
    f.scale.setValue(50);
    f.magnify.setValue(2);
    EXPECT_EQ(f.view.backgroundBounds(), QRectF());
    f.view.setBackgroundImage(twoBandImage(100, 60));
    // 100 × 60 at 50 percent and ×2 stays 100 × 60. Centred on (80, 80), it starts at (80 - 50, 80
    // - 30).
    EXPECT_EQ(f.view.backgroundBounds(), QRectF(30, 50, 100, 60));

    f.owner.edited = symbolWith({});
    // The symbol is taken out so that its lines cannot cover the sampled pixels.
    f.view.setSymbol(nullptr);
    const QImage picture = f.picture();
    // The image spans x 30 to 130 and y 50 to 110. Red at y 100 and blue at y 60 show it is not
    // upside down; x 25 and x 140 lie just outside.
    EXPECT_TRUE(near(PreviewFixture::pixel(picture, {40, 100}), Qt::red));
    EXPECT_TRUE(near(PreviewFixture::pixel(picture, {40, 60}), Qt::blue));
    EXPECT_TRUE(near(PreviewFixture::pixel(picture, {25, 60}), Qt::white));
    EXPECT_TRUE(near(PreviewFixture::pixel(picture, {140, 100}), Qt::white));
}

TEST(QVSymbolPreviewViewTest, PictureShowsTheSymbolAndTheEditingAids)
{
    PreviewFixture f;
    // A closed square around the origin, covering x 75 to 115 and y 65 to 105 in the view.
    auto symbol = symbolWith({{-20, -20, 0}, {20, -20, 1}, {20, 20, 1}, {-20, 20, 1}, {-20, -20, 1}});
    f.owner.edited = symbol;
    f.view.setSymbol(symbol);
    // This point is not one of the symbol's, so its marker stands alone at (45, 135), clear of the
    // outline.
    f.view.setSelectedPoint(QVSymbolPoint::symbolPointWithX(-50, 50, 1));
    QImage picture = f.picture();
    EXPECT_LT(PreviewFixture::darkest(picture, {115, 70}), 160);             // right edge of the square
    EXPECT_TRUE(near(PreviewFixture::pixel(picture, {105, 95}), Qt::white)); // inside, unfilled
    EXPECT_TRUE(near(PreviewFixture::pixel(picture, {45, 135}), Qt::red));   // the selected point
    EXPECT_LT(PreviewFixture::darkest(picture, {20, 85}), 250);              // the cross-hair
    // The cross-hair is faint, hence the limit of 250 above. Away from it the paper must be pure
    // white, or that limit would prove nothing.
    EXPECT_EQ(PreviewFixture::darkest(picture, {20, 60}), 255);
    f.fill.setChecked(true);
    picture = f.picture();
    EXPECT_EQ(PreviewFixture::pixel(picture, {105, 95}), f.view.palette().color(QPalette::Highlight));
    saveScreenshot(f.view, QStringLiteral("symbol_preview"));
}

TEST(QVSymbolPreviewViewTest, PDFCopyHoldsTheImageAndSymbolOnly)
{
    PreviewFixture f;
    auto symbol = symbolWith({{-20, -20, 0}, {20, -20, 1}, {20, 20, 1}, {-20, 20, 1}, {-20, -20, 1}});
    f.view.setSymbol(symbol);
    f.view.setSelectedPoint(QVSymbolPoint::symbolPointWithX(-50, 50, 1));
    f.scale.setValue(20);
    f.view.setBackgroundImage(twoBandImage(100, 60)); // 20 × 12 around (80, 80)
    f.view.copyPDFtoClipboard();
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(clipboard->hasFormat(QVSymbolPreviewView::PDFPasteboardType));
    const QByteArray pdf = clipboard->data(QVSymbolPreviewView::PDFPasteboardType);

    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->numPages(), 1);
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    EXPECT_EQ(page->pageSizeF(), QSizeF(190, 170));
    // Without the paper, only what the page paints shows.
    document->setRenderHint(Poppler::Document::IgnorePaperColor);
    // At 72 dots per inch one pixel is one PDF point, so the page gives 190 × 170 pixels and the
    // view's coordinates still apply. ARGB32 keeps the alpha that the checks for unpainted places
    // need.
    const QImage picture = page->renderToImage(72, 72).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(picture.size(), QSize(190, 170));
    // The symbol's right edge, and nothing else there.
    EXPECT_GT(PreviewFixture::mostOpaque(picture, {115, 70}), 100);
    // The image covers x 70 to 90 and y 74 to 86, so y 84 falls in its upper band and y 76 in its
    // lower one.
    EXPECT_TRUE(near(PreviewFixture::pixel(picture, {80, 84}), Qt::red));
    EXPECT_TRUE(near(PreviewFixture::pixel(picture, {80, 76}), Qt::blue));
    // No white background, no cross-hair and no red square.
    for (const QPointF at :
         {QPointF(5, 5), QPointF(105, 95), QPointF(20, 85), QPointF(95, 150), QPointF(45, 135)})
        EXPECT_EQ(PreviewFixture::mostOpaque(picture, at), 0) << at.x() << ", " << at.y();
}

TEST(QVSymbolPreviewViewTest, TracingImageFromPasteboard)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto file = [&folder](const char *name, const QByteArray &bytes) {
        return QUrl::fromLocalFile(writeFile(folder, name, bytes));
    };
    // None of these three files loads as a picture, so a search through the list has to go past
    // them.
    const QUrl text = file("notes.txt", "not a picture");
    const QUrl broken = file("broken.png", "\x89PNG\r\n\x1a\n broken");
    const QUrl pictureAsText = file("picture.txt", "");
    // The pictures differ in size, so the size of the loaded image tells which source it came
    // from.
    twoBandImage(30, 20).save(folder.filePath(QStringLiteral("good.png")));
    twoBandImage(7, 5).save(folder.filePath(QStringLiteral("second.png")));
    const QUrl good = QUrl::fromLocalFile(folder.filePath(QStringLiteral("good.png")));
    const QUrl second = QUrl::fromLocalFile(folder.filePath(QStringLiteral("second.png")));

    // Local files take precedence: when none of them loads, image data offered alongside is not
    // used instead. A web address does not count as a file, so there the 4 × 3 image data is
    // taken. No expected size means that the call returns false and sets no image.
    struct Case {
        const char *name;
        QList<QUrl> urls;
        bool withImage;
        std::optional<QSize> loaded;
    } cases[] = {
        {"first file that loads", {text, broken, good, second}, false, QSize(30, 20)},
        {"files without a picture", {text, broken, pictureAsText}, true, std::nullopt},
        {"image data", {}, true, QSize(4, 3)},
        {"web addresses are no files",
         {QUrl(QStringLiteral("https://example.org/a.png"))},
         true,
         QSize(4, 3)},
        {"nothing usable", {}, false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVSymbolPreviewView view;
        QMimeData data;
        data.setUrls(c.urls);
        if (c.withImage)
            data.setImageData(twoBandImage(4, 3));
        EXPECT_EQ(view.addBackgroundFromPasteboard(&data), c.loaded.has_value());
        EXPECT_EQ(view.backgroundImage().has_value(), c.loaded.has_value());
        // The checks above do not stop the test when they fail, so both values are tested before
        // they are dereferenced.
        if (c.loaded && view.backgroundImage()) {
            EXPECT_EQ(view.backgroundImage()->size(), *c.loaded);
        }
    }
}
