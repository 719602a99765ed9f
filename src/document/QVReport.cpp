#include "document/QVReport.h"

#include "foundation/ZQXMLParser.h"
#include "libraries/QVOpaqueXMLLibrary.h"
#include "platform/ArchiveRegistry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "shapes/QVShapeReading.h"

std::shared_ptr<QVReport> QVReport::reportWithXMLObject(const ZQXMLObject &element)
{
    if (element.ident() != ReportTag)
        return nullptr;
    auto report = std::make_shared<QVReport>();
    report->_element = copyXMLTree(element);
    return report;
}

ZQXMLObjectPtr QVReport::xmlObject() const
{
    return _element ? copyXMLTree(*_element) : ZQXMLObject::objectWithIdent(ReportTag);
}

QString QVReport::title() const
{
    const ZQXMLObjectPtr title = _element ? _element->childWithIdent(TitleTag) : nullptr;
    return title ? title->data().value_or(QString()) : QString();
}

void QVReport::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(QVariant(xmlObject()->xmlString()), XMLKey);
}

bool QVReport::initWithCoder(KeyedUnarchiver &coder)
{
    const QString text = coder.decodeStringForKey(XMLKey);
    if (coder.failed())
        return false;
    qint64 dropped = 0;
    const ZQXMLObjectPtr root = ZQXMLParser::readDocument(text, nullptr, &dropped);
    if (!root || root->ident() != ReportTag) {
        coder.failWithError(QStringLiteral("The stored report cannot be read."));
        return false;
    }
    // Counted with the plot's own, as the XML plot's parse counts them.
    QVShapeReading::noteDroppedCharacters(dropped);
    _element = root;
    return true;
}

void QVReport::registerArchiveClasses()
{
    ArchiveRegistry::registerClass<QVReport>(ClassName);
}

QSet<QString> QVReport::archiveClasses()
{
    registerArchiveClasses();
    return {ClassName};
}
