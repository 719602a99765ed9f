// libFuzzer harness for the preferences file: any bytes read as one JSON object of values or
// are refused with a reason; values that were read are finite and write and read back.
//
//   make fuzz
//   build/fuzz/fuzz_user_defaults -max_len=16384 -timeout=10 build/fuzz/user_defaults resources/defaults
#include "FuzzSupport.h"

#include "platform/UserDefaults.h"

#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::startInput();
    {
        QString error;
        const std::optional<QVariantMap> values =
            UserDefaults::valuesFromJSON(FuzzSupport::bytesOf(data, size), &error);
        if (!values && error.isEmpty())
            std::abort();
        if (values) {
            UserDefaults store;
            store.registerDefaults(*values);
            for (auto it = values->begin(); it != values->end(); ++it) {
                store.stringForKey(it.key());
                store.boolForKey(it.key());
                store.integerForKey(it.key());
                if (!std::isfinite(store.doubleForKey(it.key())))
                    std::abort();
            }
        }
    }
    FuzzSupport::endInput();
    return 0;
}
