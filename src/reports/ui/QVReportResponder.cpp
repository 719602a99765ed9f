/*
 * Describes the Report menu as data and forwards its actions by name to a report controller. The
 * controller is asked of the provider on every call and never stored, so the instance methods act
 * on whichever report the provider names at that moment, and decline when it names none. For
 * validation the controller hands back a small state value, which is copied onto the menu item
 * here.
 */
#include "reports/ui/QVReportResponder.h"

#include "reports/QVReportWindowController.h"

#include <QAction>
#include <QCoreApplication>

namespace
{
QString tr(const char *text)
{
    // The context is spelled out because a free function has no class of its own to supply one;
    // the menu's strings are looked up under this name.
    return QCoreApplication::translate("QVReportResponder", text);
}
} // namespace

QVReportResponder::QVReportResponder(ControllerProvider controller) : _controller(std::move(controller))
{
}

QVMenuDescription QVReportResponder::menuDescription()
{
    using Item = QVMenuItemDescription;
    const Item separator = Item::separator();
    return {tr("Report"),
            {
                Item::item(tr("Report Options..."), QStringLiteral("showReportOptions:")),
                separator,
                Item::item(tr("Add Column..."), QStringLiteral("addReportColumn:")),
                Item::item(tr("Delete Column"), QStringLiteral("deleteColumn:")),
                separator,
                Item::item(tr("Add Page Break"), QStringLiteral("addReportPageBreak:")),
                Item::item(tr("Remove Page Break"), QStringLiteral("removeReportPageBreak:")),
                Item::item(tr("Remove All Page Breaks"), QStringLiteral("removeAllReportPageBreaks:")),
                separator,
                Item::item(tr("Align Left"), QStringLiteral("alignLeft:")),
                Item::item(tr("Align Center"), QStringLiteral("alignCenter:")),
                Item::item(tr("Align Right"), QStringLiteral("alignRight:")),
                separator,
                Item::item(tr("Hide Page Guide"), QStringLiteral("toggleRightEdgeLine:")),
                Item::checkItem(tr("Alternating Backgrounds"), QStringLiteral("toggleAlternatingBackground:")),
            }};
}

bool QVReportResponder::respondsToAction(const QString &action) const
{
    const QVReportWindowController *controller = _controller ? _controller() : nullptr;
    return controller && controller->respondsToAction(action);
}

void QVReportResponder::performAction(const QString &action, QAction *)
{
    if (QVReportWindowController *controller = _controller ? _controller() : nullptr)
        controller->performAction(action);
}

bool QVReportResponder::validateMenuItem(QAction *item) const
{
    const QVReportWindowController *controller = _controller ? _controller() : nullptr;
    if (!item || !controller)
        return false;
    // The controller knows the item by its object name, not by its text, so the text can be
    // replaced here without breaking the next lookup. An empty title or an unset check state
    // leaves the item as it was.
    const QVReportWindowController::MenuState state = controller->validateMenuItem(item->objectName());
    if (!state.title.isEmpty())
        item->setText(state.title);
    if (state.checked)
        item->setChecked(*state.checked);
    return state.enabled;
}
