#include "document/QVUserViewManager.h"

#include "document/QVDocument.h"
#include "platform/ArchiveRegistry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

std::shared_ptr<QVUserViewManager> QVUserViewManager::userViewManagerWithDocument(QVDocument *document)
{
    auto manager = std::make_shared<QVUserViewManager>();
    manager->_owner = document;
    return manager;
}

std::shared_ptr<QVUserViewManager> QVUserViewManager::userViewManagerWithXMLRoot(const ZQXMLObject &userviews,
                                                                                 QVDocument *document)
{
    auto manager = userViewManagerWithDocument(document);
    for (const ZQXMLObjectPtr &child : userviews.children())
        if (child->ident() == QVUserView::UserViewTag)
            manager->_userviews.append(QVUserView::userViewWithXMLObject(*child));
    return manager;
}

ZQXMLObjectPtr QVUserViewManager::xmlobject() const
{
    ZQXMLObjectPtr element = ZQXMLObject::objectWithIdent(UserViewsTag);
    for (const QVUserViewRef &view : _userviews)
        element->adoptChild(view->xmlobject());
    return element;
}

std::optional<QByteArray> QVUserViewManager::dataValue() const
{
    auto self = std::make_shared<QVUserViewManager>();
    self->_userviews = _userviews;
    return KeyedArchiver::archivedData(ArchivableRef(self));
}

std::shared_ptr<QVUserViewManager> QVUserViewManager::userViewManagerWithData(const QByteArray &data,
                                                                              QString *error)
{
    return KeyedUnarchiver::unarchivedObjectOfClass<QVUserViewManager>(data, archiveClasses(), error);
}

void QVUserViewManager::selectUserViewWithTitle(const QString &title)
{
    if (!_owner)
        return;
    for (const QVUserViewRef &view : _userviews)
        if (view->name() == title) {
            view->setOptionsForDocument(*_owner, true);
            _owner->postDocumentAndSelectionChanges();
            return;
        }
}

void QVUserViewManager::encodeWithCoder(KeyedArchiver &coder) const
{
    QVariantList views;
    for (const QVUserViewRef &view : _userviews)
        views.append(archivableVariant(view));
    coder.encodeObject(views, UserViewsKey);
}

bool QVUserViewManager::initWithCoder(KeyedUnarchiver &coder)
{
    _userviews.clear();
    const std::optional<QVariantList> views = coder.decodeArrayForKey(UserViewsKey);
    if (coder.failed())
        return false;
    for (const QVariant &value : views.value_or(QVariantList())) {
        QVUserViewRef view = archivableCast<QVUserView>(value);
        if (!view) {
            coder.failWithError(QStringLiteral("A saved view of the plot cannot be read."));
            return false;
        }
        _userviews.append(view);
    }
    return true;
}

void QVUserViewManager::registerArchiveClasses()
{
    ArchiveRegistry::registerClass<QVUserViewManager>(ClassName);
    ArchiveRegistry::registerClass<QVUserView>(QVUserView::ClassName);
}

QSet<QString> QVUserViewManager::archiveClasses()
{
    registerArchiveClasses();
    return {ClassName, QVUserView::ClassName};
}
