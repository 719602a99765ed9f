// Library files found in a library folder that could not be read: each is named in the message
// window with why, so that a library the user put there is never missing in silence. A file is
// named once for as long as it stays as it was (the same size and time), however often the
// libraries are read again.
#pragma once

#include "foundation/ZQStatusReporter.h"

#include <QString>

namespace ZQUnreadLibraryFiles
{

// A warning the user is shown.
constexpr quint64 Level = 2 | ZQStatusReporter::InformUser;

// The message for the file: its path, then why in a clause ("The library file "/u/colors/x.qvcolors"
// could not be read: the file is too large.").
QString message(const QString &path, const QString &reason);
// Reports the message, unless the file was named already as it now is.
void tell(const QString &path, const QString &reason);

} // namespace ZQUnreadLibraryFiles
