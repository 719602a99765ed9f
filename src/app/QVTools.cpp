/*
 * Keeps the tool palette's state and tells the display, when there is one, what to redraw. A click
 * arrives in selectionDidChange, which sets the tool and posts the change; a double click then
 * locks it. Preference changes arrive as notifications and rebuild the image names and tooltips.
 * Mouse positions from the canvas become readout texts through the document's world space. The
 * document can be set before or after awakeFromNib: until then documentChanged does nothing, and
 * awakeFromNib fills the pop-ups itself.
 */
#include "app/QVTools.h"

#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "document/QVLayerPopUp.h"
#include "document/QVSectionLayer.h"
#include "document/QVUserViewManager.h"
#include "libraries/QVLibraryEditorOwner.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"

#include <QDir>

#include <cmath>

namespace
{
// Appended to a cell's base name: leko48 gives leko48_alt when one-shot and leko48_lock when
// locked.
const QString AltSuffix = QStringLiteral("_alt");
const QString LockSuffix = QStringLiteral("_lock");

// The images the palette sets besides the text cell's, loaded when it wakes: the light, oval,
// position and curve cells' alternates, and the flat and 3-D looks of the rectangle and line.
QStringList imagesLoadedAtWake()
{
    QStringList names;
    for (const char *base : {"leko48", "oval48", "position48", "curve48"})
        names << base + AltSuffix << base + LockSuffix;
    // These bases are loaded with their normal look too, three names each, since the 3-D
    // preference switches the cell between them. With the eight names above that makes 20.
    for (const char *base : {"rectangle48", "rectangle348", "line48", "line348"})
        names << QString::fromLatin1(base) << base + AltSuffix << base + LockSuffix;
    return names;
}
// The text cell's image and tooltip for the kind of text field new ones are.
struct TextLook {
    // Both pointers refer to string literals, so a TextLook can be copied and returned freely.
    const char *image;
    const char *tooltipKey;
};

TextLook textLook()
{
    // The preference is read on each call, so callers get the look for its present value without
    // keeping a copy of the mode.
    switch (UserDefaults::standard().integerForKey(QVTools::TextFieldModeKey)) {
    case QVTools::StyledText:
        return {"text48s", "Styled Text"};
    case QVTools::ChannelText:
        return {"text48c", "Channel"};
    case QVTools::CircuitText:
        return {"text48cir", "Circuit"};
    default:
        return {"text48", "Text"};
    }
}
} // namespace

QVTools::QVTools()
{
    // What the window's layout gives the five cells whose normal image the palette never changes.
    _cells[ArrowTool] = {QStringLiteral("arrow48"), QString(), QStringLiteral("Selection")};
    _cells[LightTool] = {QStringLiteral("leko48"), QString(), QStringLiteral("Light")};
    // Rectangle, line and text get only a tooltip here. Their images depend on preferences and are
    // filled in when awakeFromNib calls toolsPrefChange.
    _cells[RectangleTool].tooltipKey = QStringLiteral("Rectangle");
    _cells[OvalTool] = {QStringLiteral("oval48"), QString(), QStringLiteral("Oval")};
    _cells[PositionTool] = {QStringLiteral("position48"), QString(), QStringLiteral("Position")};
    _cells[LineTool].tooltipKey = QStringLiteral("Line");
    _cells[CurveTool] = {QStringLiteral("curve48"), QString(), QStringLiteral("Curve")};
    _cells[TextTool].tooltipKey = QStringLiteral("Text");
}

QVTools::~QVTools()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // These callbacks capture this, so they must be gone before the object is. The fourth token,
    // for the document's closing, is removed by forgetDocument.
    for (ObserverToken token : {_toolsPrefToken, _layerToken, _userViewToken})
        center.removeObserver(token);
    forgetDocument();
}

void QVTools::setDocument(QVDocument *document)
{
    if (document == _document)
        return;
    // The old document is released first, because forgetDocument clears both _document and the
    // close token that are set next.
    forgetDocument();
    _document = document;
    if (document) {
        document->setTools(this);
        _closeToken = NotificationCenter::defaultCenter().addObserverForName(
            QVLibraryEditorOwner::DocumentCloseNotification, document->notificationObject(),
            [this](const Notification &) {
                // The palette lets go first and refreshes afterwards, so the pop-ups and readouts
                // are rebuilt as for no document.
                forgetDocument();
                documentChanged();
            });
    }
    documentChanged();
}

void QVTools::documentChanged()
{
    if (!_awake)
        return;
    // Nothing the readouts show belongs to the new document.
    setBlankLocation();
    _showdelta = false;
    setReadout(_xDelta, QString());
    setReadout(_yDelta, QString());
    updateUserViews();
    updateLayers();
}

// Only detaches; it tells the display nothing. Callers that want the widgets to follow must call
// documentChanged afterwards, while the destructor does not.
void QVTools::forgetDocument()
{
    NotificationCenter::defaultCenter().removeObserver(_closeToken);
    _closeToken = {};
    // Another palette may have become the document's tools since; its registration must not be
    // cleared.
    if (_document && _document->tools() == this)
        _document->setTools(nullptr);
    _document = nullptr;
}

// Null without a document, so the drag methods test it before they write a readout.
QVDocumentWorldSpace *QVTools::world() const
{
    return _document ? _document->world() : nullptr;
}

void QVTools::awakeFromNib()
{
    // A second call would register the observers again and overwrite the tokens needed to remove
    // the first ones.
    if (_awake)
        return;
    _awake = true;
    // The returned images are not used here; the calls fill the cache that later lookups read.
    for (const QString &name : imagesLoadedAtWake())
        imageNamed(name);
    setSelectAfterDrawing(true);
    NotificationCenter &center = NotificationCenter::defaultCenter();
    _toolsPrefToken = center.addObserverForName(ToolsPreferencesChangedNotification, nullptr,
                                                [this](const Notification &) { toolsPrefChange(); });
    // Every document posts these; only the palette's own document concerns it.
    _layerToken = center.addObserverForName(QVLayerManager::LayerChangeNotification, nullptr,
                                            [this](const Notification &n) {
                                                if (_document && n.object == _document->notificationObject())
                                                    _layersRefresh.request();
                                            });
    _userViewToken = center.addObserverForName(
        QVUserViewManager::UserViewChangeNotification, nullptr, [this](const Notification &n) {
            if (_document && n.object == _document->notificationObject())
                updateUserViews();
        });
    // Brings the cells and pop-ups up to date once, since the observers above report only later
    // changes.
    toolsPrefChange();
    updateUserViews();
    updateLayers();
}

// Tools

void QVTools::setTool(int tool)
{
    // Choosing a tool ends a lock left from the tool before.
    setSelectAfterDrawing(true);
    _currentTool = tool;
}

void QVTools::setToolAtIndex(int tool)
{
    // Only codes the row has; anything else would leave no cell to check.
    if (tool < 0 || tool >= ToolCount)
        tool = ArrowTool;
    // Unlike selectionDidChange, this posts no notification; it only checks the cell and tells the
    // display.
    setTool(tool);
    _selectedCell = tool;
    cellsChanged();
}

void QVTools::selectionDidChange(int tag)
{
    if (tag >= 0 && tag < ToolCount) {
        setTool(tag);
        _selectedCell = tag;
    } else {
        // Assigned directly instead of through setTool, which would reset the lock. A tag of 8 or
        // -1 thus gives the arrow with one-shot or locked unchanged.
        _currentTool = ArrowTool;
        _selectedCell = ArrowTool;
    }
    cellsChanged();
    // Posted last, so that observers asking for the tool or the checked cell find the new values.
    NotificationCenter::defaultCenter().post(ToolChangeNotification, notificationObject());
}

void QVTools::matrixDoubleAction()
{
    // Must follow the click's own action: selectionDidChange makes a valid tool one-shot and would
    // undo a lock set before it.
    setSelectAfterDrawing(false);
}

void QVTools::setSelectAfterDrawing(bool selectAfterDrawing)
{
    _selectAfterDrawing = selectAfterDrawing;
    // The suffix of the alternate images depends on the flag, so they are renamed whenever it is
    // set.
    setupAltImages();
}

// More than a query: with a one-shot tool it also switches back through setArrowTool. It answers
// true only for a locked tool other than the arrow.
bool QVTools::shouldDeselectAfterMouseUp()
{
    if (_currentTool == ArrowTool)
        return false;
    if (_selectAfterDrawing) {
        setArrowTool();
        return false;
    }
    return true;
}

bool QVTools::clickToDrawMode() const
{
    // These three tools answer false whatever the preference says.
    if (_currentTool == ArrowTool || _currentTool == LightTool || _currentTool == TextTool)
        return false;
    return UserDefaults::standard().boolForKey(ClickToDrawKey);
}

// Cells and images

QImage QVTools::imageNamed(const QString &name)
{
    // A hit is judged by the iterator, not by the image, because a null image may be a cached
    // entry.
    auto found = _images.constFind(name);
    if (found != _images.constEnd())
        return *found;
    // A missing or unreadable file gives a null image, kept so that it is not looked for again.
    const QImage image(QDir(Paths::resourcesFolder())
                           .filePath(ImagesFolder + QLatin1Char('/') + name + QStringLiteral(".png")));
    _images.insert(name, image);
    return image;
}

QString QVTools::textImageBase() const
{
    return QString::fromLatin1(textLook().image);
}

// Rebuilds the checked looks from the lock state and the preferences. With the 3-D mode on and the
// tool locked, the rectangle gets rectangle348_lock. The arrow is left out and keeps an empty
// alternate.
void QVTools::setupAltImages()
{
    const QString &suffix = _selectAfterDrawing ? AltSuffix : LockSuffix;
    const bool threeD = UserDefaults::standard().boolForKey(Tools3DModeKey);
    _cells[LightTool].alternateImage = QStringLiteral("leko48") + suffix;
    _cells[RectangleTool].alternateImage =
        (threeD ? QStringLiteral("rectangle348") : QStringLiteral("rectangle48")) + suffix;
    _cells[OvalTool].alternateImage = QStringLiteral("oval48") + suffix;
    _cells[PositionTool].alternateImage = QStringLiteral("position48") + suffix;
    _cells[LineTool].alternateImage =
        (threeD ? QStringLiteral("line348") : QStringLiteral("line48")) + suffix;
    _cells[CurveTool].alternateImage = QStringLiteral("curve48") + suffix;
    _cells[TextTool].alternateImage = textImageBase() + suffix;
    cellsChanged();
}

void QVTools::setupImagesForTextMode()
{
    const TextLook look = textLook();
    _cells[TextTool].image = QString::fromLatin1(look.image);
    _cells[TextTool].tooltipKey = QString::fromLatin1(look.tooltipKey);
    // The alternate image uses the same base name as the normal one, so it has to be renamed with
    // it.
    setupAltImages();
}

void QVTools::setupImagesFor3DMode()
{
    const bool threeD = UserDefaults::standard().boolForKey(Tools3DModeKey);
    _cells[RectangleTool].image = threeD ? QStringLiteral("rectangle348") : QStringLiteral("rectangle48");
    _cells[RectangleTool].tooltipKey = threeD ? QStringLiteral("3D Rectangle") : QStringLiteral("Rectangle");
    _cells[LineTool].image = threeD ? QStringLiteral("line348") : QStringLiteral("line48");
    _cells[LineTool].tooltipKey = threeD ? QStringLiteral("3D Line") : QStringLiteral("Line");
    // Renames the alternates as well, so a checked rectangle or line shows the same flat or 3-D
    // form as its normal image.
    setupAltImages();
}

void QVTools::toolsPrefChange()
{
    setupImagesForTextMode();
    setupImagesFor3DMode();
}

void QVTools::toggleTool3DMode(const void *sender)
{
    UserDefaults &defaults = UserDefaults::standard();
    // Stored before posting, because observers read the preference again instead of getting it
    // from the notification. The method is static and touches no palette directly; awake palettes
    // change through their observer.
    defaults.setBool(!defaults.boolForKey(Tools3DModeKey), Tools3DModeKey);
    NotificationCenter::defaultCenter().post(ToolsPreferencesChangedNotification, sender);
}

void QVTools::toggleToolDeltaMode()
{
    _deltamode = !_deltamode;
    // The readouts keep their form until the next update; the mode's control shows the change.
    cellsChanged();
}

void QVTools::cellsChanged()
{
    // The display is optional; without one the state still changes and can be read later.
    if (_display)
        _display->toolCellsChanged();
}

// Pop-ups

void QVTools::updateLayers()
{
    if (_display)
        _display->updateLayers();
}

void QVTools::selectLayer(const QString &title)
{
    if (!_document || !_document->layerManager())
        return;
    QVLayerPopUp::selectLayer(*_document->layerManager(), {title, true});
}

void QVTools::updateUserViews()
{
    QVUserViewMenuItems popUp;
    if (_document && _document->userViewManager()) {
        _document->userViewManager()->setupUserViewPopUp(popUp);
    } else {
        // No plot: its title item, then the command to save one.
        popUp.addItem(Strings::localized(QStringLiteral("Views")), QVUserViewMenu::Action::SaveCurrentView);
        // Both items carry the same action, but the first stands in the title's place at index 0,
        // which chooseUserView ignores.
        popUp.addItem(Strings::localized(QStringLiteral("Save View...")), QVUserViewMenu::Action::SaveCurrentView);
    }
    // Kept before the display is told, since chooseUserView looks up the chosen index in this
    // list. What the widget shows must match it item for item.
    _userViews.items = std::move(popUp.items);
    if (_display)
        _display->updateUserViews();
}

// With a title, a command, a separator and a view, only indexes 1 and 3 act; 0, 2 and anything
// from 4 up are ignored.
void QVTools::chooseUserView(int index)
{
    // Item 0 is the pull-down's own title.
    if (!_document || index <= 0 || index >= _userViews.items.size() || _userViews.items.at(index).separator)
        return;
    const QVUserViewMenuItems::Item &item = _userViews.items.at(index);
    QVUserViewManager::performMenuAction(*_document, item.action, item.title);
}

// Readouts

void QVTools::writeLocation(const QPointF &point, const QVSectionLayer *sectionLayer)
{
    // Used without a null test: each caller has made sure that there is a world.
    const QVDocumentWorldSpace *space = world();
    if (!sectionLayer) {
        setXLocationString(space->stringFromX(point.x()));
        setYLocationString(space->stringFromY(point.y()));
        return;
    }
    // Counted from the rulers' zero, the world origin's place on the sheet, like the rulers.
    const QPointF rulerOrigin = sectionLayer->rulerOrigin();
    // A point at x 12 with the ruler origin at x 5 is passed on as 7, and a point left of the
    // origin as a negative number.
    setXLocationString(space->rulerStringFromFloat(point.x() - rulerOrigin.x()));
    setYLocationString(space->rulerStringFromFloat(point.y() - rulerOrigin.y()));
}

void QVTools::beginMouseDragAtPoint(const QPointF &point, const QVSectionLayer *sectionLayer)
{
    if (!world())
        return;
    writeLocation(point, sectionLayer);
    // Deltas are measured from here until the drag ends. The delta readouts stay as they are until
    // the first updateMouseAtPoint.
    _deltaAnchor = point;
    _showdelta = true;
}

void QVTools::updateMouseAtPoint(const QPointF &point, const QVSectionLayer *sectionLayer)
{
    const QVDocumentWorldSpace *space = world();
    if (!space)
        return;
    writeLocation(point, sectionLayer);
    // Outside a drag only the location follows the mouse.
    if (!_showdelta)
        return;
    const double dx = point.x() - _deltaAnchor.x();
    const double dy = point.y() - _deltaAnchor.y();
    // From anchor (1, 1) to (4, 5) the differences are 3 and 4. Delta mode puts the distance, 5,
    // in the y readout and empties the x one; otherwise each difference has its own readout.
    if (_deltamode) {
        setYDeltaString(space->rulerStringFromFloat(std::hypot(dx, dy)));
        setReadout(_xDelta, QString());
    } else {
        setXDeltaString(space->rulerStringFromFloat(dx));
        setYDeltaString(space->rulerStringFromFloat(dy));
    }
}

void QVTools::endMouseDragAtPoint(const QPointF &point, const QVSectionLayer *sectionLayer)
{
    if (!world())
        return;
    writeLocation(point, sectionLayer);
    _showdelta = false;
    // Cleared through setReadout, because setXDeltaString and setYDeltaString would leave a bare
    // prefix such as dx: in the field.
    setReadout(_xDelta, QString());
    setReadout(_yDelta, QString());
}

// Empties the location only; the drag readouts and the drag itself go on.
void QVTools::setBlankLocation()
{
    setXLocationString(QString());
    setYLocationString(QString());
}

void QVTools::setReadout(QString &field, const QString &text)
{
    // The field is one of the four readout members. An unchanged text stops here, so mouse moves
    // that format to the same text cause no redraw.
    if (field == text)
        return;
    field = text;
    if (_display)
        _display->readoutsChanged();
}

void QVTools::setXLocationString(const QString &text)
{
    setReadout(_xLocation, text);
}

void QVTools::setYLocationString(const QString &text)
{
    setReadout(_yLocation, text);
}

void QVTools::setXDeltaString(const QString &text)
{
    setReadout(_xDelta, _deltamode ? text : QStringLiteral("dx: %1").arg(text));
}

void QVTools::setYDeltaString(const QString &text)
{
    // The y field doubles as the distance field: a text of 5 becomes d: 5 in delta mode and dy: 5
    // otherwise.
    setReadout(_yDelta, (_deltamode ? QStringLiteral("d: %1") : QStringLiteral("dy: %1")).arg(text));
}
