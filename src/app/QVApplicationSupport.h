// Where the user's own library files live (keys, reports, colours, templates, symbols, models,
// scripts): every library manager asks this folder, through Paths::userFolder().
#pragma once

#include <QString>

class QVApplicationSupport
{
public:
    // The current location when something exists there, else the old one when something exists
    // there, else the current one; "~" expanded.
    static QString userSupportPath();
    // The current location, "~" expanded; empty when there is none.
    static QString _userAppSupportPath();
    // Where earlier versions kept it, "~" expanded; empty by default.
    static QString _oldUserAppSupportPath();
};
