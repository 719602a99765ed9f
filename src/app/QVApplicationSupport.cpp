/*
 * Forwards the three folder lookups to Paths and keeps nothing, so each call asks afresh.
 */
#include "app/QVApplicationSupport.h"

#include "platform/Paths.h"

QString QVApplicationSupport::userSupportPath()
{
    return Paths::userFolder();
}

QString QVApplicationSupport::_userAppSupportPath()
{
    return Paths::currentUserFolderLocation();
}

QString QVApplicationSupport::_oldUserAppSupportPath()
{
    return Paths::oldUserFolderLocation();
}
