#include "document/QVReport.h"

#include "libraries/QVOpaqueXMLLibrary.h"
#include "platform/ArchiveRegistry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

namespace
{
const QString kReportTag = QStringLiteral("qvreport");
}

std::shared_ptr<QVReport> QVReport::reportWithXMLObject(const ZQXMLObject &element)
{
    if (element.ident() != kReportTag)
        return nullptr;
    auto report = std::make_shared<QVReport>();
    report->_element = copyXMLTree(element);
    return report;
}

ZQXMLObjectPtr QVReport::xmlObject() const
{
    return _element ? copyXMLTree(*_element) : ZQXMLObject::objectWithIdent(kReportTag);
}

QString QVReport::title() const
{
    const ZQXMLObjectPtr title =
        _element ? _element->oneForQuery(QStringLiteral("<qvreport><title>")) : nullptr;
    return title ? title->data().value_or(QString()) : QString();
}

void QVReport::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(QVariant(xmlObject()->xmlString()), QStringLiteral("xml"));
}

bool QVReport::initWithCoder(KeyedUnarchiver &coder)
{
    const QString text = coder.decodeStringForKey(QStringLiteral("xml"));
    if (coder.failed())
        return false;
    const ZQXMLObjectPtr root = ZQXMLObject::rootWithString(text);
    if (!root || root->ident() != kReportTag) {
        coder.failWithError(QStringLiteral("The stored report cannot be read."));
        return false;
    }
    _element = root;
    return true;
}

void QVReport::registerArchiveClasses()
{
    ArchiveRegistry::registerClass<QVReport>(QStringLiteral("QVReport"));
}

QSet<QString> QVReport::archiveClasses()
{
    registerArchiveClasses();
    return {QStringLiteral("QVReport")};
}
