// The stand-in document window's centre: the plan canvas with its rulers for the plot shown, and
// the View menu for zoom, rulers, grid, snapping and page breaks. It is the shown document's
// window side until the document window exists. Room is kept above the canvas for the tool
// palette and below it for a status line.
#pragma once

#include "app/QVDocumentExport.h"
#include "document/QVDocumentWindowSide.h"

#include <QWidget>

#include <memory>

class QLabel;
class QMenu;
class QVBoxLayout;
class QVDocument;
class QVFileDocument;
class QVView;
class QVViewScrollArea;

class QVPlotPane : public QWidget, public QVDocumentWindowSide, public QVDocumentExportWindow
{
    Q_OBJECT
public:
    explicit QVPlotPane(QWidget *parent = nullptr);
    ~QVPlotPane() override;

    // Shows the plot in the canvas, in place of the one shown so far; a document that is no
    // plot leaves the pane as it was.
    void showDocument(const std::shared_ptr<QVFileDocument> &document);
    // Lets go of the plot shown, its canvas first; the pane then shows nothing.
    void closeDocument();
    QVDocument *document() const { return _document.get(); }
    QVView *view() const;
    QVViewScrollArea *scrollArea() const { return _scrollArea; }
    QMenu *viewMenu() const { return _viewMenu; }

    // Widgets above the canvas (the tool palette) and below it (a status line).
    void addWidgetAbove(QWidget *widget);
    void addWidgetBelow(QWidget *widget);

    // QVDocumentWindowSide
    QRectF windowFrame() const override;
    QVShapeView *mainView() const override;
    QRectF mainViewBounds() const override;
    QRectF documentVisibleRect() const override;
    QList<Tab> tabs() const override { return {Tab{}}; }
    int selectedTabIndex() const override { return 0; }
    void selectTabAtIndex(int) override {}
    // The pane shows the plan alone: both previews are the plan canvas's.
    std::optional<QByteArray> planPreviewDataWithQuality(double quality) const override;
    std::optional<QByteArray> selectedTabPreviewDataWithQuality(double quality) const override;
    void refreshAllViews() override;
    void setMainViewFrameSize(QSizeF size) override;
    void setupRulers() override;

    // The save-to command and the channel export of the plot shown; none without a plot.
    QVDocumentExport *exporter() const { return _exporter.get(); }
    // QVDocumentExportWindow: the pane shows the plan alone.
    QVView *selectedTabView() const override { return view(); }
    QVView *planView() const override { return view(); }
    QObject *dialogWindow() const override { return window(); }
    void clearMessageLog() override;

private:
    void buildViewMenu();
    void updateViewMenu();

    std::shared_ptr<QVDocument> _document;
    std::unique_ptr<QVDocumentExport> _exporter;
    QVViewScrollArea *_scrollArea = nullptr;
    // Shown until the first plot.
    QLabel *_placeholder = nullptr;
    QVBoxLayout *_layout = nullptr;
    int _canvasIndex = 0;
    QMenu *_viewMenu = nullptr;
};
