// libFuzzer calls this once before the first input, in every harness.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialize(argc, argv);
    return 0;
}

// Qt's font machinery keeps what it loads (font engines, FreeType faces, HarfBuzz plans) in
// caches that the leak checker cannot follow; the first text measured in an input would be
// reported as a leak of that input. Leaks of the program's own objects are still found here,
// and by the tests' leak checks.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libQt6Gui.so\n"
           "leak:libfreetype.so\n"
           "leak:libharfbuzz.so\n"
           "leak:libfontconfig.so\n";
}
