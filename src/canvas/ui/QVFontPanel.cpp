#include "canvas/ui/QVFontPanel.h"

#include "document/QVDocumentSelection.h"
#include "platform/FontManager.h"
#include "platform/SharedState.h"
#include "platform/ui/WindowConventions.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontDialog>
#include <QFontInfo>
#include <QDebug>

#include <memory>
#include <utility>

namespace
{
QVFontPanel::ChangeHandler &changeHandler()
{
    static QVFontPanel::ChangeHandler handler;
    return handler;
}

bool sameStyle(const QFont &one, const QFont &other)
{
    return one.weight() == other.weight() && one.italic() == other.italic() &&
           one.styleName() == other.styleName() && one.underline() == other.underline() &&
           one.strikeOut() == other.strikeOut();
}
} // namespace

namespace
{
std::unique_ptr<QVFontPanel> &sharedSlot()
{
    static std::unique_ptr<QVFontPanel> shared;
    return shared;
}
} // namespace

QVFontPanel &QVFontPanel::sharedFontPanel()
{
    std::unique_ptr<QVFontPanel> &shared = sharedSlot();
    if (!shared) {
        shared = std::make_unique<QVFontPanel>();
        SharedState::addReset(&shared, [] { sharedSlot().reset(); });
        // Its window goes while the application still exists, not among the static objects.
        if (QCoreApplication *application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, application, [] {
                sharedSlot().reset();
                SharedState::removeReset(&sharedSlot());
            });
    }
    return *shared;
}

void QVFontPanel::updateIfShown()
{
    if (QVFontPanel *panel = sharedSlot().get(); panel && panel->isVisible())
        panel->updateFromFontManager();
}

bool QVFontPanel::isPanelWindow(const QWidget *window)
{
    const QVFontPanel *panel = sharedSlot().get();
    return window && panel && window == panel->_dialog;
}

void QVFontPanel::setChangeHandler(ChangeHandler handler)
{
    changeHandler() = std::move(handler);
    SharedState::addReset(&changeHandler(), [] { changeHandler() = {}; });
}

QVFontPanel::ChangeHandler QVFontPanel::changeHandlerInForce()
{
    return changeHandler();
}

QVFontPanel::Loan::Loan(ChangeHandler handler) : _previous(changeHandlerInForce())
{
    const FontManager &fonts = FontManager::sharedFontManager();
    _font = fonts.selectedFont();
    _multiple = fonts.isMultiple();
    setChangeHandler(std::move(handler));
}

QVFontPanel::Loan::~Loan()
{
    setChangeHandler(std::move(_previous));
    FontManager::sharedFontManager().setSelectedFont(_font, _multiple);
    updateIfShown();
}

QVFontPanel::QVFontPanel() : _dialog(new QFontDialog)
{
    _dialog->setWindowTitle(QCoreApplication::translate("QVFontPanel", "Fonts"));
    // A panel beside the plot: changes apply as they are made, nothing to confirm.
    _dialog->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    _dialog->setModal(false);
    // Above the program's windows, a sheet or a maximised plot window among them: a window of
    // its own with no owner would otherwise go behind the window the user clicks in.
    _dialog->setWindowFlags(_dialog->windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
    // Coming back with the program, it leaves the keyboard where the user was.
    _dialog->setAttribute(Qt::WA_ShowWithoutActivating);
    // Above every window while shown, so it goes while another program is in front.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, _dialog,
                     [this](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive) {
                             if (std::exchange(_awayWithProgram, false))
                                 _dialog->show();
                         } else if (_dialog->isVisible()) {
                             _awayWithProgram = true;
                             // It comes back where the user left it, not centred again.
                             _dialog->setAttribute(Qt::WA_Moved);
                             _dialog->hide();
                         }
                     });
    QObject::connect(_dialog, &QFontDialog::currentFontChanged, _dialog,
                     [this](const QFont &font) { fontChanged(font); });
    // Any plot's selection: the manager holds the font of the one the user works in.
    _observer = NotificationCenter::defaultCenter().addObserverForName(
        QVDocumentSelection::SelectionChangeNotification, nullptr, [this](const Notification &) {
            if (isVisible())
                updateFromFontManager();
        });
}

QVFontPanel::~QVFontPanel()
{
    NotificationCenter::defaultCenter().removeObserver(_observer);
    delete _dialog;
}

void QVFontPanel::orderFront()
{
    _awayWithProgram = false;
    updateFromFontManager();
    WindowConventions::bringToFront(_dialog);
}

bool QVFontPanel::isVisible() const
{
    return _dialog && (_dialog->isVisible() || _awayWithProgram);
}

void QVFontPanel::updateFromFontManager()
{
    _updating = true;
    QFont font = FontManager::sharedFontManager().selectedFont();
    // The dialog finds the style in its list by the face's own style name ("Book"), not by the
    // generic one a plain font answers ("Normal"), and would otherwise show another style.
    if (font.styleName().isEmpty())
        font.setStyleName(QFontInfo(font).styleName());
    _dialog->setCurrentFont(font);
    _updating = false;
    // The dialog may show a stand-in for a family this system lacks; changes start from that.
    _shown = _dialog->currentFont();
}

void QVFontPanel::fontChanged(const QFont &font)
{
    if (_updating)
        return;
    FontManager &fonts = FontManager::sharedFontManager();
    const bool sameFamily = font.family() == _shown.family();
    const bool sameSize = qFuzzyCompare(font.pointSizeF(), _shown.pointSizeF());
    if (sameFamily && !sameSize && sameStyle(font, _shown))
        fonts.setConversion(FontManager::toPointSize(font.pointSizeF()));
    else if (!sameFamily && sameSize && sameStyle(font, _shown))
        fonts.setConversion(FontManager::toFamily(font.family()));
    else
        fonts.setConversion({});
    // Without a conversion every font becomes the selected one.
    fonts.setSelectedFont(font, fonts.isMultiple());
    _shown = font;
    if (changeHandler())
        changeHandler()();
}
