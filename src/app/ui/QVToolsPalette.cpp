#include "app/ui/QVToolsPalette.h"

#include "document/QVDocument.h"
#include "document/ui/QVLayerPopUpButton.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "platform/ui/QtMenuItems.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
constexpr int CellIconSize = 32;

QLineEdit *readoutField(QWidget *parent, const QString &toolTip)
{
    auto *field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    field->setToolTip(toolTip);
    // Room for a long scale-feet length with its prefix.
    field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("dx: -123'-11.75\"")) + 10);
    return field;
}
} // namespace

QVToolsPalette::QVToolsPalette(QWidget *parent) : QToolBar(parent)
{
    setWindowTitle(tr("Tools"));
    setObjectName(QStringLiteral("toolspalette"));
    // The palette stays where its window put it; a window too narrow for it shows the controls
    // that do not fit behind the tool bar's extension button, as any tool bar does.
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setIconSize(QSize(CellIconSize, CellIconSize));

    _matrix = new QButtonGroup(this);
    _matrix->setExclusive(true);
    for (int column = 0; column < QVTools::ToolCount; ++column) {
        auto *cell = new QToolButton(this);
        cell->setCheckable(true);
        cell->setAutoRaise(true);
        cell->setIconSize(QSize(CellIconSize, CellIconSize));
        cell->setFocusPolicy(Qt::NoFocus);
        cell->installEventFilter(this);
        _matrix->addButton(cell, column);
        addWidget(cell);
    }
    connect(_matrix, &QButtonGroup::idClicked, this, &QVToolsPalette::cellClicked);

    // Beside the cells, in stacked pairs so that the row stays narrow: the two pop-ups, the
    // location (x over y), the drag (dx over dy) and the two mode toggles. Each pair is one item
    // of the tool bar, so that it moves behind the extension button whole.
    const auto group = [this](QLayout *layout, bool separated = true) {
        auto *widget = new QWidget(this);
        // The row's spare room goes to the window's spring, not into the pairs.
        widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        layout->setContentsMargins(0, 0, 0, 0);
        widget->setLayout(layout);
        if (separated)
            addSeparator();
        addWidget(widget);
        return widget;
    };
    auto *popUps = new QVBoxLayout;
    popUps->setSpacing(2);
    QWidget *popUpsGroup = group(popUps);
    _layerPopUp = new QVLayerPopUpButton(popUpsGroup);
    _layerPopUp->setToolTip(tr("Current layer"));
    _layerPopUp->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _layerPopUp->setMinimumContentsLength(14);
    popUps->addWidget(_layerPopUp);
    // A pull-down: its first item is the title it always shows, the others its menu.
    _userViewPopUp = new QToolButton(popUpsGroup);
    _userViewPopUp->setToolTip(tr("Saved views"));
    _userViewPopUp->setPopupMode(QToolButton::InstantPopup);
    _userViewPopUp->setToolButtonStyle(Qt::ToolButtonTextOnly);
    _userViewPopUp->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _userViewPopUp->setMenu(new QMenu(_userViewPopUp));
    popUps->addWidget(_userViewPopUp);

    // The location and the drag are items of their own, so that each fits a narrow window.
    auto *location = new QGridLayout;
    location->setHorizontalSpacing(4);
    location->setVerticalSpacing(2);
    QWidget *locationGroup = group(location);
    _xLocationField = readoutField(locationGroup, tr("Horizontal position of the mouse"));
    _yLocationField = readoutField(locationGroup, tr("Vertical position of the mouse"));
    location->addWidget(new QLabel(tr("x"), locationGroup), 0, 0);
    location->addWidget(_xLocationField, 0, 1);
    location->addWidget(new QLabel(tr("y"), locationGroup), 1, 0);
    location->addWidget(_yLocationField, 1, 1);
    auto *drag = new QVBoxLayout;
    drag->setSpacing(2);
    QWidget *dragGroup = group(drag, false);
    _xDeltaField = readoutField(dragGroup, tr("How far the mouse was dragged across"));
    _yDeltaField = readoutField(dragGroup, tr("How far the mouse was dragged up or down, or the distance"));
    drag->addWidget(_xDeltaField);
    drag->addWidget(_yDeltaField);

    auto *modes = new QVBoxLayout;
    modes->setSpacing(2);
    QWidget *modesGroup = group(modes);
    auto *threeD = new QToolButton(modesGroup);
    threeD->setText(tr("3D"));
    threeD->setToolTip(tr("Rectangles and lines are drawn with heights"));
    threeD->setCheckable(true);
    threeD->setFocusPolicy(Qt::NoFocus);
    threeD->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(threeD, &QToolButton::clicked, this, [threeD] { QVTools::toggleTool3DMode(threeD); });
    _tool3DModeButton = threeD;
    modes->addWidget(threeD);
    auto *delta = new QToolButton(modesGroup);
    delta->setText(tr("Distance"));
    delta->setToolTip(tr("The drag readout shows the straight distance instead of dx and dy"));
    delta->setCheckable(true);
    delta->setFocusPolicy(Qt::NoFocus);
    delta->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(delta, &QToolButton::clicked, this, [this] { _tools.toggleToolDeltaMode(); });
    _toolDeltaModeButton = delta;
    modes->addWidget(delta);

    _tools.setDisplay(this);
    _tools.awakeFromNib();
}

QVToolsPalette::~QVToolsPalette()
{
    _tools.setDisplay(nullptr);
}

void QVToolsPalette::setDocument(QVDocument *document)
{
    _tools.setDocument(document);
}

QSize QVToolsPalette::minimumSizeHint() const
{
    // Folded, the row needs little; unfolded, each item must still fit a row of its own beside
    // the extension button, so the palette is never narrower than its widest item and that button.
    QSize size = QToolBar::minimumSizeHint();
    int widest = 0;
    for (QAction *action : actions())
        if (const QWidget *widget = widgetForAction(action))
            widest = std::max(widest, widget->minimumSizeHint().expandedTo(widget->minimumSize()).width());
    const QMargins margins = layout()->contentsMargins();
    const int extension = style()->pixelMetric(QStyle::PM_ToolBarExtensionExtent, nullptr, this);
    size.setWidth(std::max(size.width(),
                           margins.left() + widest + layout()->spacing() + extension + margins.right()));
    return size;
}

QToolButton *QVToolsPalette::cellButton(int column) const
{
    return qobject_cast<QToolButton *>(_matrix->button(column));
}

QPixmap QVToolsPalette::pixmapNamed(const QString &name)
{
    const QImage image = name.isEmpty() ? QImage() : _tools.imageNamed(name);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

void QVToolsPalette::toolCellsChanged()
{
    for (int column = 0; column < QVTools::ToolCount; ++column) {
        const QVTools::Cell &cell = _tools.cell(column);
        QToolButton *button = cellButton(column);
        // The checked cell shows its alternate image: the icon's On state.
        QIcon icon;
        const QPixmap normal = pixmapNamed(cell.image);
        const QPixmap alternate = pixmapNamed(cell.alternateImage);
        if (!normal.isNull())
            icon.addPixmap(normal, QIcon::Normal, QIcon::Off);
        if (!alternate.isNull())
            icon.addPixmap(alternate, QIcon::Normal, QIcon::On);
        button->setIcon(icon);
        const QString tip = Strings::localized(cell.tooltipKey);
        button->setToolTip(tip);
        // A cell without an image still says what it is.
        button->setText(tip);
        button->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    }
    if (QAbstractButton *selected = _matrix->button(_tools.selectedCell()))
        selected->setChecked(true);
    _tool3DModeButton->setChecked(UserDefaults::standard().boolForKey(QVTools::Tools3DModeKey));
    _toolDeltaModeButton->setChecked(_tools.deltaMode());
}

void QVToolsPalette::readoutsChanged()
{
    _xLocationField->setText(_tools.xLocationString());
    _yLocationField->setText(_tools.yLocationString());
    _xDeltaField->setText(_tools.xDeltaString());
    _yDeltaField->setText(_tools.yDeltaString());
}

void QVToolsPalette::updateLayers()
{
    // Handing the manager over also follows a document that took a new one; the pop-up then
    // rebuilds itself on the document's later layer changes.
    QVDocument *document = _tools.document();
    _layerPopUp->setLayerManager(document ? document->layerManager() : nullptr);
}

void QVToolsPalette::updateUserViews()
{
    const QStringList titles = _tools.userViewTitles();
    QMenu *menu = _userViewPopUp->menu();
    menu->clear();
    _userViewPopUp->setText(titles.value(0));
    for (int index = 1; index < titles.size(); ++index) {
        if (_tools.userViewItems().value(index).separator)
            menu->addSeparator();
        else
            // A view's name is text: an ampersand is no mnemonic.
            menu->addAction(QtMenuItems::shownText(titles.at(index)), this,
                            [this, index] { _tools.chooseUserView(index); });
    }
    _userViewPopUp->setEnabled(_tools.document() != nullptr);
}

void QVToolsPalette::cellClicked(int column)
{
    _tools.selectionDidChange(column);
    // The double action follows the click's own action, as on the second click of the pair.
    if (column == _doubleClickedCell)
        _tools.matrixDoubleAction();
    _doubleClickedCell = -1;
}

bool QVToolsPalette::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        const int column = _matrix->id(qobject_cast<QAbstractButton *>(watched));
        if (column >= 0)
            _doubleClickedCell = column;
    } else if (event->type() == QEvent::MouseButtonPress) {
        _doubleClickedCell = -1;
    }
    // The button still takes the second press, so the pair gives two clicks.
    return QToolBar::eventFilter(watched, event);
}
