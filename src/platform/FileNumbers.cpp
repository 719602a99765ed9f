/*
 * Keeps one running total of replaced numbers for each thread.
 */
#include "platform/FileNumbers.h"

namespace
{

thread_local qint64 replaced = 0;

} // namespace

void FileNumbers::countReplacement()
{
    ++replaced;
}

qint64 FileNumbers::replacementsOnThisThread()
{
    return replaced;
}
