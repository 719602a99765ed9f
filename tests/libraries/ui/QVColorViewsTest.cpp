// The colour views: the swatch strip is 12 points a swatch and a click asks for the entry under
// it; with transmission colours on, a band 14 points in from top and bottom shows the spectrum's
// colour, and an entry without one shows no band; a swatch selects only when released over
// itself; the colour well tells its delegate before the panel opens; the spectrum curve runs
// from the bottom (0 %) to the top (100 %) and needs two samples; Return walks down the values.
#include "libraries/QVColorLibrary.h"
#include "libraries/ui/QVColorSwatch.h"
#include "libraries/ui/QVColorWell.h"
#include "libraries/ui/QVColorsView.h"
#include "libraries/ui/QVTransmissionValuesTableView.h"
#include "libraries/ui/QVTransmissionView.h"
#include "platform/Paths.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include "common/Screenshot.h"

namespace
{

// Serves both view interfaces from one object. The strip takes its entries from library() and
// reports clicks to selectEntryAtIndex, which only notes the index and moves no selection; the
// curve draws whatever selectedEntry returns, and a null entry stands for nothing selected.
class LibraryOwner : public QVColorsViewOwner, public QVTransmissionViewOwner
{
public:
    const QVColorLibrary *library() const override { return colors.get(); }
    void selectEntryAtIndex(qint64 index) override { selected.append(index); }
    QVColorEntryPtr selectedEntry() const override { return entry; }

    std::shared_ptr<QVColorLibrary> colors = QVColorLibrary::library();
    QList<qint64> selected;
    QVColorEntryPtr entry;
};

// Either part may be left out: std::nullopt gives an entry without a screen colour, an empty list
// one without a spectrum. The serial runs on through the whole process, so a test must not count
// on a particular name.
QVColorEntryPtr entry(std::optional<Color> screen, QList<double> spectrum)
{
    // A library keeps one entry of a name.
    static int serial = 0;
    auto result = QVColorEntry::colorEntry();
    result->setName(QStringLiteral("R%1").arg(++serial));
    result->setColor(screen);
    result->setTransmissionValues(spectrum);
    return result;
}

// A spectrum with the same value in all its samples.
QList<double> flat(double percent, int samples = 10)
{
    return QList<double>(samples, percent);
}

// Compared as 8-bit RGB, as the image holds them.
QRgb pixel(const QImage &image, int x, int y)
{
    return image.pixel(x, y);
}

// QColor::rgb() gives an opaque value, so a comparison with it also fails for a pixel that is not
// fully opaque.
QRgb rgb(const QColor &color)
{
    return color.rgb();
}

} // namespace

TEST(QVColorsViewTest, StripOfSwatchesAndClicks)
{
    LibraryOwner owner;
    // 300 swatches of 12 points make a strip of 3600, far wider than the 200 points of the scroll
    // area, so there is something to scroll.
    for (int i = 0; i < 300; ++i)
        owner.colors->addEntriesFromArray(
            {entry(Color::colorWithCalibratedRed(i / 300.0, 0.5, 0.5), flat(50))});
    QScrollArea area;
    auto *view = new QVColorsView;
    view->setOwner(&owner);
    area.setWidget(view);
    // A bar that is there from the start keeps the viewport's height the same before and after the
    // strip gets its full width.
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area.resize(200, 80);
    area.show();
    QCoreApplication::processEvents();
    // Called only once the area is shown and laid out, because the swatch height is checked
    // against the viewport's height, which is not settled earlier.
    view->awakeFromNib();
    EXPECT_EQ(view->width(), 3600);
    EXPECT_EQ(view->swatchHeight(), area.viewport()->height());
    EXPECT_EQ(view->selectionIndex(), -1);
    EXPECT_EQ(view->rectForIndex(2), QRectF(24, 0, 12, view->swatchHeight()));

    // x = 30 lies inside swatch 2 (24 to 35). x = 36 is the first point of swatch 3, so a click on
    // a boundary belongs to the swatch on its right.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(30, 10));
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(36, 10));
    EXPECT_EQ(owner.selected, (QList<qint64>{2, 3}));

    // Selecting a swatch out of sight brings it into view.
    view->setSelectionIndex(250);
    // Swatch 250 covers 3000 to 3012. The two checks ask that all of it is visible and leave open
    // where in the viewport it ends up.
    const int scrolled = area.horizontalScrollBar()->value();
    EXPECT_LE(scrolled, 3000);
    EXPECT_GE(scrolled + area.viewport()->width(), 3012);
}

TEST(QVColorsViewTest, TransmissionBandsAndSelection)
{
    LibraryOwner owner;
    owner.colors->addEntriesFromArray({
        entry(Color::colorWithCalibratedRed(1, 0, 0), flat(80)),
        entry(Color::colorWithCalibratedRed(0, 0, 1), {}), // no spectrum colour
        entry(std::nullopt, flat(30)),                     // no screen colour
    });
    // Checks the fixture first: the band colour is dereferenced further down, and the second
    // swatch proves something only if it really has no spectrum colour.
    ASSERT_TRUE(owner.colors->entryAtIndex(0)->colorWithTransmissionValues());
    ASSERT_FALSE(owner.colors->entryAtIndex(1)->colorWithTransmissionValues());
    QVColorsView view;
    view.setOwner(&owner);
    view.resize(36, 60);
    // With no scroll area around it the strip keeps its height of 60; three swatches make the 36
    // points of width. The pixel positions below rely on exactly this size.
    view.setupFrameSize();
    ASSERT_EQ(view.size(), QSize(36, 60));

    // Green marks what the view leaves unpainted. The empty render flags matter: the default ones
    // would draw the window background over the green.
    const auto render = [&view] {
        QImage image(view.size(), QImage::Format_ARGB32);
        image.fill(Qt::green);
        view.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    QImage image = render();
    // x = 6, 18 and 30 are near the middles of swatches 0, 1 and 2.
    EXPECT_EQ(pixel(image, 6, 30), rgb(QColor(Qt::red)));
    EXPECT_EQ(pixel(image, 18, 30), rgb(QColor(Qt::blue)));
    EXPECT_EQ(pixel(image, 30, 30), rgb(QColor(Qt::green))); // nothing painted

    view.toggleShowTransmissionColors();
    EXPECT_TRUE(view.showTransmissionColors());
    image = render();
    const QColor band = owner.colors->entryAtIndex(0)->colorWithTransmissionValues()->toQColor();
    // At a height of 60 the band fills rows 14 to 45, as 60 - 14 = 46 is the first row below it.
    // Both edges are checked from both sides.
    EXPECT_EQ(pixel(image, 6, 13), rgb(QColor(Qt::red)));
    EXPECT_EQ(pixel(image, 6, 14), rgb(band));
    EXPECT_EQ(pixel(image, 6, 45), rgb(band));
    EXPECT_EQ(pixel(image, 6, 46), rgb(QColor(Qt::red)));
    EXPECT_EQ(pixel(image, 18, 30), rgb(QColor(Qt::blue))); // no band rather than a wrong one
    EXPECT_EQ(pixel(image, 30, 30),
              rgb(owner.colors->entryAtIndex(2)->colorWithTransmissionValues()->toQColor()));

    // Swatch 1 starts at x = 12, so its outline stands at x = 13 and is one point wide. The bands
    // are still on, but this entry has none, hence blue on either side of the line.
    view.setSelectionIndex(1);
    image = render();
    EXPECT_EQ(pixel(image, 13, 30), rgb(QColor(Qt::black))); // the outline, one point in
    EXPECT_EQ(pixel(image, 12, 30), rgb(QColor(Qt::blue)));
    EXPECT_EQ(pixel(image, 14, 30), rgb(QColor(Qt::blue)));
    // x = 1 is where an outline of swatch 0 would stand, and y = 5 is above its band.
    EXPECT_EQ(pixel(image, 1, 5), rgb(QColor(Qt::red))); // no outline on the others
}

TEST(QVColorSwatchTest, SelectsOnlyWhenReleasedOverItself)
{
    class Delegate : public QVColorSwatchDelegate
    {
    public:
        void swatchSelected(QVColorSwatch *swatch) override { selected.append(swatch); }
        QList<QVColorSwatch *> selected;
    } delegate;
    QVColorSwatch swatch;
    EXPECT_EQ(swatch.color(), Color::whiteColor());
    swatch.setDelegate(&delegate);
    swatch.resize(20, 20);

    // The release at x = 30 is outside the width of 20 but still reaches the swatch. It must clear
    // the highlight without telling the delegate.
    QTest::mousePress(&swatch, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(swatch.hilited());
    QTest::mouseRelease(&swatch, Qt::LeftButton, {}, QPoint(30, 10));
    EXPECT_FALSE(swatch.hilited());
    EXPECT_TRUE(delegate.selected.isEmpty());

    QTest::mousePress(&swatch, Qt::LeftButton, {}, QPoint(10, 10));
    // (19, 19) is the last point inside and not the point pressed, so what counts is being over
    // the swatch, not staying put. The list then holds one item, which also shows that the first
    // release added none.
    QTest::mouseRelease(&swatch, Qt::LeftButton, {}, QPoint(19, 19));
    EXPECT_FALSE(swatch.hilited());
    EXPECT_EQ(delegate.selected, QList<QVColorSwatch *>{&swatch});

    // Pressed, it shows its highlight over its colour.
    swatch.setColor(Color::colorWithCalibratedRed(0, 0.5, 0));
    // The button stays down while the image is taken, since the highlight goes with the release.
    // It shows at the edge (x = 0), while the middle keeps the swatch's own colour.
    QTest::mousePress(&swatch, Qt::LeftButton, {}, QPoint(10, 10));
    QImage image(swatch.size(), QImage::Format_ARGB32);
    swatch.render(&image);
    EXPECT_EQ(image.pixel(0, 10), swatch.palette().color(QPalette::Highlight).rgb());
    EXPECT_EQ(image.pixel(10, 10), Color::colorWithCalibratedRed(0, 0.5, 0).toQColor().rgb());
    QTest::mouseRelease(&swatch, Qt::LeftButton, {}, QPoint(10, 10));
}

TEST(QVColorWellTest, DelegateHearsTheColourBeforeThePanelOpens)
{
    class Delegate : public QVColorWellDelegate
    {
    public:
        void colorWell(QVColorWell *well, const Color &color) override
        {
            heard.append(color);
            // Notes the panel's state during the call, as the order could not be told afterwards.
            // The panel may not exist yet at the first click, hence the null check.
            panelWasOpen = well->colorPanel() && well->colorPanel()->isVisible();
        }
        QList<Color> heard;
        bool panelWasOpen = false;
    } delegate;
    QVColorWell well;
    well.setDelegate(&delegate);
    const Color red = Color::colorWithCalibratedRed(1, 0, 0);
    // Set before the signal is connected, so that changes holds only what happens from the click
    // on.
    well.setColor(red);
    QList<Color> changes;
    QObject::connect(&well, &QVColorWell::colorChanged, [&changes](const Color &c) { changes.append(c); });

    QTest::mouseClick(&well, Qt::LeftButton);
    EXPECT_EQ(delegate.heard, QList<Color>{red});
    EXPECT_FALSE(delegate.panelWasOpen);
    ASSERT_TRUE(well.colorPanel());
    EXPECT_TRUE(well.colorPanel()->isVisible());
    EXPECT_EQ(well.colorPanel()->currentColor(), red.toQColor());
    EXPECT_TRUE(changes.isEmpty()); // showing the well's colour is no pick

    // A new current colour in the panel reaches the well at once and gives exactly one
    // colorChanged.
    well.colorPanel()->setCurrentColor(Qt::blue);
    EXPECT_EQ(well.color().toQColor(), QColor(Qt::blue));
    ASSERT_EQ(changes.size(), 1);
    // Hidden again so that the second click is another opening. The delegate then hears the picked
    // blue, not the red the well began with.
    well.colorPanel()->hide();
    QTest::mouseClick(&well, Qt::LeftButton);
    EXPECT_EQ(delegate.heard.size(), 2);
    EXPECT_EQ(delegate.heard.last().toQColor(), QColor(Qt::blue));
}

TEST(QVTransmissionViewTest, CurveFromBottomToTop)
{
    LibraryOwner owner;
    QVTransmissionView view;
    view.setOwner(&owner);
    // The size makes the arithmetic plain: ten samples 10 points apart span x = 0 to 90, and 101
    // rows give one point for each percent, so p % lies at about y = 101 - p.
    view.resize(91, 101);
    const auto render = [&view] {
        QImage image(view.size(), QImage::Format_ARGB32);
        image.fill(Qt::green);
        view.render(&image);
        return image;
    };
    // Takes the darkest of three neighbouring rows, so a line drawn one row off or smoothed over
    // two still counts. The clamp keeps the lookup inside the image at its top and bottom.
    const auto dark = [](const QImage &image, int x, int y) {
        int darkest = 255;
        for (int dy = -1; dy <= 1; ++dy)
            darkest = std::min(darkest, qGray(image.pixel(x, std::clamp(y + dy, 0, image.height() - 1))));
        return darkest < 200;
    };

    // Nothing selected: white.
    QImage image = render();
    EXPECT_EQ(image.pixel(45, 50), rgb(QColor(Qt::white)));
    EXPECT_FALSE(dark(image, 45, 30));

    // A spectrum rising from 0 % to 90 % in ten steps of 10 points.
    QList<double> rising;
    for (int i = 0; i < 10; ++i)
        rising.append(i * 10);
    owner.entry = entry(std::nullopt, rising);
    image = render();
    // 70 % at x = 70 lies 70 points above the bottom edge.
    EXPECT_TRUE(dark(image, 65, 101 - 65));
    // x = 65 is halfway between the samples 60 % and 70 %, so the curve passes at 65 %. At 30 %
    // the same column meets neither the curve nor a grid line.
    EXPECT_FALSE(dark(image, 65, 101 - 30));
    EXPECT_TRUE(dark(image, 70, 15));       // the sample's grid line
    EXPECT_TRUE(dark(image, 45, 101 - 40)); // a grid line at 40 %
    // The curve is at 45 % here and no grid line runs at 50 %. That row is therefore free to show
    // below whether a lone sample of 50 gets drawn.
    EXPECT_FALSE(dark(image, 45, 101 - 50));

    // With fewer than two samples only the grid shows.
    for (const QList<double> &few : {QList<double>{}, QList<double>{50}}) {
        owner.entry = entry(std::nullopt, few);
        image = render();
        EXPECT_TRUE(dark(image, 45, 101 - 60));
        EXPECT_FALSE(dark(image, 45, 101 - 50));
        EXPECT_FALSE(dark(image, 0 + 1, 101 - 50)); // no vertical line at the first sample
    }
}

TEST(QVTransmissionValuesTableViewTest, ReturnWalksDownTheValues)
{
    QStandardItemModel values(10, 1);
    for (int row = 0; row < 10; ++row)
        values.setItem(row, 0, new QStandardItem(QString::number(row * 10)));
    QVTransmissionValuesTableView table;
    table.setModel(&values);
    table.show();
    // Expects the editor to be open already. For the second row this is the proof that Return
    // opened it, since the test calls edit() only for the first.
    const auto type = [&table](int row, const QString &text) {
        const QModelIndex cell = table.model()->index(row, 0);
        auto *editor = qobject_cast<QLineEdit *>(table.indexWidget(cell));
        EXPECT_TRUE(editor) << row;
        if (!editor)
            return;
        // The whole value is selected, so typing replaces it instead of adding to it.
        EXPECT_EQ(editor->selectedText(), editor->text());
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    // Row 8 of 0 to 9: one Return moves on to the last row, the next has nowhere to go. It must
    // still store the value, stay on row 9 and close the editor.
    table.setCurrentIndex(values.index(8, 0));
    table.edit(values.index(8, 0));
    type(8, QStringLiteral("81"));
    EXPECT_EQ(values.item(8)->text(), QStringLiteral("81"));
    EXPECT_EQ(table.currentIndex(), values.index(9, 0));
    type(9, QStringLiteral("91"));
    EXPECT_EQ(values.item(9)->text(), QStringLiteral("91"));
    EXPECT_EQ(table.currentIndex(), values.index(9, 0));
    EXPECT_FALSE(table.indexWidget(values.index(9, 0)));
}

TEST(QVColorsViewTest, ShippedColoursScreenshot)
{
    const QString file = Paths::resourcesFolder() + QStringLiteral("/colors/Zephlot.qvcolors");
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
    LibraryOwner owner;
    owner.colors = QVColorLibrary::libraryWithXMLData(in.readAll());
    ASSERT_TRUE(owner.colors && owner.colors->count() > 0);
    for (bool bands : {false, true}) {
        QScrollArea area;
        // The scroll area owns the strip from setWidget on and deletes it at the end of the pass.
        auto *view = new QVColorsView;
        view->setOwner(&owner);
        area.setWidget(view);
        // 12 points a swatch and 4 more, up to 720: 59 swatches give 712, while 60 would give 724
        // and are cut.
        area.resize(std::min<int>(int(owner.colors->count()) * 12 + 4, 720), 70);
        area.show();
        QCoreApplication::processEvents();
        view->awakeFromNib();
        view->setShowTransmissionColors(bands);
        view->setSelectionIndex(4);
        saveScreenshot(area, bands ? QStringLiteral("colors_strip_bands") : QStringLiteral("colors_strip"));
    }
    // The same entry that is selected in the strip pictures.
    owner.entry = owner.colors->entryAtIndex(4);
    QVTransmissionView curve;
    curve.setOwner(&owner);
    curve.resize(curve.sizeHint());
    saveScreenshot(curve, QStringLiteral("transmission_curve"));
}
