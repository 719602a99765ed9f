#pragma once

#include <QByteArray>
#include <QString>

// The one way the program writes a file: all of it or nothing. The bytes go to a new temporary
// file in the target's folder, every write is checked, the file is flushed to the disk and closed,
// and only then does it replace the target (renamed over it). On Linux the temporary file has no
// name until it is complete (O_TMPFILE), so a process killed while writing leaves nothing behind;
// where the file system refuses that, or /proc is not there to name it through, it is a hidden
// ".<name>.<hex>.tmp" from the start. Any
// failure removes the temporary file, leaves the old file byte for byte as it was, and answers the
// system's reason for the failing call (for example "No space left on device"). A target that is
// a symbolic link is written through it.
namespace AtomicFile
{

// False with the reason in `error`, and its errno in `code`, when the file could not be written.
bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr, int *code = nullptr);

// Tests: false takes the named temporary file, as on a file system without unnamed files.
void setUnnamedTemporaryFilesForTesting(bool on);
// Tests: the folder through which unnamed files are named ("/proc/self/fd"; none restores it).
void setDescriptorFolderForTesting(const char *folder);

} // namespace AtomicFile
