#include "document/QVViewSettingsModel.h"

#include "document/QVViewSettingsValues.h"

void QVViewSettingsModel::addToDictionary(QVariantMap &dict, const QRectF &windowFrame,
                                          const QRectF &scrollRect)
{
    _wframe = windowFrame;
    if (_showInspector)
        _wframe.setWidth(_wframe.width() - kInspectorWidth);
    viewsettings::insertRect(dict, _wframe, viewsettings::frameKeys());
    dict.insert(QStringLiteral("shoInspect"), _showInspector);
    _wscroll = scrollRect;
    viewsettings::insertRect(dict, _wscroll, viewsettings::scrollKeys());
    dict.insert(QStringLiteral("zoom"), _zoom);
    dict.insert(QStringLiteral("shorule"), _showrulers);
    dict.insert(QStringLiteral("shogrid"), _grid);
    dict.insert(QStringLiteral("snap"), _snapToGrid);
}

void QVViewSettingsModel::setupWithDictionary(const QVariantMap &dict)
{
    if (dict.contains(QStringLiteral("wframex")))
        _wframe = viewsettings::rectFrom(dict, viewsettings::frameKeys());
    _showInspector = viewsettings::boolFrom(dict, QStringLiteral("shoInspect"));
    if (_showInspector)
        _wframe.setWidth(_wframe.width() + kInspectorWidth);
    _wscroll = viewsettings::rectFrom(dict, viewsettings::scrollKeys());
    if (dict.contains(QStringLiteral("zoom"))) {
        _zoom = viewsettings::floatFrom(dict, QStringLiteral("zoom"));
        if (_zoom == 0)
            _zoom = 1;
    }
    _showrulers = viewsettings::boolFrom(dict, QStringLiteral("shorule"));
    _grid = viewsettings::boolFrom(dict, QStringLiteral("shogrid"));
    _snapToGrid = viewsettings::boolFrom(dict, QStringLiteral("snap"));
}

void QVViewSettingsModel::addToXMLObject(ZQXMLObject &root) const
{
    root.addChildWithIdent(QStringLiteral("show_grid"), _grid);
    root.addChildWithIdent(QStringLiteral("snap2grid"), _snapToGrid);
}

void QVViewSettingsModel::setupWithXMLRoot(const ZQXMLObject &root)
{
    if (const ZQXMLObjectPtr e = root.oneForQuery(QStringLiteral("<qvplot><show_grid>")))
        _grid = e->boolData();
    if (const ZQXMLObjectPtr e = root.oneForQuery(QStringLiteral("<qvplot><snap2grid>")))
        _snapToGrid = e->boolData();
}
