// Page size, ruler units and flip: the document's operations that change the world space
// together with the drawing.

#include "document/QVDocument.h"

#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionController.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQStatusReporter.h"
#include "platform/Dialogs.h"
#include "platform/Geometry.h"
#include "platform/Strings.h"
#include "platform/UndoGuards.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"

#include <array>
#include <functional>

namespace
{

// Portrait, in points (72 to the inch); the menu items carry the index as tag.
constexpr std::array<QSizeF, 13> kPresetSizes{{
    {648, 864},   // 9 x 12
    {864, 1296},  // 12 x 18
    {1296, 1728}, // 18 x 24
    {1728, 2592}, // 24 x 36
    {2592, 3456}, // 36 x 48
    {2160, 3024}, // 30 x 42
    {1872, 2736}, // 26 x 38
    {1944, 2808}, // 27 x 39
    {576, 792},   // 8 x 11
    {792, 1224},  // 11 x 17
    {1224, 1584}, // 17 x 22
    {1584, 2448}, // 22 x 34
    {2448, 3168}, // 34 x 44
}};

// Scale Feet draws a foot at 18 points, Scale Meters a metre at 56.7: a length keeps its
// real size at 0.96 (closely). The way back is the exact inverse, so that a round trip leaves
// the drawing as it was.
constexpr double kFeetToMetersFactor = 0.96;

// Work that must follow a change on undo and on redo (the canvas frame, a shown section) is
// registered at both ends of the step. Whichever of the pair runs last does the work; each
// registers its counterpart with the role swapped, since the order reverses with every turn.
void registerFollowUp(UndoManager *undo, const void *target, const std::function<void()> &work, bool runsLast)
{
    undo->registerUndoWithTarget(target, [undo, target, work, runsLast] {
        if (runsLast)
            work();
        registerFollowUp(undo, target, work, !runsLast);
    });
}

} // namespace

std::optional<QSizeF> QVDocument::presetDocumentSize(int index, bool rotated)
{
    if (index < 1 || index > int(kPresetSizes.size()))
        return std::nullopt;
    const QSizeF size = kPresetSizes[size_t(index - 1)];
    return rotated ? size.transposed() : size;
}

void QVDocument::setDocumentSize(QSizeF size)
{
    _world->setDocumentSize(size);
    if (_window)
        _window->setMainViewFrameSize(size);
}

void QVDocument::setUndoableWorldDocumentSize(QSizeF size)
{
    const QSizeF old = _world->documentSize();
    _undoManager->registerUndoWithTarget(this, [this, old] { setUndoableWorldDocumentSize(old); });
    _world->setDocumentSize(size);
}

// The canvas takes the world's page size after undo and redo.
void QVDocument::registerMainViewFrameRefresh(bool atStart)
{
    registerFollowUp(
        _undoManager.get(), this,
        [this] {
            if (_window)
                _window->setMainViewFrameSize(_world->documentSize());
        },
        atStart);
}

void QVDocument::setDocumentSizeWithSize(QSizeF size, int mode, const QRectF &rect)
{
    registerMainViewFrameRefresh(true);
    setUndoableWorldDocumentSize(size);
    QPointF delta;
    bool move = false;
    if (mode == 1) {
        delta = rect.topLeft() - _world->origin();
        _world->setOrigin(rect.topLeft(), _undoManager.get());
        move = true;
    } else if (mode == 2 || mode == 3) {
        const QPointF centre = centerOfRect(rect);
        delta = QPointF(size.width() / 2 - centre.x(), size.height() / 2 - centre.y());
        _world->setOrigin(_world->origin() + delta, _undoManager.get());
        move = true;
    }
    // Every shape registers its own move.
    if (move && _layers && !delta.isNull())
        _layers->transformCoordinatesByScale(1, delta.x(), delta.y());
    if (_window)
        _window->setMainViewFrameSize(size);
    registerMainViewFrameRefresh(false);
    documentChange();
}

void QVDocument::setDocumentSizeWithRect(const QRectF &rect)
{
    if (isEmptyRect(rect))
        return;
    if (rect.x() != 0 || rect.y() != 0 || rect.size() != _world->documentSize())
        setDocumentSizeWithSize(rect.size(), 1, QRectF(_world->origin() - rect.topLeft(), QSizeF(0, 0)));
}

void QVDocument::setPresetDocumentSize(int index, bool rotated)
{
    const std::optional<QSizeF> size = presetDocumentSize(index, rotated);
    if (!size)
        return;
    resizeReloadingSection(*size,
                           int(UserDefaults::standard().integerForKey(QStringLiteral("resize_doc_mode"))));
}

void QVDocument::resizeReloadingSection(QSizeF size, int mode)
{
    // What stays in place: 1 the origin at the centre of the new size, 2 the old page, 3 the
    // drawing; any other mode moves nothing.
    QRectF rect;
    if (mode == 1)
        rect = QRectF(QPointF(size.width() / 2, size.height() / 2), QSizeF(0, 0));
    else if (mode == 2)
        rect = _world->documentBounds();
    else if (mode == 3)
        rect = _layers ? _layers->boundsOfObjectsInVisibleLayers() : QRectF();
    // The section, tab or window, is reloaded after the size changed, on undo as on redo.
    QVSectionController *section = _sectionController;
    const auto registerReload = [this, section](bool atStart) {
        if (section)
            registerFollowUp(
                _undoManager.get(), this,
                [this] {
                    if (_sectionController)
                        _sectionController->reloadSection();
                },
                atStart);
    };
    registerReload(true);
    setDocumentSizeWithSize(size, mode, rect);
    if (section) {
        section->reloadSection();
        registerReload(false);
    }
}

void QVDocument::setDocumentSizeToMatchContents()
{
    if (_layers)
        setDocumentSizeWithRect(_layers->boundsOfObjectsInVisibleLayers());
}

void QVDocument::expandDocumentSizeToMatchContents()
{
    if (!_layers)
        return;
    const QRectF objects = _layers->boundsOfObjectsInVisibleLayers();
    const QRectF page = _world->documentBounds();
    setDocumentSizeWithRect(isEmptyRect(objects) ? page : NSRectCombiningRects(objects, page));
}

bool QVDocument::changeRulerUnits(const QString &units, bool rescale)
{
    if (rescale) {
        Alert alert;
        alert.messageText = Strings::localized(QStringLiteral("This Action is Not Undoable"));
        alert.informativeText =
            Strings::localized(QStringLiteral("You may wish to save a copy of your work before proceding.")) +
            QLatin1Char(' ') +
            Strings::localized(
                QStringLiteral("Earlier changes can no longer be undone after the drawing is rescaled."));
        alert.buttons = {Strings::localized(QStringLiteral("Cancel")),
                         Strings::localized(QStringLiteral("OK"))};
        if (Dialogs::shared().runAlert(alert).button != 1)
            return false;

        const QString current = _world->rulerUnits();
        double factor = 0;
        if (current == QVDocumentWorldSpace::kScaleFeet && units == QVDocumentWorldSpace::kScaleMeters)
            factor = kFeetToMetersFactor;
        else if (current == QVDocumentWorldSpace::kScaleMeters && units == QVDocumentWorldSpace::kScaleFeet)
            factor = 1 / kFeetToMetersFactor;
        if (factor != 0) {
            // Objects and origin are scaled about the page corner alike, without a further move.
            if (_layers) {
                const DisabledUndoRegistration scaling(_undoManager.get());
                _layers->transformCoordinatesByScale(factor, 0, 0);
            }
            _world->scaleOriginBy(factor);
            // Older steps hold the unscaled geometry and would undo into a wrong drawing.
            _undoManager->removeAllActions();
            ZQStatusReporter::reportStatus(
                Strings::localized(QStringLiteral("The drawing was rescaled; the undo history was cleared.")),
                5);
            documentChange();
        }
    }
    _world->setRulerUnits(units);
    _world->setRounding(-1);
    _world->initRounding();
    if (_window)
        _window->setupRulers();
    // No undo step records this change, so the document is marked edited here.
    updateChangeCount(ChangeDone);
    return true;
}

void QVDocument::setFlip(bool flipped, bool changeAll)
{
    _world->setFlip(flipped);
    if (_window)
        _window->reinstallMainView();
    if (changeAll) {
        // On undo and redo every object's move comes back through its own undo record.
        if (_layers)
            _layers->flipAll(!_undoManager->isUndoing() && !_undoManager->isRedoing());
        _world->flipOrigin();
        if (_window)
            _window->setupRulers();
        documentChange();
    }
    _undoManager->registerUndoWithTarget(this, [this, flipped] { setFlip(!flipped, true); });
}

QString QVDocument::beamPlaneString() const
{
    return _world->rulerStringFromFloat(_viewsettings->beamPlane());
}

void QVDocument::setBeamPlaneWithString(const QString &text)
{
    // A length the reader does not understand changes nothing, here and below.
    if (!QVShapeWorld::isReadableLength(text))
        return;
    _viewsettings->setBeamPlane(_world->floatWithUnitsObject(text));
}

QString QVDocument::bounceDistanceString() const
{
    return _world->rulerStringFromFloat(_viewsettings->bounceDistance());
}

void QVDocument::setBounceDistanceWithString(const QString &text)
{
    if (!QVShapeWorld::isReadableLength(text))
        return;
    _viewsettings->setBounceDistance(_world->floatWithUnitsObject(text));
}
