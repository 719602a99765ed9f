// The section's canvas in its scroll area: a page of the document window's tabs, or a window of
// its own.
#pragma once

#include "document/ui/QVAuxiliaryWindow.h"
#include "sections/QVSectionWindowController.h"

#include <functional>
#include <optional>

class QVViewScrollArea;

class QVSectionWindow : public QVAuxiliaryWindow, public QVSectionWindowController::Surface
{
    Q_OBJECT
public:
    QVSectionWindow(QVSectionWindowController &controller, bool ownWindow);
    ~QVSectionWindow() override;
    // Makes every section controller's view one of these; a torn-off window is then handed to
    // the decorator (the application's menus).
    static void registerSurfaceMaker(std::function<void(QVSectionWindow &)> decorateWindow = {});

    // None once the controller let go.
    QVSectionWindowController *controller() const { return _controller; }

    QVViewScrollArea *scrollArea() const { return _scrollArea; }

    // QVSectionWindowController::Surface
    void makeViewFirstResponder() override;
    void setNeedsDisplay() override;
    const void *windowIdentity() const override;
    void showWindow() override;
    void hide() override;
    void setTitle(const QString &title) override { setWindowTitle(title); }
    void setupRulers(const QPointF &origin) override;
    QRectF windowFrame() const override;
    void setWindowFrame(const QRectF &frame) override;
    QRectF visibleRect() const override;
    void scrollRectToVisible(const QRectF &rect) override;
    // The zoom frame: the window fitted to the sheet with its scrollers and shown rulers, never
    // beyond the default frame.
    QRectF standardFrame(const QRectF &defaultFrame) const;
    // Window > Zoom of a torn-off section: the window takes that frame, the default frame being
    // the free area of its screen (or the frame offered). A tab has no window of its own to zoom.
    void zoomWindow(const QRectF &offered = QRectF());
    void dispose() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    QVSectionWindowController *_controller;
    QVViewScrollArea *_scrollArea = nullptr;
    // A scroll position asked for before the window showed: its scrollers have their range
    // only once it is laid out.
    std::optional<QRectF> _pendingVisible;
};
