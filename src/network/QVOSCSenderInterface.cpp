#include "network/QVOSCSenderInterface.h"

void QVOSCSenderInterface::registerAsSharedSender()
{
    QVLevelSender::setSharedSenderFinder([]() -> QVLevelSender * { return sharedOSCSenderInterface(); });
}
