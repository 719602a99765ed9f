/*
 * Builds an editor for one symbol: a table of its points beside a preview with rotation,
 * magnification, fill and tracing image controls. Both views get the symbol through the window,
 * and changes to it come back as notifications posted before and after the change. The window
 * turns the earlier notification into an undo step that restores the old points, and answers the
 * later one by refreshing the preview. Menu transforms and scaling hand the undo manager to the
 * symbol instead. Steps are registered with the symbol as target, so they are dropped from the
 * manager before the symbol or the manager is replaced and when the window goes.
 */
#include "libraries/ui/QVSymbolEditorWindow.h"

#include "libraries/QVMutableSymbol.h"
#include "libraries/ui/QVSymbolPointsTableView.h"
#include "libraries/ui/QVSymbolPreviewView.h"
#include "platform/BoundedRead.h"
#include "platform/Dialogs.h"
#include "platform/PictureDecoding.h"
#include "platform/Strings.h"
#include "platform/UndoManager.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace
{

// Reads the words as Latin-1, so titles passed here must stay within that set; the "°" and "×"
// suffixes below are built with QStringLiteral and are not localized.
QString text(const char *words)
{
    return Strings::localized(QString::fromLatin1(words));
}

QPushButton *button(const char *title, QWidget *parent)
{
    auto *result = new QPushButton(text(title), parent);
    // Inside a dialog an auto-default button would be pressed by Return, which the point table
    // needs for ending a cell edit.
    result->setAutoDefault(false);
    return result;
}

} // namespace

// _undo is initialised from _ownUndo, so _ownUndo has to be declared first in the class. The calls
// below depend on their order too: observe() uses _preview as a sender filter, and setSymbol()
// reaches into both the table and the preview.
QVSymbolEditorWindow::QVSymbolEditorWindow(QWidget *parent)
    : QWidget(parent), _ownUndo(std::make_unique<UndoManager>()), _undo(_ownUndo.get())
{
    setWindowTitle(text("Symbol Editor"));
    buildWindow();
    observe();
    setSymbol(QVMutableSymbol::symbolWithInitialPoint());
}

QVSymbolEditorWindow::~QVSymbolEditorWindow()
{
    // The handlers capture this, so they must be gone before the window is.
    for (const ObserverToken &token : _tokens)
        NotificationCenter::defaultCenter().removeObserver(token);
    // Steps on a manager that outlives the window must not reach a symbol nobody edits.
    if (_symbol && _undo)
        _undo->removeAllActionsWithTarget(_symbol.get());
}

void QVSymbolEditorWindow::buildWindow()
{
    _table = new QVSymbolPointsTableView(this);
    _table->setOwner(this);
    _table->setMinimumWidth(260);

    auto *add = button("Add", this);
    auto *insert = button("Insert", this);
    auto *remove = button("Delete", this);
    connect(add, &QPushButton::clicked, _table, &QVSymbolPointsTableView::addPoint);
    connect(insert, &QPushButton::clicked, _table, &QVSymbolPointsTableView::insertPoint);
    connect(remove, &QPushButton::clicked, _table, &QVSymbolPointsTableView::deletePoint);

    // The whole-symbol transforms, each one undo step.
    auto *transforms = button("Transform", this);
    // The button does not take ownership of a menu given to setMenu, so the menu is made its child
    // here.
    auto *menu = new QMenu(transforms);
    using Transform = void (QVMutableSymbol::*)(UndoManager *);
    // One loop can serve these because they share a signature that takes just the undo manager.
    // Scaling needs a factor as well, so it has its own action after the loop.
    const std::pair<const char *, Transform> commands[] = {
        {"Centre", &QVMutableSymbol::centerPointsWithUndo},
        {"Centre Horizontally", &QVMutableSymbol::centerPointsHorizontallyWithUndo},
        {"Centre Vertically", &QVMutableSymbol::centerPointsVerticallyWithUndo},
        {"Flip Vertically", &QVMutableSymbol::flipPointsWithUndo},
        {"Flip Horizontally", &QVMutableSymbol::flipPointsHorizontallyWithUndo},
        {"Swap X and Y", &QVMutableSymbol::rotatePointsWithUndo},
    };
    for (const auto &[title, transform] : commands) {
        // The init-captures copy the pair's members, since the lambda runs long after the local
        // array is gone. The copied title pointer stays valid because it points to a string
        // literal.
        menu->addAction(text(title), this, [this, title = title, transform = transform] {
            if (!_symbol)
                return;
            (_symbol.get()->*transform)(_undo);
            nameStep(title);
        });
    }
    menu->addAction(text("Scale..."), this, &QVSymbolEditorWindow::scalePoints);
    transforms->setMenu(menu);

    auto *pointButtons = new QHBoxLayout;
    pointButtons->addWidget(add);
    pointButtons->addWidget(insert);
    pointButtons->addWidget(remove);
    pointButtons->addStretch();
    pointButtons->addWidget(transforms);
    auto *pointsColumn = new QVBoxLayout;
    pointsColumn->addWidget(_table, 1);
    pointsColumn->addLayout(pointButtons);

    _preview = new QVSymbolPreviewView(this);
    _preview->setOwner(this);
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    frameLayout->addWidget(_preview);

    _slider = new QSlider(Qt::Horizontal, this);
    _slider->setRange(0, 360);
    _rotateField = new QDoubleSpinBox(this);
    _rotateField->setRange(0, 360);
    _rotateField->setDecimals(1);
    _rotateField->setSuffix(QStringLiteral("°"));
    _magnify = new QDoubleSpinBox(this);
    _magnify->setRange(0.25, 20);
    _magnify->setSingleStep(0.25);
    _magnify->setValue(1);
    _magnify->setSuffix(QStringLiteral("×"));
    _fillBox = new QCheckBox(text("Fill"), this);
    _scaleBackgroundField = new QDoubleSpinBox(this);
    // The range is set before the value because a spin box clamps a new value to the range in
    // force. The lower bound of 1 also keeps the scale from reaching zero.
    _scaleBackgroundField->setRange(1, 1000);
    _scaleBackgroundField->setDecimals(0);
    _scaleBackgroundField->setValue(100);
    _scaleBackgroundField->setSuffix(QStringLiteral(" %"));
    _preview->setSlider(_slider);
    _preview->setRotateField(_rotateField);
    _preview->setMagnify(_magnify);
    _preview->setFillBox(_fillBox);
    _preview->setScaleBackgroundField(_scaleBackgroundField);
    _preview->awakeFromNib();
    // The controls are connected after their starting values are set, so setValue(1) and
    // setValue(100) above do not call the preview's slots.
    connect(_slider, &QSlider::valueChanged, _preview, [this](int value) { _preview->Rotate(value); });
    connect(_rotateField, &QDoubleSpinBox::valueChanged, _preview, &QVSymbolPreviewView::Rotate);
    connect(_magnify, &QDoubleSpinBox::valueChanged, _preview, &QVSymbolPreviewView::magnifyChange);
    connect(_fillBox, &QCheckBox::toggled, _preview, &QVSymbolPreviewView::fillBoxChange);
    connect(_scaleBackgroundField, &QDoubleSpinBox::valueChanged, _preview,
            &QVSymbolPreviewView::backgroundScaleChange);

    auto *openImage = button("Open...", this);
    auto *pasteImage = button("Paste", this);
    auto *clearImage = button("Clear", this);
    connect(openImage, &QPushButton::clicked, this, &QVSymbolEditorWindow::openTracingImage);
    connect(pasteImage, &QPushButton::clicked, this, &QVSymbolEditorWindow::pasteTracingImage);
    connect(clearImage, &QPushButton::clicked, this, &QVSymbolEditorWindow::clearTracingImage);

    auto *controls = new QGridLayout;
    controls->addWidget(new QLabel(text("Rotation:"), this), 0, 0);
    controls->addWidget(_slider, 0, 1);
    controls->addWidget(_rotateField, 0, 2);
    controls->addWidget(new QLabel(text("Magnification:"), this), 1, 0);
    controls->addWidget(_magnify, 1, 1, Qt::AlignLeft);
    controls->addWidget(_fillBox, 1, 2);
    controls->addWidget(new QLabel(text("Tracing image:"), this), 2, 0);
    auto *imageButtons = new QHBoxLayout;
    imageButtons->addWidget(openImage);
    imageButtons->addWidget(pasteImage);
    imageButtons->addWidget(clearImage);
    controls->addLayout(imageButtons, 2, 1, 1, 2);
    controls->addWidget(new QLabel(text("Image scale:"), this), 3, 0);
    controls->addWidget(_scaleBackgroundField, 3, 1, Qt::AlignLeft);

    auto *previewColumn = new QVBoxLayout;
    previewColumn->addWidget(frame, 0, Qt::AlignHCenter);
    previewColumn->addLayout(controls);
    previewColumn->addStretch();

    auto *layout = new QHBoxLayout(this);
    // With a stretch factor only on the points column, extra width goes to the table.
    layout->addLayout(pointsColumn, 1);
    layout->addLayout(previewColumn);

    // The preview's own commands, from its context menu.
    auto *copyPicture = new QAction(text("Copy Picture"), _preview);
    connect(copyPicture, &QAction::triggered, _preview, &QVSymbolPreviewView::copyPDFtoClipboard);
    auto *pastePicture = new QAction(text("Paste Tracing Image"), _preview);
    connect(pastePicture, &QAction::triggered, this, &QVSymbolEditorWindow::pasteTracingImage);
    _preview->addActions({copyPicture, pastePicture});
    _preview->setContextMenuPolicy(Qt::ActionsContextMenu);

    // Undo and redo go through the table, which tells the window's hosts about them.
    auto *undo = new QAction(this);
    undo->setShortcuts(QKeySequence::Undo);
    connect(undo, &QAction::triggered, _table, &QVSymbolPointsTableView::undo);
    auto *redo = new QAction(this);
    redo->setShortcuts(QKeySequence::Redo);
    connect(redo, &QAction::triggered, _table, &QVSymbolPointsTableView::redo);
    // No menu shows these two actions; adding them to the window is what makes their shortcuts
    // work.
    addActions({undo, redo});

    // Both signals are needed, since the current cell can move without the selection changing and
    // the reverse. They belong to the selection model the table has now: setModel on a QTableView
    // creates another one, so the model has to be in place by this point, and replacing it later
    // would lose these connections.
    connect(_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &QVSymbolEditorWindow::showSelectedPoint);
    connect(_table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &QVSymbolEditorWindow::showSelectedPoint);
}

void QVSymbolEditorWindow::observe()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // A cell edit announces itself with the points before it.
    _tokens.append(center.addObserverForName(
        QVMutableSymbol::SymbolWillChangeNotification, nullptr, [this](const Notification &notification) {
            // The sender is compared here rather than given as a filter, because setSymbol() can
            // replace _symbol while the observer stays registered. Edits to another window's
            // symbol are ignored.
            if (_symbol && notification.object == _symbol.get()) {
                registerEarlierPoints(QVMutableSymbol::pointsCopy(notification));
                nameStep("Edit Point");
            }
        }));
    // A drag of the selected point announces itself before the point moves.
    _tokens.append(center.addObserverForName(QVMutableSymbol::SymbolWillChangeNotification, _preview,
                                             [this](const Notification &) {
                                                 if (!_symbol)
                                                     return;
                                                 // The notification's own points are not used here:
                                                 // the symbol still holds the old positions, so a
                                                 // duplicate taken now is the state to go back to.
                                                 registerEarlierPoints(_symbol->duplicateOfPoints());
                                                 nameStep("Move Point");
                                                 // Tells the change handler below that the preview's
                                                 // next change ends a drag, so that the step keeps
                                                 // the name "Move Point".
                                                 _dragging = true;
                                             }));
    _tokens.append(center.addObserverForName(
        QVMutableSymbol::SymbolChangedNotification, nullptr, [this](const Notification &notification) {
            // From the preview: the end of a drag, or a click
            // that added a point.
            if (notification.object == _preview && !std::exchange(_dragging, false))
                nameStep("Add Point");
            // Looked up again by row, as the point there may be a different one, or none, after
            // the change. For the name above, a drag sets _dragging, so exchange returns true,
            // clears it and leaves "Move Point"; a click then finds false and becomes "Add Point".
            // A change from another sender leaves the flag alone.
            showSelectedPoint();
            _preview->update();
        }));
}

// Records a step that puts the given points back. The lambda holds its own copy of the points and
// the manager, not the window, and passes the manager to setPoints so that the restoring can
// itself be recorded for redo.
void QVSymbolEditorWindow::registerEarlierPoints(const QVSymbolPointList &points)
{
    if (!_undo)
        return;
    if (_symbol)
        _undo->registerUndoWithObject(
            *_symbol, [points, undo = _undo](QVMutableSymbol &symbol) { symbol.setPoints(points, undo); });
}

// Names the step just registered, so callers register first and name second. The words are
// localized here and must be passed untranslated.
void QVSymbolEditorWindow::nameStep(const char *name)
{
    if (_undo)
        _undo->setActionName(text(name));
}

void QVSymbolEditorWindow::setSymbol(const std::shared_ptr<QVMutableSymbol> &symbol)
{
    // Must come before the assignment, while _symbol still points to the outgoing symbol. Setting
    // the same symbol again also clears its steps. A null symbol is accepted: the handlers and
    // commands that use _symbol check for it.
    if (_symbol && _undo)
        _undo->removeAllActionsWithTarget(_symbol.get());
    _symbol = symbol;
    // The owner is the same, but it now has a different symbol, so the table is given it again
    // before the selected row is read.
    _table->setOwner(this);
    _preview->setSymbol(symbol);
    showSelectedPoint();
}

void QVSymbolEditorWindow::setUndoManager(UndoManager *undo)
{
    // The symbol's steps stay behind on the old manager unless removed here, where they could
    // still change the points after the switch.
    if (_symbol && _undo)
        _undo->removeAllActionsWithTarget(_symbol.get());
    // Null returns the window to its own manager.
    _undo = undo ? undo : _ownUndo.get();
}

void QVSymbolEditorWindow::showSelectedPoint()
{
    const int row = _table->selectedRow();
    // Without a symbol or a selected row the preview is told that no point is selected.
    _preview->setSelectedPoint(_symbol && row >= 0 ? _symbol->pointAtIndex(row) : nullptr);
}

void QVSymbolEditorWindow::openTracingImage()
{
    OpenPanelRequest request;
    request.title = text("Choose a Tracing Image");
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        request.allowedFileTypes.append(QString::fromLatin1(format));
    const QStringList paths = Dialogs::shared().runOpenPanel(request, this);
    if (paths.isEmpty())
        return;
    // A pipe or a device is refused before it is opened, in one sentence.
    QString reason;
    // Declared before the reader, which uses the file without owning it, so the file is destroyed
    // after it. The extension is lowered for the format hint: "Star.v2.PNG" gives "png".
    const std::unique_ptr<QFile> file = openRegularFile(paths.first(), &reason);
    // An opened file carries no name: its extension is the reader's first guess at its format.
    QImageReader reader(file.get(), QFileInfo(paths.first()).suffix().toLower().toLatin1());
    // A refused file leaves the pointer null and the reader untouched, and the null image leads to
    // the alert with the reason from opening.
    const QImage image = file ? readPicture(reader, &reason) : QImage();
    if (image.isNull()) {
        Alert alert;
        alert.messageText = text("The picture could not be read.");
        // A picture over the pixel bound says its size; the decoder says what else failed.
        alert.informativeText = file && reason.isEmpty() ? reader.errorString() : reason;
        Dialogs::shared().runAlert(alert, this);
        return;
    }
    // Reached only with a decoded picture, so a cancelled panel or a failed read keeps the
    // previous tracing image.
    _preview->setBackgroundImage(image);
}

void QVSymbolEditorWindow::pasteTracingImage()
{
    _preview->addBackgroundFromPasteboard(QGuiApplication::clipboard()->mimeData());
}

void QVSymbolEditorWindow::clearTracingImage()
{
    _preview->setBackgroundImage(std::nullopt);
}

void QVSymbolEditorWindow::scalePoints()
{
    if (!_symbol)
        return;
    TextEntryRequest request;
    request.message = text("Scale the symbol by:");
    request.defaultInput = QStringLiteral("1");
    const std::optional<QString> answer = Dialogs::shared().runTextEntry(request, this);
    bool ok = false;
    // toFloat reads the C locale whatever the user's language: " 0.5 " gives 0.5 after trimming,
    // while "0,5" fails. A cancelled prompt leaves ok false.
    const float factor = answer ? answer->trimmed().toFloat(&ok) : 0;
    // "inf" and "nan" parse successfully, hence the finite check. Zero would collapse the symbol
    // into a single point; negative factors pass.
    if (ok && std::isfinite(factor) && factor != 0) {
        _symbol->scalePoints(factor, _undo);
        nameStep("Scale");
    }
}
