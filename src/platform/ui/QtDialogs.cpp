#include "platform/ui/QtDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

QWidget *parentWidget(QObject *window)
{
    auto *widget = qobject_cast<QWidget *>(window);
    return widget ? widget->window() : nullptr;
}

void makeModal(QDialog &dialog)
{
    dialog.setWindowModality(dialog.parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
}

QMessageBox::Icon iconFor(AlertStyle style)
{
    switch (style) {
    case AlertStyle::Informational:
        return QMessageBox::Information;
    case AlertStyle::Critical:
        return QMessageBox::Critical;
    case AlertStyle::Warning:
        break;
    }
    return QMessageBox::Warning;
}

bool isCancelTitle(const QString &title)
{
    const QString t = title.trimmed().remove(u'&');
    return t.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0 ||
           t.compare(QDialogButtonBox::tr("Cancel"), Qt::CaseInsensitive) == 0;
}

// Name filters such as "Plots (*.qvplot *.qvx)".
QString nameFilter(const QString &title, const QStringList &types)
{
    QStringList patterns;
    for (const QString &type : types)
        patterns.append(QStringLiteral("*.") + type);
    return QStringLiteral("%1 (%2)").arg(title.isEmpty() ? patterns.join(u' ') : title, patterns.join(u' '));
}

// Labelled dialog with OK and Cancel, for the text entry and the chooser.
class SmallSheet : public QDialog
{
public:
    SmallSheet(QWidget *parent, const QString &message) : QDialog(parent)
    {
        auto *layout = new QVBoxLayout(this);
        if (!message.isEmpty()) {
            auto *label = new QLabel(message, this);
            label->setWordWrap(true);
            layout->addWidget(label);
        }
        m_layout = layout;
        makeModal(*this);
    }
    void addField(QWidget *field) { m_layout->addWidget(field); }
    void addDetail(const QString &detail)
    {
        if (detail.isEmpty())
            return;
        auto *label = new QLabel(detail, this);
        label->setWordWrap(true);
        m_layout->addWidget(label);
    }
    void addButtons()
    {
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        m_layout->addWidget(buttons);
    }

private:
    QVBoxLayout *m_layout = nullptr;
};

} // namespace

AlertResponse QtDialogs::runAlert(const Alert &alert, QObject *window)
{
    QMessageBox box(iconFor(alert.style), QString(), alert.messageText, QMessageBox::NoButton,
                    parentWidget(window));
    box.setInformativeText(alert.informativeText);
    box.setWindowModality(box.parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);

    const QStringList titles =
        alert.buttons.isEmpty() ? QStringList{QDialogButtonBox::tr("OK")} : alert.buttons;
    QList<QPushButton *> buttons;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const auto role =
            i == 0 ? QMessageBox::AcceptRole
                   : (isCancelTitle(titles[i]) ? QMessageBox::RejectRole : QMessageBox::ActionRole);
        buttons.append(box.addButton(titles[i], role));
    }
    box.setDefaultButton(buttons.first());
    for (QPushButton *b : buttons)
        if (isCancelTitle(b->text()))
            box.setEscapeButton(b);
    if (buttons.size() == 1)
        box.setEscapeButton(buttons.first());

    if (!alert.checkBoxTitle.isEmpty()) {
        auto *check = new QCheckBox(alert.checkBoxTitle, &box);
        check->setChecked(alert.checkBoxChecked);
        box.setCheckBox(check);
    }
    QComboBox *popUp = nullptr;
    if (!alert.popUpItems.isEmpty()) {
        popUp = new QComboBox(&box);
        popUp->addItems(alert.popUpItems);
        popUp->setCurrentIndex(std::clamp<int>(alert.popUpIndex, 0, int(alert.popUpItems.size()) - 1));
        // QMessageBox has no accessory slot; its grid takes one more row above the buttons.
        if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
            grid->addWidget(popUp, grid->rowCount(), 0, 1, grid->columnCount());
    }

    box.exec();
    AlertResponse response;
    response.button =
        std::max<int>(0, int(buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton()))));
    response.checkBoxChecked = box.checkBox() ? box.checkBox()->isChecked() : alert.checkBoxChecked;
    response.popUpIndex = popUp ? popUp->currentIndex() : -1;
    return response;
}

std::optional<QString> QtDialogs::runTextEntry(const TextEntryRequest &request, QObject *window)
{
    SmallSheet sheet(parentWidget(window), request.message);
    auto *field = new QLineEdit(request.defaultInput, &sheet);
    field->selectAll();
    sheet.addField(field);
    sheet.addDetail(request.detail);
    sheet.addButtons();
    if (sheet.exec() != QDialog::Accepted)
        return std::nullopt;
    return field->text();
}

int QtDialogs::runItemChooser(const ItemChooserRequest &request, QObject *window)
{
    SmallSheet sheet(parentWidget(window), request.message);
    auto *popUp = new QComboBox(&sheet);
    for (int i = 0; i < request.items.size(); ++i) {
        if (request.separatorIndexes.contains(i))
            popUp->insertSeparator(i);
        else
            popUp->addItem(request.items.at(i));
    }
    popUp->setCurrentIndex(request.items.isEmpty()
                               ? -1
                               : std::clamp<int>(request.selectedIndex, 0, int(request.items.size()) - 1));
    sheet.addField(popUp);
    sheet.addButtons();
    if (sheet.exec() != QDialog::Accepted)
        return -1;
    return popUp->currentIndex();
}

QStringList QtDialogs::runOpenPanel(const OpenPanelRequest &request, QObject *window)
{
    QFileDialog panel(parentWidget(window), request.title, request.directory);
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    makeModal(panel);
    if (request.canChooseDirectories && !request.canChooseFiles)
        panel.setFileMode(QFileDialog::Directory);
    else
        panel.setFileMode(request.allowsMultipleSelection ? QFileDialog::ExistingFiles
                                                          : QFileDialog::ExistingFile);
    if (!request.allowedFileTypes.isEmpty())
        panel.setNameFilter(nameFilter(QString(), request.allowedFileTypes));
    if (panel.exec() != QDialog::Accepted)
        return {};
    return panel.selectedFiles();
}

std::optional<SavePanelResult> QtDialogs::runSavePanel(const SavePanelRequest &request, QObject *window)
{
    QFileDialog panel(parentWidget(window), request.title, request.directory);
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setFileMode(QFileDialog::AnyFile);
    makeModal(panel);
    QList<QStringList> typesPerFilter;
    QStringList filters;
    if (!request.formats.isEmpty()) {
        for (const SaveFormat &format : request.formats) {
            filters.append(nameFilter(format.title, format.fileTypes));
            typesPerFilter.append(format.fileTypes);
        }
    } else if (!request.allowedFileTypes.isEmpty()) {
        filters.append(nameFilter(QString(), request.allowedFileTypes));
        typesPerFilter.append(request.allowedFileTypes);
    }
    if (!filters.isEmpty()) {
        panel.setNameFilters(filters);
        const int index = std::clamp<int>(request.formatIndex, 0, int(filters.size()) - 1);
        panel.selectNameFilter(filters[index]);
        panel.setDefaultSuffix(typesPerFilter[index].value(0));
        // The extension follows the chosen format, as the format pop-up of a save panel does.
        QObject::connect(&panel, &QFileDialog::filterSelected, &panel, [&](const QString &filter) {
            panel.setDefaultSuffix(typesPerFilter.value(filters.indexOf(filter)).value(0));
        });
    }
    if (!request.nameFieldValue.isEmpty())
        panel.selectFile(request.nameFieldValue);
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return std::nullopt;
    SavePanelResult result;
    result.path = panel.selectedFiles().first();
    result.formatIndex = std::max<int>(0, int(filters.indexOf(panel.selectedNameFilter())));
    return result;
}
