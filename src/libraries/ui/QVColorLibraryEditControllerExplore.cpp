// The explore tab of the colour library window.
#include "libraries/QVLibraryEditorOwner.h"
#include "libraries/ui/QVColorLibraryEditController.h"
#include "libraries/ui/QVColorWell.h"
#include "platform/Strings.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Looks like a label, but the text in it can still be selected and copied.
QLineEdit *readOnlyField(QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setFrame(false);
    return field;
}

} // namespace

// The controller is the delegate of every swatch made here, so a click on one arrives in
// swatchSelected, which tells the swatches apart by their pointers.
QVColorSwatch *QVColorLibraryEditController::makeSwatch(QWidget *parent)
{
    auto *swatch = new QVColorSwatch(parent);
    swatch->setDelegate(this);
    swatch->setFixedSize(32, 32);
    return swatch;
}

// Fills the member pointers and swatch lists that the other explore methods use without a null
// check, so it has to run before them. The tab is created without a parent, and the caller must
// place it in one.
QWidget *QVColorLibraryEditController::buildExploreTab()
{
    auto *tab = new QWidget;

    _exploreColorWell = new QVColorWell(tab);
    _exploreColorWell->setFixedSize(72, 48);
    // The well emits this for picks in its panel, not for setColor, so setExploreColorEntry can
    // recolour the well without starting another search.
    connect(_exploreColorWell, &QVColorWell::colorChanged, this,
            &QVColorLibraryEditController::exploreColorWellChanged);
    _exploreNameField = new QLineEdit(tab);
    _exploreNameField->setPlaceholderText(text("Find Color"));
    // Searching on Return rather than on each change of text means the setText in
    // setExploreColorEntry starts no search.
    connect(_exploreNameField, &QLineEdit::returnPressed, this,
            [this] { exploreColorNameChanged(_exploreNameField->text()); });
    _exploreFullNameField = readOnlyField(tab);
    auto *names = new QVBoxLayout;
    names->addWidget(_exploreNameField);
    names->addWidget(_exploreFullNameField);
    auto *main = new QHBoxLayout;
    main->addWidget(_exploreColorWell);
    main->addLayout(names, 1);

    // The hue offsets, each swatch over its name.
    const char *offsetTitles[] = {"1/6", "1/3", "Complement", "2/3", "5/6", "Plus", "Minus"};
    auto *related = new QGroupBox(text("Related Colors"), tab);
    auto *relatedGrid = new QGridLayout(related);
    // The count comes from HueOffsets while the titles are read by the same index, so an offset
    // added there needs a title in the same place here. The order of _hueSwatches is also the
    // order in which setExploreColorEntry reads the offsets.
    for (int i = 0; i < int(std::size(HueOffsets)); ++i) {
        QVColorSwatch *swatch = makeSwatch(related);
        swatch->setToolTip(text(offsetTitles[i]));
        _hueSwatches.append(swatch);
        relatedGrid->addWidget(swatch, 0, i, Qt::AlignHCenter);
        auto *label = new QLabel(text(offsetTitles[i]), related);
        label->setAlignment(Qt::AlignHCenter);
        relatedGrid->addWidget(label, 1, i);
    }

    auto *alternates = new QGroupBox(text("Nearest Alternatives"), tab);
    auto *alternatesGrid = new QGridLayout(alternates);
    _firstAltSwatch = makeSwatch(alternates);
    _secondAltSwatch = makeSwatch(alternates);
    _exploreFirstAltField = readOnlyField(alternates);
    _exploreSecondAltField = readOnlyField(alternates);
    alternatesGrid->addWidget(_firstAltSwatch, 0, 0);
    alternatesGrid->addWidget(_exploreFirstAltField, 0, 1);
    alternatesGrid->addWidget(_secondAltSwatch, 1, 0);
    alternatesGrid->addWidget(_exploreSecondAltField, 1, 1);
    alternatesGrid->setColumnStretch(1, 1);

    auto *favorites = new QGroupBox(text("Favorites"), tab);
    auto *favoritesRow = new QHBoxLayout(favorites);
    for (int i = 0; i < FavoriteSwatchCount; ++i) {
        QVColorSwatch *swatch = makeSwatch(favorites);
        // Overrides the 32 points makeSwatch has just set.
        swatch->setFixedSize(24, 24);
        // The place in this list is the place in favoriteColors(); swatchSelected relies on the
        // two matching.
        _favSwatches.append(swatch);
        favoritesRow->addWidget(swatch);
    }
    favoritesRow->addStretch();
    _exploreFavsButton = favoritesPullDown(favorites);
    QMenu *menu = _exploreFavsButton->menu();
    favoritesRow->addWidget(_exploreFavsButton);
    connect(menu, &QMenu::aboutToShow, this, [this] { buttonWillPopUp(_exploreFavsButton); });
    connect(menu, &QMenu::triggered, this, &QVColorLibraryEditController::exploreFavoritePopupSelectedItem);

    _prefixesField = new QLineEdit(tab);
    _prefixesField->setPlaceholderText(text("All names"));
    auto *prefixesButton = new QPushButton(text("Search Prefixes..."), tab);
    // In a dialog, an auto-default button can be pressed by Return in a line edit, and Return in
    // the name field is meant to search.
    prefixesButton->setAutoDefault(false);
    connect(prefixesButton, &QPushButton::clicked, this, &QVColorLibraryEditController::setSearchPrefixes);
    auto *prefixes = new QHBoxLayout;
    prefixes->addWidget(new QLabel(text("Search names beginning with:"), tab));
    prefixes->addWidget(_prefixesField, 1);
    prefixes->addWidget(prefixesButton);

    auto *apply = new QHBoxLayout;
    apply->addStretch();
    const std::pair<const char *, void (QVColorLibraryEditController::*)()> commands[] = {
        {"Use Color", &QVColorLibraryEditController::useColor},
        {"Set Stroke", &QVColorLibraryEditController::setStroke},
        {"Set Fill", &QVColorLibraryEditController::setFill},
    };
    for (const auto &[title, action] : commands) {
        auto *command = new QPushButton(text(title), tab);
        command->setAutoDefault(false);
        connect(command, &QPushButton::clicked, this, action);
        apply->addWidget(command);
    }

    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(main);
    layout->addWidget(related);
    layout->addWidget(alternates);
    layout->addWidget(favorites);
    layout->addLayout(prefixes);
    layout->addStretch();
    layout->addLayout(apply);
    return tab;
}

// Makes an entry the main one and derives the rest of the tab from it. A null entry clears
// _exploreMainEntry, which turns the three apply buttons into no-ops, and leaves what is displayed
// as it was.
void QVColorLibraryEditController::setExploreColorEntry(const QVColorEntryPtr &entry)
{
    _exploreMainEntry = entry;
    if (!entry)
        return;
    // Without a screen colour there is nothing to find colours near or to turn.
    const std::optional<Color> color = entry->color();
    _exploreColorWell->setColor(color.value_or(Color::whiteColor()));
    // Passing true keeps the search from calling back into this method, which would otherwise
    // recurse without end.
    if (color)
        setExploreEntriesUsingColor(*color, true);
    _exploreNameField->setText(entry->name());
    _exploreFullNameField->setText(entry->fullName());
    if (!color)
        return;
    for (int i = 0; i < _hueSwatches.size(); ++i)
        _hueSwatches.at(i)->setColor(colorFromColor(*color, HueOffsets[i]));
}

// Ranks the candidates by their difference from the colour. Unless alternatesOnly is set, the
// nearest becomes the main entry; the second and third become the alternatives. With no
// candidates, the tab stays as it is.
void QVColorLibraryEditController::setExploreEntriesUsingColor(const Color &color, bool alternatesOnly)
{
    const std::shared_ptr<QVColorLibrary> own = colors();
    QVColorEntryList candidates = QVColorLibrary::sharedEntriesAndEntries(
        own ? own->entries() : QVColorEntryList(), _prefixesField->text());
    if (candidates.isEmpty())
        return;
    // Converted once here rather than in each comparison of the sort.
    const Color target = color.colorUsingCalibratedRGB();
    // Being stable, the sort leaves equally distant entries in the order the candidate list had.
    std::stable_sort(candidates.begin(), candidates.end(), [&target](const auto &a, const auto &b) {
        return compareColorEntriesByDifference(*a, *b, target) < 0;
    });
    // This calls back here with alternatesOnly set and so fills the alternatives by the entry's
    // own colour. The code below then replaces them with those nearest to the colour that was
    // asked for.
    if (!alternatesOnly)
        setExploreColorEntry(candidates.first());
    const auto showAlternate = [](const QVColorEntryPtr &entry, QLineEdit *field, QVColorSwatch *swatch) {
        field->setText(QStringLiteral("%1 %2").arg(entry->name(), entry->fullName()));
        swatch->setColor(entry->color().value_or(Color::whiteColor()));
    };
    // Place 0 belongs to the main entry, so the first alternative needs two candidates and the
    // second needs three.
    if (candidates.size() >= 2) {
        _exploreFirstAltEntry = candidates.at(1);
        showAlternate(_exploreFirstAltEntry, _exploreFirstAltField, _firstAltSwatch);
    }
    if (candidates.size() >= 3) {
        _exploreSecondAltEntry = candidates.at(2);
        showAlternate(_exploreSecondAltEntry, _exploreSecondAltField, _secondAltSwatch);
    }
}

Color QVColorLibraryEditController::colorFromColor(const Color &color, double offsetHue)
{
    double hue = 0, saturation = 0, brightness = 0;
    color.getHue(&hue, &saturation, &brightness);
    hue -= offsetHue;
    if (hue < 0)
        hue += 1;
    else if (hue > 1)
        hue -= 1;
    // The result is opaque whatever the alpha of the colour passed in.
    return Color::colorWithHue(hue, saturation, brightness, 1).colorUsingCalibratedRGB();
}

// With three favourites, the first three swatches take their colours and the rest turn white. A
// favourite that matches no entry, or whose entry has no screen colour, is white too.
void QVColorLibraryEditController::setupExploreFavoriteSwatches()
{
    const QStringList favorites = favoriteColors();
    for (int i = 0; i < _favSwatches.size(); ++i) {
        QVColorEntryPtr entry = i < favorites.size() ? colorEntryMatching(favorites.at(i)) : nullptr;
        _favSwatches.at(i)->setColor(entry && entry->color() ? *entry->color() : Color::whiteColor());
    }
}

void QVColorLibraryEditController::swatchSelected(QVColorSwatch *swatch)
{
    if (swatch == _firstAltSwatch && _exploreFirstAltEntry) {
        setExploreColorEntry(_exploreFirstAltEntry);
        return;
    }
    if (swatch == _secondAltSwatch && _exploreSecondAltEntry) {
        setExploreColorEntry(_exploreSecondAltEntry);
        return;
    }
    const QStringList favorites = favoriteColors();
    const qsizetype favorite = _favSwatches.indexOf(swatch);
    // The list can be shorter or longer than the row of swatches. With three favourites, a click
    // on the fourth swatch fails this test and falls through to the colour search, as does a hue
    // swatch, for which indexOf gave -1.
    if (favorite >= 0 && favorite < std::min<qsizetype>(favorites.size(), FavoriteSwatchCount)) {
        setExploreColorEntry(colorEntryMatching(favorites.at(favorite)));
        return;
    }
    // Hue swatches carry a computed colour and no entry, so the library colour nearest to it is
    // looked up. An unused favourite searches for white in the same way.
    setExploreEntriesUsingColor(swatch->color(), false);
}

// A pick snaps to the library: the nearest entry becomes the main one and the well then takes that
// entry's colour in place of the picked one.
void QVColorLibraryEditController::exploreColorWellChanged()
{
    setExploreEntriesUsingColor(_exploreColorWell->color(), false);
}

void QVColorLibraryEditController::exploreColorNameChanged(const QString &string)
{
    const auto finder = QVColorEntryFinder::colorEntryFinderWithDelegate(this, QVariant());
    // Set before the lookup, so that a search by name reads the same prefix field as a search by
    // colour.
    finder->setPrefixlistWithString(_prefixesField->text());
    if (!finder->findColorEntryWithString(string, _cwindow, nullptr) && finder->selectedEntry())
        setExploreColorEntry(finder->selectedEntry());
}

// Tells favourites from commands by position: action 0 is no favourite, and actions 1 to n stand
// for favourites 0 to n-1. The list is read afresh here, so the menu must have been filled in the
// order of favoriteColors().
void QVColorLibraryEditController::exploreFavoritePopupSelectedItem(QAction *item)
{
    const QStringList favorites = favoriteColors();
    const qsizetype index = _exploreFavsButton->menu()->actions().indexOf(item);
    if (index >= 1 && index <= favorites.size()) {
        if (const QVColorEntryPtr entry = colorEntryMatching(favorites.at(index - 1)))
            setExploreColorEntry(entry);
    } else if (item->data() == DeleteFavoriteCommand) {
        chooseFavoriteToRemove();
    } else if (item->data() == AddFavoriteCommand && _exploreMainEntry) {
        addFavoriteFromMenu(_exploreMainEntry);
        // The new favourite may belong in one of the row's swatches.
        setupExploreFavoriteSwatches();
    }
}

// Hands over the name, so unlike setStroke and setFill it also works for an entry without a screen
// colour.
void QVColorLibraryEditController::useColor()
{
    if (_exploreMainEntry && _editorowner)
        _editorowner->useColorNamed(_exploreMainEntry->name());
}

// Passes the colour itself rather than the name, so an entry without a screen colour does nothing.
void QVColorLibraryEditController::setStroke()
{
    if (_exploreMainEntry && _exploreMainEntry->color() && _editorowner)
        _editorowner->setStrokeColor(*_exploreMainEntry->color());
}

void QVColorLibraryEditController::setFill()
{
    if (_exploreMainEntry && _exploreMainEntry->color() && _editorowner)
        _editorowner->setFillColor(*_exploreMainEntry->color());
}
