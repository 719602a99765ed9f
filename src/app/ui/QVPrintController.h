// Printing and page layout of a document window: the Print... and Page Setup... commands. The
// document decides what prints and how (pre-print options, zoom, pagination, margins; see
// QVDocumentPrinting); this side runs the print panel through Dialogs and draws the selected
// tab's canvas onto the pages with the canvas's own drawing.
#pragma once

#include "platform/Dialogs.h"

#include <functional>

class QPagedPaintDevice;
class QVDocument;
class QVSectionWindowController;
class QVView;
class QWidget;

class QVPrintController
{
public:
    // Page Setup...: the page-layout panel on the document's page layout.
    static void runPageLayout(QVDocument &document, QWidget *window);

    // Print...: the pre-print options sheet; unless cancelled, the print panel for the selected
    // tab, ending in the document's documentDidPrint. The view is the plan canvas; none takes
    // the window side's main view.
    static void printDocument(QVDocument &document, QWidget *window, QVView *view = nullptr);

    // The print panel and the print operation of the selected tab. didPrint ends the run
    // whether it printed or not; without one the run ends in the document's documentDidPrint.
    using DidPrint = std::function<void(bool printed)>;
    static PrintResult printDocumentWithSettings(QVDocument &document, QWidget *window, QVView *view,
                                                 const DidPrint &didPrint = {});

    // Print... of a section: a tab prints as the document window does; a torn-off window prints
    // its view with the document's page layout and print options, through the print panel.
    static void printSection(QVSectionWindowController &controller);

    // Draws the view over the device's pages as the document's print options say, at the
    // view's current zoom. False when nothing could be drawn (no printable area, too many
    // pages, a device that cannot be painted on).
    static bool printView(QVView &view, QPagedPaintDevice &device);
};
