// The controller of the document's section, shown as a tab of the document window or in a
// window of its own. One controller serves front and side: it shows whichever section layer is
// current. Its view and window are a Surface the widgets side makes (none headless). It closes
// on "documentClose" and hides on "hide_aux_windows" of its document.
#pragma once

#include "document/QVAuxTabController.h"
#include "document/QVSectionController.h"
#include "sections/QVSectionView.h"

#include <QPointF>
#include <QRectF>

#include <functional>
#include <memory>

class QVDocument;
class QVSharingConnection;

class QVSectionWindowController : public QVSectionController, public QVAuxTabController
{
public:
    class Surface
    {
    public:
        virtual ~Surface() = default;
        virtual void makeViewFirstResponder() {}
        virtual void setNeedsDisplay() {}
        // The section's own window; none while it is a tab page.
        virtual const void *windowIdentity() const { return nullptr; }
        virtual void showWindow() {}
        virtual void hide() {}
        // The own window's title.
        virtual void setTitle(const QString &title) {}
        // The rulers count from the sheet point given, in the document's ruler units.
        virtual void setupRulers(const QPointF &origin) {}
        // The own window's frame (empty for a tab) and the visible part of the sheet.
        virtual QRectF windowFrame() const { return {}; }
        virtual void setWindowFrame(const QRectF &frame) {}
        virtual QRectF visibleRect() const { return {}; }
        virtual void scrollRectToVisible(const QRectF &rect) {}
        virtual void dispose() = 0;
    };
    using SurfaceMaker = std::function<Surface *(QVSectionWindowController &controller, bool tornOff)>;
    static void setSurfaceMaker(SurfaceMaker maker);
    // Prints a torn-off section's view with the document's print options; the application
    // registers it (the print panel is a widget).
    using Printer = std::function<void(QVSectionWindowController &controller)>;
    static void setPrinter(Printer printer);

    // The document's section controller for the current section layer, as a tab or (torn off)
    // a window of its own; it registers itself with the document.
    static std::shared_ptr<QVSectionWindowController> initWithDocument(QVDocument &document, bool tornOff);
    ~QVSectionWindowController() override;

    QVSectionView *qvSectionView() const { return isClosed() ? nullptr : _view; }
    // The surface's widgets are gone (with their window): the view it took went with them.
    void surfaceDestroyed();
    Surface *surface() const { return _surface; }
    // The surface takes the view into its scroll area; headless the controller keeps it.
    std::unique_ptr<QVSectionView> takeView() { return std::move(_ownedView); }
    // "<name for auxiliary windows>-<localised title>" for a window.
    QString windowTitle() const;
    // The localised "front_section_title" or "side_section_title".
    QString sectionTitle() const;

    // QVSectionController
    QVShapeView *sectionView() const override;
    QVSectionLayer *sectionLayer() const override { return _layer; }
    void setSectionLayer(QVSectionLayer *layer) override;
    void reloadSection() override;
    void setSectionNeedsDisplay() override;
    void updateWindowFrameAndScroll() override;
    // A zoom command while the section view is current: the sheet is sized again without moving
    // its own objects, the view scales by the ratio and the sheet's images are cached again.
    void setZoom(double zoom) override;

    // Rulers count from the sheet's ruler origin, shown as the sheet's settings say.
    void setupRulers();
    void updateWindowTitle();
    // Marks the view for redrawing: the beams changed.
    void reloadSectionForBeams() { setSectionNeedsDisplay(); }

    // Commands while the section is active.
    void reverseSection();
    void toggleSectionNames();
    // A tab asks the document window to print; a torn-off window sets automatic horizontal
    // pagination in the document's print options and prints its view.
    void printDocument();

    // QVTabController
    Kind tabKind() const override { return Kind::Section; }
    QString tabLabel() const override;
    void tabClosed() override;
    void tabSelected() override;
    void makeViewFirstResponder() override;
    const void *viewWindow() const override;
    void showWindow() override;
    QVShapeView *tabSectionView() const override { return sectionView(); }
    QVSectionLayer *tabSectionLayer() const override { return _layer; }
    // The section's PDF export.
    void saveDocumentTo() override;
    // A sharing request for this torn-off section: the view answers it.
    void writeSharingDataToFileHandle(QVSharingConnection &connection, const QString &path);

    // The surface's notices.
    void windowDidBecomeMain();
    void windowDidResignMain();
    void windowWillClose();

private:
    QVSectionWindowController(QVDocument &document, QVSectionLayer *layer, bool tornOff);
    // "hide_aux_windows": before a re-read or the version browser.
    void hideForReread();
    // "updateSection", "updateBeams" and "updateAllBeams": only with an object, from this
    // document (or "updateAllBeams" from any), and not while the document closes.
    bool passesFilter(const Notification &notification) const;
    // Set-up of a new controller: zoom, rulers, stored frame and scroll (else the rig), title.
    void awake();
    // What the plan projects onto the sheet, in sheet points; empty when nothing.
    QRectF rigBounds() const;

    QVSectionLayer *_layer;
    std::unique_ptr<QVSectionView> _ownedView;
    QVSectionView *_view;
    Surface *_surface = nullptr;
};
