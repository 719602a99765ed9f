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

void QVColorLibrary::addEntriesFromArray(const ZQXMLObjectList &entries)
{
    const auto name = [](const ZQXMLObject &color) {
        const auto cname = color.oneForQuery(QStringLiteral("<color><cname>"));
        return cname ? cname->data().value_or(QString()) : QString();
    };
    addEntriesReplacing(
        entries, [&](const ZQXMLObject &added, const ZQXMLObject &old) { return name(added) == name(old); });
}

namespace
{
// A gobo's property from its <info><p><k>/<v> pairs; a later pair wins.
std::optional<QString> goboProperty(const ZQXMLObject &gobo, const QString &key)
{
    std::optional<QString> value;
    for (const auto &p : gobo.allForQuery(QStringLiteral("<gobo><info><p>"))) {
        const auto k = p->oneForQuery(QStringLiteral("<p><k>"));
        const auto v = p->oneForQuery(QStringLiteral("<p><v>"));
        if (k && v && k->data().value_or(QString()) == key)
            value = v->data().value_or(QString());
    }
    return value;
}
} // namespace

void QVGoboLibrary::addEntriesFromArray(const ZQXMLObjectList &entries)
{
    for (const auto &entry : entries) {
        const QString name = goboProperty(*entry, QStringLiteral("gname")).value_or(QString());
        // Only the first gobo of that name is a candidate.
        const ZQXMLObject *first = nullptr;
        for (const auto &old : this->entries()) {
            if (goboProperty(*old, QStringLiteral("gname")).value_or(QString()) == name) {
                first = old.get();
                break;
            }
        }
        const auto mfg = goboProperty(*entry, QStringLiteral("gmfg"));
        const bool replace =
            first && mfg && mfg == goboProperty(*first, QStringLiteral("gmfg")) &&
            goboProperty(*entry, QStringLiteral("gsku")) == goboProperty(*first, QStringLiteral("gsku"));
        addEntriesReplacing(
            {entry}, [&](const ZQXMLObject &, const ZQXMLObject &old) { return replace && &old == first; });
    }
}
