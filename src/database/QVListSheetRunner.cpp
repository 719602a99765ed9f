/*
 * Gives access to the shared runner of list sheets and falls back to one that cancels each sheet
 * when none is set.
 */
#include "database/QVListSheetRunner.h"

#include "database/QVListSheetController.h"
#include "platform/SharedInstance.h"

namespace
{

class CancellingRunner : public QVListSheetRunner
{
public:
    int runSheet(const std::shared_ptr<QVListSheetController> &controller, QObject *) override
    {
        // Cancelling through the controller ends the sheet in an attached view too.
        controller->cancelClicked();
        return QVListSheetController::CancelReturnCode;
    }
};

CancellingRunner cancellingRunner;
using SharedRunner = SharedInstance<QVListSheetRunner, QVListSheetRunner *>;

} // namespace

QVListSheetRunner &QVListSheetRunner::shared()
{
    QVListSheetRunner *runner = SharedRunner::get();
    return runner ? *runner : cancellingRunner;
}

void QVListSheetRunner::setShared(QVListSheetRunner *runner)
{
    // Kept as a plain pointer, so the caller's runner must outlive its use here.
    SharedRunner::set(runner);
}
