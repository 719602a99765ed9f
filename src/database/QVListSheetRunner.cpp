#include "database/QVListSheetRunner.h"

#include "database/QVListSheetController.h"
#include "platform/SharedState.h"

namespace
{

class CancellingRunner : public QVListSheetRunner
{
public:
    int runSheet(const std::shared_ptr<QVListSheetController> &controller, QObject *) override
    {
        controller->cancelClicked();
        return QVListSheetController::CancelReturnCode;
    }
};

CancellingRunner cancellingRunner;
QVListSheetRunner *sharedRunner = nullptr;

} // namespace

QVListSheetRunner &QVListSheetRunner::shared()
{
    return sharedRunner ? *sharedRunner : cancellingRunner;
}

void QVListSheetRunner::setShared(QVListSheetRunner *runner)
{
    sharedRunner = runner;
    if (runner)
        SharedState::addReset(&sharedRunner, [] { sharedRunner = nullptr; });
    else
        SharedState::removeReset(&sharedRunner);
}
