// QVUserViewManager: a document's saved views, in list order, with their <userviews> element
// and keyed archive.
#pragma once

#include "document/QVUserView.h"
#include "foundation/ZQXMLObject.h"
#include "platform/Archivable.h"

#include <QByteArray>
#include <QList>
#include <QSet>

#include <memory>
#include <optional>

class QVDocument;

class QVUserViewManager : public Archivable
{
public:
    static inline const QString UserViewChangeNotification = QStringLiteral("userViewChange");
    // The <userviews> element; the archive keeps the views under "uviews".
    static inline const QString UserViewsTag = QStringLiteral("userviews");
    static inline const QString UserViewsKey = QStringLiteral("uviews");
    static inline const QString ClassName = QStringLiteral("QVUserViewManager");

    QVUserViewManager() = default;
    static std::shared_ptr<QVUserViewManager> userViewManagerWithDocument(QVDocument *document);
    // One view per <userview> child, in file order.
    static std::shared_ptr<QVUserViewManager> userViewManagerWithXMLRoot(const ZQXMLObject &userviews,
                                                                         QVDocument *document);
    ZQXMLObjectPtr xmlobject() const;

    QVDocument *owner() const { return _owner; }
    const QList<QVUserViewRef> &userViews() const { return _userviews; }
    void addUserView(const QVUserViewRef &view) { _userviews.append(view); }

    // Brings every view up to date before writing; views keep layer indices, so nothing to do.
    void synchForArchiving() {}
    // A keyed archive of the manager; none when archiving fails.
    std::optional<QByteArray> dataValue() const;
    static std::shared_ptr<QVUserViewManager> userViewManagerWithData(const QByteArray &data,
                                                                      QString *error = nullptr);
    void resolveAfterUnarchivingWithDocument(QVDocument *document) { _owner = document; }
    // Applies the first view of that name and posts the document and selection changes; an
    // unknown name does nothing.
    void selectUserViewWithTitle(const QString &title);
    // The chooser sheet: 0 save the current view, 1 save without layer states, 2 delete,
    // 3 rename. The sheet belongs to the document window, which does not exist yet.
    void chooseUserViewForMode(int mode) {}

    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;
    static QSet<QString> archiveClasses();
    static void registerArchiveClasses();

private:
    QVDocument *_owner = nullptr;
    QList<QVUserViewRef> _userviews;
};
