#include "libraries/QVColorLibrary.h"

std::shared_ptr<QVColorLibrary> QVColorLibrary::copy() const
{
    auto library = std::make_shared<QVColorLibrary>();
    copyEntriesTo(*library);
    return library;
}

std::shared_ptr<QVGoboLibrary> QVGoboLibrary::copy() const
{
    auto library = std::make_shared<QVGoboLibrary>();
    copyEntriesTo(*library);
    return library;
}
