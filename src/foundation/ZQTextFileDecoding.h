#pragma once

#include <QByteArray>
#include <QString>

// Text files from users and older libraries: UTF-8 when the bytes are valid UTF-8, otherwise
// Mac OS Roman, the encoding older files were written in.
QString decodeTextFileBytes(const QByteArray &bytes);
