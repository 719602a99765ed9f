// QVSymbolPaletteView: a grid of symbol drawings inside a QScrollArea, from which the user picks
// an instrument type. It knows nothing of keys or documents: its delegate says how many symbols
// may be selected and which one is, a data provider draws one path per cell, and the palette
// answers "symbols_changed" and "symbol_shouldbe_selected" and posts "selected_symbol_changed"
// (with itself as object) when the user picks.
#pragma once

#include "platform/BezierPath.h"
#include "platform/NotificationCenter.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <limits>

class QVSymbolPaletteViewDataProvider;
class QVSymbolPaletteViewDelegate;

class QVSymbolPaletteView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString SymbolsChangedNotification = QStringLiteral("symbols_changed");
    static inline const QString SymbolShouldBeSelectedNotification =
        QStringLiteral("symbol_shouldbe_selected");
    static inline const QString SelectedSymbolChangedNotification = QStringLiteral("selected_symbol_changed");
    // The rectangle of this index is the zero rectangle.
    static constexpr qint64 NotFound = std::numeric_limits<qint64>::max();
    // The palette is never smaller than this either way.
    static constexpr int MinimumSide = 120;

    explicit QVSymbolPaletteView(QWidget *parent = nullptr);
    ~QVSymbolPaletteView() override;

    // Observes "symbols_changed" and "symbol_shouldbe_selected" from any sender; once.
    void initNotifications();

    // Not owned.
    QVSymbolPaletteViewDelegate *delegate() const { return _delegate; }
    void setDelegate(QVSymbolPaletteViewDelegate *delegate) { _delegate = delegate; }
    const QList<BezierPath> &paths() const { return _paths; }
    void setPaths(const QList<BezierPath> &paths);
    // The tooltips in use, each with its cell.
    const QList<QPair<qint64, QString>> &toolTips() const { return _tooltips; }
    void setToolTips(const QList<QPair<qint64, QString>> &toolTips) { _tooltips = toolTips; }

    // 1: three across in cells of 32 at scale 0.75; 2: two across, 48, 1; anything else: four
    // across, 24, 0.5. The owner refills afterwards.
    void setZoomLevel(int level);
    int symbolsAcross() const { return _symbolsAcross; }
    int cellSize() const { return _cellSize; }
    int padding() const { return _padding; }
    double preferredScale() const { return _preferredScale; }
    int rows() const { return _rows; }

    // Asks the provider for the paths, sizes the palette to them and takes the tooltips.
    void setPathsWithSymbolProvider(const QVSymbolPaletteViewDataProvider &provider);
    qint64 selectedIndex() const { return _selected; }
    // An index from the delegate's count on selects none. Broadcast: posts
    // "selected_symbol_changed".
    void setSelectedIndex(qint64 index, bool broadcast);
    // The selected cell's row at the top of the enclosing scroll area.
    void scrollToSelection();
    QRectF rectAtIndex(qint64 index) const;
    // The first cell holding the point; -1 when none does.
    qint64 indexWithPoint(QPointF point) const;
    // The tooltip over the point; empty when none.
    QString toolTipAtPoint(QPointF point) const;

    void resetSymbols(const Notification &notification);
    void shouldSelectSymbol(const Notification &notification);

    void drawRect(QPainter &painter, const QRectF &rect) const;
    void mouseDown(QPointF point, int clickCount);
    void mouseUp(QPointF point);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool isDelegate(const void *object) const;

    QVSymbolPaletteViewDelegate *_delegate = nullptr;
    QList<BezierPath> _paths;
    QList<QPair<qint64, QString>> _tooltips;
    qint64 _selected = -1;
    qint64 _saveSelected = -1;
    int _symbolsAcross = 4;
    int _cellSize = 24;
    int _padding = 4;
    double _preferredScale = 0.5;
    int _rows = 1;
    bool _listeningToNotifications = false;
    QList<ObserverToken> _tokens;
};
