// QVUserViewManager: a document's saved views, in list order, with their <userviews> element and
// keyed archive, the undoable list changes, the menus that list them, the chooser and naming
// sheets, and applying a view by title or by stepping through the list.
#pragma once

#include "document/QVUserView.h"
#include "document/QVUserViewMenu.h"
#include "foundation/ZQItemChooser.h"
#include "foundation/ZQXMLObject.h"
#include "platform/Archivable.h"

#include <QByteArray>
#include <QList>
#include <QSet>

#include <memory>
#include <optional>

class QVDocument;
class UndoManager;

class QVUserViewManager : public Archivable,
                          public ZQItemChooserOwner,
                          public std::enable_shared_from_this<QVUserViewManager>
{
public:
    static inline const QString UserViewChangeNotification = QStringLiteral("userViewChange");
    // The <userviews> element; the archive keeps the views under "uviews".
    static inline const QString UserViewsTag = QStringLiteral("userviews");
    static inline const QString UserViewsKey = QStringLiteral("uviews");
    static inline const QString ClassName = QStringLiteral("QVUserViewManager");
    // The name the naming sheet proposes for a new view; not translated.
    static inline const QString UntitledName = QStringLiteral("Untitled");
    // What the chooser sheet is for.
    enum ChooseMode : qint64 { SaveWithLayers = 0, SaveWithoutLayers = 1, DeleteView = 2, RenameView = 3 };

    QVUserViewManager() = default;
    static std::shared_ptr<QVUserViewManager> userViewManagerWithDocument(QVDocument *document);
    // One view per <userview> child, in file order.
    static std::shared_ptr<QVUserViewManager> userViewManagerWithXMLRoot(const ZQXMLObject &userviews,
                                                                         QVDocument *document);
    ZQXMLObjectPtr xmlobject() const;

    QVDocument *document() const { return _owner; }
    QVDocument *owner() const { return _owner; }
    // The document sets itself when it installs the manager.
    void setOwner(QVDocument *document) { _owner = document; }
    UndoManager *undoManager() const;

    const QList<QVUserViewRef> &userViews() const { return _userviews; }
    void setUserViews(const QList<QVUserViewRef> &views) { _userviews = views; }
    QVUserViewRef userViewAtIndex(quint64 index) const;
    // The first view in list order whose name is exactly equal.
    QVUserViewRef userViewForName(const QString &name) const;
    // Adds without undo or notification: readers and tests building a list.
    void addUserView(const QVUserViewRef &view) { _userviews.append(view); }

    // Undoable list changes, each one step without an action name. Index -1 is the end.
    void addUserView(const QVUserViewRef &view, qint64 index);
    void deleteUserView(const QVUserViewRef &view, qint64 index);
    void renameUserView(const QVUserViewRef &view, const QString &name);
    // Rebuilds the Views menu and posts "userViewChange" with the document.
    void userViewsChanged();
    // Sorts the list by name: plain, case-sensitive; equal names keep their order. Adding,
    // renaming and reading keep the list sorted, so that the menus only read it.
    void sortUserViews();

    // Before either file form is written: indices from the layers' present places.
    void synchForArchiving();
    // A keyed archive of the manager; none when archiving fails.
    std::optional<QByteArray> dataValue() const;
    // Allow-listed classes only; none, with the reason, when the data is not a sound manager.
    static std::shared_ptr<QVUserViewManager> userViewManagerWithData(const QByteArray &data,
                                                                      QString *error = nullptr);
    // After reading: the owner, and layer references from the indices.
    void resolveAfterUnarchivingWithDocument(QVDocument *document);

    // Menus. The Views menu is the application's, registered by the widgets side; the last three
    // items are its own fixed commands and are kept.
    static void setViewsMenu(QVUserViewMenu *menu);
    static QVUserViewMenu *viewsMenu();
    static constexpr qsizetype ViewsMenuFixedItems = 3;
    void setupViewsMenu();
    void addViewsToMenu(QVUserViewMenu &menu);
    // The tool palette's pop-up, emptied by the caller.
    void setupUserViewPopUp(QVUserViewMenu &popUp);
    // What a menu item of these menus does to its document.
    static void performMenuAction(QVDocument &document, QVUserViewMenu::Action action, const QString &title);

    // Applying views: by title (the first of that name), or stepping from the last one applied.
    // Neither marks the document changed; the document's selectSavedView does.
    void selectUserViewWithTitle(const QString &title);
    void selectNextView();
    void selectPreviousView();
    qint64 lastSelectedIndex() const { return _lastselectedindex; }

    // The chooser sheet (ChooseMode), then the naming sheet where a name is needed.
    void chooseUserViewForMode(qint64 mode);
    void setupZQItemChooser(ZQItemChooser &chooser) override;
    void didEndChooserSheet(qint64 returnCode);
    // An empty name does nothing.
    void didEndGetNameSheet(const QString &name);

    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;
    static QSet<QString> archiveClasses();
    static void registerArchiveClasses();

private:
    void applyViewAtIndex(qint64 index);
    void askForName(const QString &proposed);
    QObject *sheetWindow() const;

    QVDocument *_owner = nullptr;
    QList<QVUserViewRef> _userviews;
    qint64 _lastselectedindex = 0;
    qint64 _choosemode = SaveWithLayers;
    qint64 _chosenindex = 0;
};
