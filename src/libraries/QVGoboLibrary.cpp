#include "libraries/QVGoboLibrary.h"

std::shared_ptr<QVGoboLibrary> QVGoboLibrary::copy() const
{
    auto library = std::make_shared<QVGoboLibrary>();
    copyEntriesTo(*library);
    return library;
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
    // Only the first gobo of that name is a candidate.
    addEntriesReplacing(
        entries,
        [](const ZQXMLObject &gobo) {
            return goboProperty(gobo, QStringLiteral("gname")).value_or(QString());
        },
        [](const ZQXMLObject &added, const ZQXMLObject &first) {
            const auto mfg = goboProperty(added, QStringLiteral("gmfg"));
            return mfg && mfg == goboProperty(first, QStringLiteral("gmfg")) &&
                   goboProperty(added, QStringLiteral("gsku")) == goboProperty(first, QStringLiteral("gsku"));
        });
}
