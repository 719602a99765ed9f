// The components library: saved pieces of plot ("qvclip" files holding one XML clip) in the
// built-in folder "components" of the resources and in the user's "components" folder. One
// shared library keeps name → path for each folder, fills the Components menu (one level of
// sub-folders as submenus, folders listed by name) and runs the sheets that save the selection
// as a user component, rename one and delete one.
#pragma once

#include "canvas/QVComponentMenu.h"
#include "foundation/ZQItemChooser.h"
#include "foundation/ZQXMLObjectFwd.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QVComponentManager : public ZQItemChooserOwner
{
public:
    static inline const QString Extension = QStringLiteral("qvclip");
    static inline const QString FolderName = QStringLiteral("components");

    QVComponentManager();
    ~QVComponentManager() override;
    QVComponentManager(const QVComponentManager &) = delete;
    QVComponentManager &operator=(const QVComponentManager &) = delete;

    // ---- Class operations: on the shared instance, created (and loaded) on first use ----
    static QVComponentManager &defaultManager();
    static void releaseDefaultManager();
    static void reloadComponents();
    static std::optional<QString> pathToComponentWithName(const QString &name, bool user);
    static bool hasUserComponents();
    // The window is the sheet's parent; none attaches it to the active window.
    static void saveComponentWithXML(const ZQXMLObjectPtr &clip, QObject *window);
    static void renameComponentInWindow(QObject *window);
    static void deleteComponentInWindow(QObject *window);
    // The user folder, created (without its parents) when nothing stands there; none unless a
    // folder is there now.
    static std::optional<QString> pathToUserComponentsDirectory();
    // The built-in folder beside the default preferences; none when the resources lack them.
    static std::optional<QString> pathToBuiltInComponentsDirectory();

    // The menu the library fills; the application sets the delegate's Components menu here.
    // Not owned.
    static void setComponentMenu(QVComponentMenu *menu);
    static QVComponentMenu *componentMenu();
    // Lets documents find components by name for their insert command.
    static void registerWithDocuments();

    // ---- Instance ----
    const QMap<QString, QString> &components() const { return m_components; }
    const QMap<QString, QString> &userComponents() const { return m_userComponents; }
    QString saveName() const { return m_saveName; }
    void setSaveName(const QString &name) { m_saveName = name; }
    ZQXMLObjectPtr componentXMLToSave() const;
    void setComponentXMLToSave(ZQXMLObjectPtr clip);

    void reloadComponentsInstance();
    std::optional<QString> pathToComponentWithNameInstance(const QString &name, bool user) const;
    void saveComponentWithXMLInstance(const ZQXMLObjectPtr &clip, QObject *window);
    void renameComponentInWindowInstance(QObject *window);
    void deleteComponentInWindowInstance(QObject *window);

    // The chooser's owner side.
    void setupZQItemChooser(ZQItemChooser &chooser) override;

    void didEndGetNameForSaveSheet(const std::optional<QString> &name);
    void didEndGetNameForRenameSheet(const std::optional<QString> &name);
    void didEndSheet(qint64 returnCode);
    void renameComponent(const QString &oldName);

private:
    void addComponentsFromLibraryDirectories();
    void addComponentsFromLibraryDirectory(const std::optional<QString> &folder, QMap<QString, QString> &table,
                                           bool forUser);
    void selectUserComponentInWindow(QObject *window);
    // "Replace Existing?": true for OK.
    static bool confirmReplace();
    static void showRenameFailure(const QString &name);

    QMap<QString, QString> m_components;
    QMap<QString, QString> m_userComponents;
    QString m_saveName = QStringLiteral("untitled");
    ZQXMLObjectPtr m_componentXMLToSave;
    std::unique_ptr<ZQItemChooser> m_chooser;
    int m_chooseMode = 0; // 0 rename, 1 delete
};
