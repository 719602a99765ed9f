/*
 * Builds the preferences window from the controller's table of controls and keeps the two in step.
 * buildPages() makes a widget for each table entry and files it under its outlet name in
 * m_widgets, with labels and radio groups in maps beside it. A user's change goes to
 * controlDidChange() under that name; the controller's interfaceChanged signal runs
 * updateFromController(), which reads the states back with signals blocked, so that showing a
 * value does not count as changing it. The page list and stack follow selectedPageChanged in the
 * same way. The controller is held by reference and must outlive the window.
 */
#include "app/ui/QVPrefsWindow.h"

#include "app/QVPrefsController.h"
#include "platform/ui/WindowConventions.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>

#include <cmath>
#include <utility>

namespace
{

const QString NetSharingPopUpOutlet = QStringLiteral("_netsharingippopupbutton");
const QString OSCPopUpOutlet = QStringLiteral("_oscippopupbutton");
const QString RefreshHostsOutlet = QStringLiteral("_refreshhostsbutton");
const QString RefreshOSCHostsOutlet = QStringLiteral("_refreshoschostsbutton");
// The network rows stand under the port field of their service.
const QString SharingPortOutlet = QStringLiteral("_netServicePortField");
const QString OSCPortOutlet = QStringLiteral("_oscPortField");

QString text(const QString &english)
{
    return QVPrefsController::localized(english);
}

// Works only for pages made by buildPages(), which gives each a form layout; the cast is not
// checked.
QFormLayout *formOf(QWidget *page)
{
    return static_cast<QFormLayout *>(page->layout());
}

// Leaves an unchanged list alone, since clearing it would drop the current choice. After a rebuild
// Qt has made the first item current, so the caller sets the index afterwards.
void setItems(QComboBox *popUp, const QStringList &items)
{
    QStringList shown;
    for (int i = 0; i < popUp->count(); ++i)
        shown << popUp->itemText(i);
    if (shown == items)
        return;
    popUp->clear();
    popUp->addItems(items);
}

} // namespace

QVPrefsWindow::QVPrefsWindow(QVPrefsController &controller, QWidget *parent)
    : QWidget(parent, Qt::Window), m_controller(controller)
{
    setWindowTitle(text(QStringLiteral("Preferences")));
    setObjectName(QStringLiteral("preferencesWindow"));

    m_pageList = new QListWidget(this);
    m_pageList->setObjectName(QStringLiteral("_tabselect_table"));
    for (int row = 0; row < controller.numberOfRowsInTableView(); ++row)
        m_pageList->addItem(controller.tableView(row).value_or(QString()));
    m_pageList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pageList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pageList->setSpacing(2);
    // Wide enough for the longest title plus the frame on both sides: a 120-pixel title with a
    // 1-pixel frame gives 120 + 2 + 24 = 146.
    m_pageList->setFixedWidth(m_pageList->sizeHintForColumn(0) + 2 * m_pageList->frameWidth() + 24);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("_maintabs"));
    buildPages();

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_pageList);
    layout->addWidget(m_pages, 1);

    // Nothing to apply or cancel: the usual close key just closes.
    auto *closeKey = new QShortcut(QKeySequence::Close, this);
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);

    connect(m_pageList, &QListWidget::currentRowChanged, this,
            [this](int row) { m_controller.tableViewSelectionDidChange(row); });
    connect(&controller, &QVPrefsController::selectedPageChanged, this, [this](int page) {
        // Blocked so that setting the row does not send the selection back to the controller.
        const QSignalBlocker block(m_pageList);
        m_pageList->setCurrentRow(page);
        m_pages->setCurrentIndex(page);
    });
    connect(&controller, &QVPrefsController::interfaceChanged, this, [this] { updateFromController(); });
    connect(&controller, &QVPrefsController::windowShouldShow, this, [this] {
        WindowConventions::fitOnScreen(this);
        WindowConventions::bringToFront(this);
    });
    {
        // The list is already connected, so its starting row is set in silence; the stack hears
        // nothing of it and is set separately below.
        const QSignalBlocker block(m_pageList);
        m_pageList->setCurrentRow(controller.selectedPage());
    }
    m_pages->setCurrentIndex(controller.selectedPage());
    updateFromController();
}

void QVPrefsWindow::buildPages()
{
    // All pages exist, in page order, before any control is placed, so that a page number is also
    // its index in the stack and the controls may come in any page order.
    for (int page = 0; page < QVPrefsController::PageCount; ++page) {
        auto *widget = new QWidget(m_pages);
        auto *form = new QFormLayout(widget);
        form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
        form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_pages->addWidget(widget);
    }
    // Say why the beam page cannot be changed rather than leave it looking broken.
    auto *beamsNote = new QLabel(text(QStringLiteral("The beam export is not part of this version.")));
    beamsNote->setObjectName(QStringLiteral("beamsNote"));
    beamsNote->setWordWrap(true);
    // The page is found through one of its controls; added before the loop, the note stands at the
    // top of the form.
    formOf(m_pages->widget(QVPrefsController::control(QStringLiteral("_useModelPointButton"))->page))
        ->addRow(beamsNote);
    // The no-bitmap box depends on the preserve-PDF box: it stands under it, indented.
    QWidget *dependentBox = nullptr;
    for (const QVPrefsController::Control &control : QVPrefsController::controls()) {
        QWidget *page = m_pages->widget(control.page);
        QFormLayout *form = formOf(page);
        const QString outlet = control.outlet;
        const QString title = text(control.title);
        QWidget *widget = nullptr;
        switch (control.kind) {
        case QVPrefsController::ControlKind::CheckBox: {
            auto *box = new QCheckBox(title, page);
            // setChecked() does not emit clicked, so refreshing the box from the controller does
            // not write the value back.
            connect(box, &QCheckBox::clicked, this,
                    [this, outlet](bool on) { m_controller.controlDidChange(outlet, on); });
            // The box is wrapped and held back until the preserve-PDF box has its row, so this
            // entry must come before that one in controls(); in the other order the wrapper would
            // never be given a row.
            if (control.rule == QVPrefsController::StoreRule::NoBitmap) {
                dependentBox = new QWidget(page);
                auto *indent = new QHBoxLayout(dependentBox);
                indent->setContentsMargins(box->sizeHint().height(), 0, 0, 0);
                indent->addWidget(box);
            } else {
                form->addRow(box);
            }
            if (dependentBox && control.key == QLatin1String("qvx_preserve_pdf"))
                form->addRow(std::exchange(dependentBox, nullptr));
            widget = box;
            break;
        }
        case QVPrefsController::ControlKind::TextField: {
            auto *field = new QLineEdit(page);
            // Written when editing ends (Return or leaving the field), as typed.
            connect(field, &QLineEdit::editingFinished, this, [this, field, outlet] {
                // editingFinished also comes when a field is left untouched; such text is not
                // written.
                if (!field->isModified())
                    return;
                // Cleared before the call: if interfaceChanged arrives during it,
                // updateFromController() skips a focused field still marked as modified and would
                // not show the controller's value.
                field->setModified(false);
                m_controller.controlDidChange(outlet, field->text());
            });
            // This field shares its form row with an Edit button, so its parent is the row and not
            // the page; the label lookup below allows for that.
            if (outlet == QLatin1String("_colorprefixesField")) {
                auto *row = new QWidget(page);
                auto *rowLayout = new QHBoxLayout(row);
                rowLayout->setContentsMargins(0, 0, 0, 0);
                rowLayout->addWidget(field, 1);
                auto *edit = new QPushButton(text(QStringLiteral("Edit...")), row);
                edit->setObjectName(QStringLiteral("colorSearchPrefixesButton"));
                connect(edit, &QPushButton::clicked, this,
                        [this] { m_controller.setColorSearchPrefixes(this); });
                rowLayout->addWidget(edit);
                form->addRow(title, row);
            } else {
                form->addRow(title, field);
            }
            widget = field;
            break;
        }
        case QVPrefsController::ControlKind::Slider: {
            auto *slider = new QSlider(Qt::Horizontal, page);
            slider->setRange(0, SliderSteps);
            slider->setPageStep(SliderSteps / 10);
            // Knob steps become a fraction from 0 to 1: the middle of the range gives 0.5.
            auto store = [this, slider, outlet] {
                m_controller.controlDidChange(outlet, double(slider->value()) / SliderSteps);
            };
            // A drag is written when the knob is let go, keys and clicks at once.
            connect(slider, &QSlider::sliderReleased, this, store);
            // During a drag valueChanged fires as the knob moves; those values are skipped, and
            // sliderReleased stores the final one once.
            connect(slider, &QSlider::valueChanged, this, [slider, store] {
                if (!slider->isSliderDown())
                    store();
            });
            form->addRow(title, slider);
            widget = slider;
            break;
        }
        case QVPrefsController::ControlKind::RadioGroup: {
            auto *row = new QWidget(page);
            auto *rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            auto *group = new QButtonGroup(row);
            for (int column = 0; column < control.itemTitles.size(); ++column) {
                auto *button = new QRadioButton(text(control.itemTitles[column]), row);
                group->addButton(button, column);
                rowLayout->addWidget(button);
            }
            rowLayout->addStretch(1);
            connect(group, &QButtonGroup::idClicked, this,
                    [this, outlet](int column) { m_controller.controlDidChange(outlet, column); });
            form->addRow(title, row);
            m_radioGroups.insert(outlet, group);
            // The whole row is filed as the widget, so enabling or disabling it covers all its
            // buttons; the group is kept apart for setting the choice.
            widget = row;
            break;
        }
        case QVPrefsController::ControlKind::PopUp: {
            auto *popUp = new QComboBox(page);
            for (const QString &item : control.itemTitles)
                popUp->addItem(text(item));
            connect(popUp, &QComboBox::activated, this,
                    [this, outlet](int item) { m_controller.controlDidChange(outlet, item); });
            form->addRow(title, popUp);
            widget = popUp;
            break;
        }
        }
        widget->setObjectName(outlet);
        m_widgets.insert(outlet, widget);
        // labelForField() knows only the widget placed in the form. A plain field is that widget
        // itself; one inside a row is found through its parent. Check boxes carry their own title
        // and get no label, hence no entry.
        if (QWidget *label =
                form->labelForField(widget->parentWidget() == page ? widget : widget->parentWidget()))
            m_labels.insert(outlet, label);
        // The port field has just got its row, so a row added now stands directly under it.
        if (outlet == SharingPortOutlet || outlet == OSCPortOutlet)
            addNetworkRow(page, outlet);
    }
}

// Makes the address pop-up and Refresh button for one service. The two services differ in names,
// label and the controller method a choice goes to; either Refresh button calls the same
// refreshNetworkHosts().
void QVPrefsWindow::addNetworkRow(QWidget *page, const QString &portOutlet)
{
    const bool sharing = portOutlet == SharingPortOutlet;
    auto *row = new QWidget(page);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto *popUp = new QComboBox(row);
    popUp->setObjectName(sharing ? NetSharingPopUpOutlet : OSCPopUpOutlet);
    popUp->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    popUp->setMinimumContentsLength(15);
    auto *refresh = new QPushButton(text(QStringLiteral("Refresh")), row);
    refresh->setObjectName(sharing ? RefreshHostsOutlet : RefreshOSCHostsOutlet);
    rowLayout->addWidget(popUp, 1);
    rowLayout->addWidget(refresh);
    formOf(page)->addRow(text(sharing ? QStringLiteral("Sharing address:") : QStringLiteral("OSC address:")),
                         row);
    connect(refresh, &QPushButton::clicked, this, [this] { m_controller.refreshNetworkHosts(); });
    if (sharing) {
        connect(popUp, &QComboBox::activated, this,
                [this](int item) { m_controller.netSharingIPChanged(item); });
        m_netSharingPopUp = popUp;
        m_refreshHosts = refresh;
    } else {
        connect(popUp, &QComboBox::activated, this, [this](int item) { m_controller.oscIPChanged(item); });
        m_oscPopUp = popUp;
        m_refreshOSCHosts = refresh;
    }
    m_widgets.insert(popUp->objectName(), popUp);
    m_widgets.insert(refresh->objectName(), refresh);
}

// Expects buildPages() to have made a widget for each control in the table, which is why the
// constructor calls this last.
void QVPrefsWindow::updateFromController()
{
    for (const QVPrefsController::Control &control : QVPrefsController::controls()) {
        QWidget *widget = m_widgets.value(control.outlet);
        const QVPrefsController::ControlState state = m_controller.controlState(control.outlet);
        widget->setEnabled(state.enabled);
        if (QWidget *label = m_labels.value(control.outlet))
            label->setEnabled(state.enabled);
        switch (control.kind) {
        case QVPrefsController::ControlKind::CheckBox: {
            auto *box = static_cast<QCheckBox *>(widget);
            const QSignalBlocker block(box);
            // An invalid state value reads as unchecked.
            box->setChecked(state.value.toBool());
            break;
        }
        case QVPrefsController::ControlKind::TextField: {
            auto *field = static_cast<QLineEdit *>(widget);
            // What the user is typing stays until the field is left.
            if (field->hasFocus() && field->isModified())
                break;
            const QSignalBlocker block(field);
            // setText() moves the cursor to the end and clears the undo history, so an equal text
            // is left alone.
            if (field->text() != state.value.toString())
                field->setText(state.value.toString());
            break;
        }
        case QVPrefsController::ControlKind::Slider: {
            auto *slider = static_cast<QSlider *>(widget);
            // Setting the value now would pull the knob from under the user's hand; letting go
            // stores the new value.
            if (slider->isSliderDown())
                break;
            const QSignalBlocker block(slider);
            // Rounded, because a fraction such as 0.29 times 100 gives 28.999..., which plain
            // conversion would cut to 28 instead of 29.
            slider->setValue(int(std::lround(state.value.toDouble() * SliderSteps)));
            break;
        }
        case QVPrefsController::ControlKind::RadioGroup: {
            QButtonGroup *group = m_radioGroups.value(control.outlet);
            // Button ids are the columns from 0, so -1 matches none and an invalid value leaves
            // the whole group unchecked.
            const int column = state.value.isValid() ? state.value.toInt() : -1;
            // An exclusive group cannot show no choice; for a moment it is not exclusive.
            group->setExclusive(false);
            for (QAbstractButton *button : group->buttons()) {
                const QSignalBlocker block(button);
                button->setChecked(group->id(button) == column);
            }
            group->setExclusive(true);
            break;
        }
        case QVPrefsController::ControlKind::PopUp: {
            auto *popUp = static_cast<QComboBox *>(widget);
            const QSignalBlocker block(popUp);
            popUp->setCurrentIndex(state.value.isValid() ? state.value.toInt() : -1);
            break;
        }
        }
    }
    updateNetworkControls();
}

void QVPrefsWindow::updateNetworkControls()
{
    const struct {
        QComboBox *popUp;
        const QVPrefsController::PopUpState &state;
    } popUps[] = {{m_netSharingPopUp, m_controller.netSharingPopUp()}, {m_oscPopUp, m_controller.oscPopUp()}};
    for (const auto &[popUp, state] : popUps) {
        const QSignalBlocker block(popUp);
        setItems(popUp, state.items);
        // The items must come first: a rebuilt list falls back to its first item, and an index
        // past the end of the old list would show nothing.
        popUp->setCurrentIndex(state.selected);
        popUp->setEnabled(state.enabled);
    }
    m_refreshHosts->setEnabled(m_controller.refreshButtonsEnabled());
    m_refreshOSCHosts->setEnabled(m_controller.refreshButtonsEnabled());
}
