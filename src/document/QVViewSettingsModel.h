// QVViewSettingsModel: the state of one drawing window (frame, visible rectangle, zoom, rulers,
// grid, snapping, page breaks, inspector pane), saved with the plot.
#pragma once

#include "foundation/ZQXMLObject.h"

#include <QRectF>
#include <QVariantMap>

class QVViewSettingsModel
{
public:
    // The inspector pane's width, taken off the stored window frame while it is open.
    static constexpr double kInspectorWidth = 270;

    QRectF windowFrameRect() const { return _wframe; }
    void setWindowFrameRect(const QRectF &frame) { _wframe = frame; }
    QRectF documentVisibleRect() const { return _wscroll; }
    void setDocumentVisibleRect(const QRectF &rect) { _wscroll = rect; }
    bool showInspector() const { return _showInspector; }
    void setShowInspector(bool show) { _showInspector = show; }
    double zoom() const { return _zoom; }
    void setZoom(double zoom) { _zoom = zoom; }
    bool showRulers() const { return _showrulers; }
    void setShowRulers(bool show) { _showrulers = show; }
    bool drawGrid() const { return _grid; }
    void setDrawGrid(bool grid) { _grid = grid; }
    void toggleDrawGrid() { _grid = !_grid; }
    bool snapToGrid() const { return _snapToGrid; }
    void setSnapToGrid(bool snap) { _snapToGrid = snap; }
    void toggleSnapToGrid() { _snapToGrid = !_snapToGrid; }
    bool showPageBreaks() const { return _showPageBreaks; }
    void setShowPageBreaks(bool show) { _showPageBreaks = show; }
    void toggleShowPageBreaks() { _showPageBreaks = !_showPageBreaks; }

    // The keys of the view-state dictionaries; saved views write the same words as elements.
    static inline const QString WindowFrameXKey = QStringLiteral("wframex");
    static inline const QString WindowFrameYKey = QStringLiteral("wframey");
    static inline const QString WindowFrameWidthKey = QStringLiteral("wframew");
    static inline const QString WindowFrameHeightKey = QStringLiteral("wframeh");
    static inline const QString ScrollXKey = QStringLiteral("scrlocx");
    static inline const QString ScrollYKey = QStringLiteral("scrlocy");
    static inline const QString ScrollWidthKey = QStringLiteral("scrollrw");
    static inline const QString ScrollHeightKey = QStringLiteral("scrollrh");
    static inline const QString ShowInspectorKey = QStringLiteral("shoInspect");
    static inline const QString ZoomKey = QStringLiteral("zoom");
    static inline const QString ShowRulersKey = QStringLiteral("shorule");
    static inline const QString ShowGridKey = QStringLiteral("shogrid");
    static inline const QString SnapKey = QStringLiteral("snap");
    // The XML plot's own children of <qvplot>.
    static inline const QString ShowGridTag = QStringLiteral("show_grid");
    static inline const QString SnapToGridTag = QStringLiteral("snap2grid");

    // Binary plot form. Writing stores the frame and rectangle given, the frame narrowed by the
    // inspector's width while the inspector is open; reading widens it again.
    void addToDictionary(QVariantMap &dict, const QRectF &windowFrame, const QRectF &scrollRect);
    void setupWithDictionary(const QVariantMap &dict);

    // XML plot form: <show_grid> and <snap2grid> children of the <qvplot> root.
    void addToXMLObject(ZQXMLObject &root) const;
    void setupWithXMLRoot(const ZQXMLObject &root);

    bool operator==(const QVViewSettingsModel &) const = default;

private:
    QRectF _wframe{0, 0, 0, 0};
    QRectF _wscroll{0, 0, 0, 0};
    bool _showInspector = true;
    double _zoom = 1;
    bool _showrulers = false;
    bool _grid = false;
    bool _snapToGrid = false;
    bool _showPageBreaks = false;
};
