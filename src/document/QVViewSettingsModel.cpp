/*
 * Moves one window's view state between its fields and the two plot forms. The dictionary carries
 * the frame, visible rectangle, zoom and flags; the XML root carries just the grid and snapping
 * flags.
 */
#include "document/QVViewSettingsModel.h"

#include "document/QVViewSettingsValues.h"

void QVViewSettingsModel::addToDictionary(QVariantMap &dict, const QRectF &windowFrame,
                                          const QRectF &scrollRect)
{
    _wframe = windowFrame;
    // With the inspector open, a frame 1000 wide is stored as 730, and setupWithDictionary brings
    // 730 back to 1000.
    if (_showInspector)
        _wframe.setWidth(_wframe.width() - kInspectorWidth);
    viewsettings::insertRect(dict, _wframe, viewsettings::frameKeys());
    dict.insert(ShowInspectorKey, _showInspector);
    _wscroll = scrollRect;
    viewsettings::insertRect(dict, _wscroll, viewsettings::scrollKeys());
    dict.insert(ZoomKey, _zoom);
    dict.insert(ShowRulersKey, _showrulers);
    dict.insert(ShowGridKey, _grid);
    dict.insert(SnapKey, _snapToGrid);
}

void QVViewSettingsModel::setupWithDictionary(const QVariantMap &dict)
{
    if (dict.contains(WindowFrameXKey))
        _wframe = viewsettings::rectFrom(dict, viewsettings::frameKeys());
    // Read before the width is adjusted, because this flag tells whether the stored frame was
    // narrowed.
    _showInspector = viewsettings::boolFrom(dict, ShowInspectorKey);
    if (_showInspector)
        _wframe.setWidth(_wframe.width() + kInspectorWidth);
    _wscroll = viewsettings::rectFrom(dict, viewsettings::scrollKeys());
    if (dict.contains(ZoomKey)) {
        _zoom = viewsettings::floatFrom(dict, ZoomKey);
        // An entry that is not a number reads as 0, so it too becomes 1; a missing key keeps the
        // present zoom.
        if (_zoom == 0)
            _zoom = 1;
    }
    _showrulers = viewsettings::boolFrom(dict, ShowRulersKey);
    _grid = viewsettings::boolFrom(dict, ShowGridKey);
    _snapToGrid = viewsettings::boolFrom(dict, SnapKey);
}

void QVViewSettingsModel::addToXMLObject(ZQXMLObject &root) const
{
    root.addChildWithIdent(ShowGridTag, _grid);
    root.addChildWithIdent(SnapToGridTag, _snapToGrid);
}

void QVViewSettingsModel::setupWithXMLRoot(const ZQXMLObject &root)
{
    // An absent element keeps the present value.
    if (const ZQXMLObjectPtr e = root.childWithIdent(ShowGridTag))
        _grid = e->boolData();
    if (const ZQXMLObjectPtr e = root.childWithIdent(SnapToGridTag))
        _snapToGrid = e->boolData();
}
