#include "libraries/QVColorLibrary.h"

std::shared_ptr<QVColorLibrary> QVColorLibrary::copy() const
{
    auto library = std::make_shared<QVColorLibrary>();
    copyEntriesTo(*library);
    return library;
}

void QVColorLibrary::addEntriesFromArray(const ZQXMLObjectList &entries)
{
    addEntriesReplacing(entries, [](const ZQXMLObject &color) {
        const auto cname = color.oneForQuery(QStringLiteral("<color><cname>"));
        return cname ? cname->data().value_or(QString()) : QString();
    });
}
