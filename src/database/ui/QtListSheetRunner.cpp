/*
 * Keeps the dialog on the stack while execAsSheet() runs it; a window that is no widget gives no
 * parent.
 */
#include "database/ui/QtListSheetRunner.h"

#include "database/ui/QVListSheetDialog.h"
#include "platform/ui/SheetModality.h"

int QtListSheetRunner::runSheet(const std::shared_ptr<QVListSheetController> &controller, QObject *window)
{
    QVListSheetDialog dialog(controller, qobject_cast<QWidget *>(window));
    return execAsSheet(dialog, window);
}
