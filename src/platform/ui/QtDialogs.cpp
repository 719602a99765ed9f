/*
 * Runs the program's modal questions: alerts, a text entry, an item chooser, and the file, page
 * setup and print panels. Each method builds its dialog on the stack, blocks in exec, and turns
 * the outcome into a plain result, with a separate value for cancelling where the question can be
 * cancelled. The alert and the two small sheets share the helpers for text width, labels and
 * modality. The save panel checks the final path before it closes, and asks about replacing a file
 * through runAlert on top of itself.
 */
#include "platform/ui/QtDialogs.h"

#include "platform/Strings.h"
#include "platform/ui/WindowConventions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <functional>

namespace
{

// The text column of alerts and small questions: a one-line message up to this wide stays on
// one line; longer texts wrap at it.
constexpr int MinimumTextWidth = 320;
constexpr int MaximumTextWidth = 480;

// Any widget may be given, and its top-level window becomes the parent. Null or an object that is
// no widget gives no parent, which makeModal then turns into a dialog that blocks the whole
// application.
QWidget *parentWidget(QObject *window)
{
    auto *widget = qobject_cast<QWidget *>(window);
    return widget ? widget->window() : nullptr;
}

void makeModal(QDialog &dialog)
{
    // Reads the parent, so it must run after the dialog has been given one. Window modality leaves
    // the program's unrelated windows usable.
    dialog.setWindowModality(dialog.parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
}

QStyle::StandardPixmap iconFor(AlertStyle style)
{
    switch (style) {
    case AlertStyle::Informational:
        return QStyle::SP_MessageBoxInformation;
    case AlertStyle::Critical:
        return QStyle::SP_MessageBoxCritical;
    case AlertStyle::Warning:
        // Warning shares the return below the switch, which also keeps a value outside the
        // enumeration from leaving the function without a result.
        break;
    }
    return QStyle::SP_MessageBoxWarning;
}

bool isCancelTitle(const QString &title)
{
    // The mnemonic mark is dropped so that "&Cancel" matches. Both the English word and Qt's
    // translation count, since the caller's titles may be either.
    const QString t = title.trimmed().remove(u'&');
    return t.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0 ||
           t.compare(QDialogButtonBox::tr("Cancel"), Qt::CaseInsensitive) == 0;
}

// Name filters such as "Plots (*.qvplot *.qvx)". Without a title a single type reads
// "RTF Files (*.rtf)" and several "Supported Files (*.qvplot *.qvx)".
QString nameFilter(const QString &title, const QStringList &types)
{
    QStringList patterns;
    for (const QString &type : types)
        patterns.append(QStringLiteral("*.") + type);
    QString name = title;
    if (name.isEmpty()) {
        name = types.size() == 1 ? Strings::localized(QStringLiteral("%1 Files")).arg(types.first().toUpper())
                                 : Strings::localized(QStringLiteral("Supported Files"));
    }
    // Both texts go in with one arg call, so a "%2" inside a title stays as it is instead of being
    // replaced by the patterns.
    return QStringLiteral("%1 (%2)").arg(name, patterns.join(u' '));
}

// The text column's width: the longest line of its texts, each in its own font, within limits.
int textColumnWidth(const QList<std::pair<QString, QFont>> &texts)
{
    // Starting from the minimum keeps the column at 320 even when every text is empty.
    int width = MinimumTextWidth;
    for (const auto &[text, font] : texts) {
        if (!text.isEmpty())
            width = std::max(width, WindowConventions::textWidth(QFontMetrics(font), text, MinimumTextWidth,
                                                                 MaximumTextWidth));
    }
    return width;
}

QLabel *textLabel(QWidget *parent, const QString &text, int width, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    // Messages can hold file names and typed text; as plain text, a "<" in them is shown and not
    // read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    // Comes after the font change, so the label already has its final font when its width is
    // fixed.
    WindowConventions::fixLabelWidth(label, width);
    return label;
}

// An alert: icon, message, informative text, an optional check box and pop-up, and its buttons
// in a button box under them.
class AlertSheet : public QDialog
{
public:
    AlertSheet(const Alert &alert, QWidget *parent) : QDialog(parent)
    {
        setWindowTitle(WindowConventions::applicationTitle());
        makeModal(*this);
        QFont bold = font();
        bold.setBold(true);
        // The message is measured in bold because its label is drawn bold, and bold text runs
        // wider.
        const int width = textColumnWidth({{alert.messageText, bold}, {alert.informativeText, font()}});

        auto *grid = new QGridLayout(this);
        // The dialog follows its layout's size and cannot be resized by the user.
        grid->setSizeConstraint(QLayout::SetFixedSize);
        grid->setHorizontalSpacing(16);
        const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        auto *icon = new QLabel(this);
        icon->setPixmap(style()->standardIcon(iconFor(alert.style), nullptr, this).pixmap(iconSize));
        auto *column = new QVBoxLayout;
        column->setSpacing(8);
        column->addWidget(textLabel(this, alert.messageText, width, true));
        if (!alert.informativeText.isEmpty())
            column->addWidget(textLabel(this, alert.informativeText, width));
        if (!alert.checkBoxTitle.isEmpty()) {
            m_checkBox = new QCheckBox(alert.checkBoxTitle, this);
            m_checkBox->setChecked(alert.checkBoxChecked);
            column->addWidget(m_checkBox);
        }
        if (!alert.popUpItems.isEmpty()) {
            m_popUp = new QComboBox(this);
            m_popUp->addItems(alert.popUpItems);
            // An index out of range picks the nearest item: 5 with three items selects 2. The list
            // is not empty here, so the upper limit is never below the lower one, as clamp
            // requires.
            m_popUp->setCurrentIndex(std::clamp<int>(alert.popUpIndex, 0, int(alert.popUpItems.size()) - 1));
            column->addWidget(m_popUp, 0, Qt::AlignLeft);
        }
        grid->addWidget(icon, 0, 0, Qt::AlignTop);
        grid->addLayout(column, 0, 1);

        auto *box = new QDialogButtonBox(this);
        const QStringList titles =
            alert.buttons.isEmpty() ? QStringList{QDialogButtonBox::tr("OK")} : alert.buttons;
        for (qsizetype i = 0; i < titles.size(); ++i) {
            // The first button gets the accept role even when it is titled Cancel. The roles only
            // guide the box's arrangement of the buttons; the answer comes from the clicked
            // handler below, by index.
            const auto role = i == 0 ? QDialogButtonBox::AcceptRole
                                     : (isCancelTitle(titles[i]) ? QDialogButtonBox::RejectRole
                                                                 : QDialogButtonBox::ActionRole);
            QPushButton *button = box->addButton(titles[i], role);
            m_buttons.append(button);
            if (isCancelTitle(titles[i]) && !m_escape)
                m_escape = button;
        }
        // A lone button, such as OK, also answers Escape, whatever its title.
        if (m_buttons.size() == 1)
            m_escape = m_buttons.first();
        WindowConventions::plainButtons(box);
        // Every button ends the dialog as accepted, so the exec result says nothing about the
        // choice. The index in m_buttons does, and it follows the order of the titles and not the
        // order on screen.
        connect(box, &QDialogButtonBox::clicked, this, [this](QAbstractButton *button) {
            m_clicked = int(m_buttons.indexOf(static_cast<QPushButton *>(button)));
            done(QDialog::Accepted);
        });
        grid->addWidget(box, 1, 0, 1, 2);

        // Return presses the default button; it starts with the focus, since a focused push
        // button of a dialog takes Return for itself.
        QPushButton *defaultButton = m_buttons.at(alert.defaultButtonIndex());
        defaultButton->setDefault(true);
        defaultButton->setFocus(Qt::OtherFocusReason);
    }

    // Escape and the window's close button press the Cancel button; without one they do nothing.
    void reject() override
    {
        // The click passes through the clicked handler, so Escape reports the same index as the
        // button and ends in done without coming back here.
        if (m_escape)
            m_escape->click();
    }

    // With no click recorded the answer is 0, the first button.
    int clickedIndex() const { return std::max(0, m_clicked); }
    QCheckBox *checkBox() const { return m_checkBox; }
    QComboBox *popUp() const { return m_popUp; }

private:
    QList<QPushButton *> m_buttons;
    // Stays null when there are several buttons and none is titled Cancel.
    QPushButton *m_escape = nullptr;
    QCheckBox *m_checkBox = nullptr;
    QComboBox *m_popUp = nullptr;
    int m_clicked = -1;
};

// A message, one field and OK and Cancel: the text entry and the item chooser.
class SmallSheet : public QDialog
{
public:
    // Builds only the upper part. The caller must then call addField once, which adds the field,
    // the detail and the buttons, before running the sheet.
    SmallSheet(QWidget *parent, const QString &message, const QString &detail) : QDialog(parent)
    {
        setWindowTitle(WindowConventions::applicationTitle());
        makeModal(*this);
        m_width = textColumnWidth({{message, font()}, {detail, font()}});
        m_layout = new QVBoxLayout(this);
        m_layout->setSizeConstraint(QLayout::SetFixedSize);
        if (!message.isEmpty())
            m_layout->addWidget(textLabel(this, message, m_width));
        // Kept for addField, since the detail belongs under a field that does not exist yet.
        m_detail = detail;
    }
    void addField(QWidget *field)
    {
        // The field is as wide as the text column, so the sheet's edges line up.
        field->setFixedWidth(m_width);
        m_layout->addWidget(field);
        if (!m_detail.isEmpty())
            m_layout->addWidget(textLabel(this, m_detail, m_width));
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        WindowConventions::plainButtons(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        m_layout->addWidget(buttons);
        field->setFocus(Qt::OtherFocusReason);
    }

private:
    QVBoxLayout *m_layout = nullptr;
    QString m_detail;
    int m_width = MinimumTextWidth;
};

} // namespace

AlertResponse QtDialogs::runAlert(const Alert &alert, QObject *window)
{
    AlertSheet sheet(alert, parentWidget(window));
    // Blocks until a button is pressed; the sheet and its widgets are still alive when they are
    // read below.
    sheet.exec();
    AlertResponse response;
    response.button = sheet.clickedIndex();
    // Without a check box the caller gets back the state it passed in, and without a pop-up the
    // index is -1.
    response.checkBoxChecked = sheet.checkBox() ? sheet.checkBox()->isChecked() : alert.checkBoxChecked;
    response.popUpIndex = sheet.popUp() ? sheet.popUp()->currentIndex() : -1;
    return response;
}

std::optional<QString> QtDialogs::runTextEntry(const TextEntryRequest &request, QObject *window)
{
    SmallSheet sheet(parentWidget(window), request.message, request.detail);
    auto *field = new QLineEdit(request.defaultInput, &sheet);
    // With the suggestion selected, the first key typed replaces it.
    field->selectAll();
    sheet.addField(field);
    // Cancel gives no value, whereas OK on an empty field gives an empty string; callers can tell
    // the two apart.
    if (sheet.exec() != QDialog::Accepted)
        return std::nullopt;
    return field->text();
}

int QtDialogs::runItemChooser(const ItemChooserRequest &request, QObject *window)
{
    SmallSheet sheet(parentWidget(window), request.message, QString());
    auto *popUp = new QComboBox(&sheet);
    for (int i = 0; i < request.items.size(); ++i) {
        // A separator takes up a row of its own, so rows and request items keep the same indexes.
        // With items A, x, B and a separator at 1, B stays at row 2, and the row returned at the
        // end needs no conversion.
        if (request.separatorIndexes.contains(i))
            popUp->insertSeparator(i);
        else
            popUp->addItem(request.items.at(i));
    }
    // An empty list is handled apart, because clamp would get an upper limit of -1, below its
    // lower one.
    popUp->setCurrentIndex(request.items.isEmpty()
                               ? -1
                               : std::clamp<int>(request.selectedIndex, 0, int(request.items.size()) - 1));
    sheet.addField(popUp);
    if (sheet.exec() != QDialog::Accepted)
        return -1;
    return popUp->currentIndex();
}

QStringList QtDialogs::runOpenPanel(const OpenPanelRequest &request, QObject *window)
{
    QFileDialog panel(parentWidget(window), request.title, request.directory);
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    makeModal(panel);
    // Folders are offered only when files are not allowed, and the multiple selection setting then
    // plays no part.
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

namespace
{

// A save panel that asks one question, about the file it will write: the typed name takes the
// chosen format's extension first, and the panel's own question is off.
class SavePanel : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;
    // Turns the typed path into the path to write. When unset, the typed path is used as it is.
    std::function<QString(const QString &)> pathForFormat;
    // Whether a file that is there may be replaced; the panel stays open on no.
    std::function<bool(const QString &)> confirmReplace;
    // The file to write, once accepted.
    QString chosenPath;

    // Returning without calling the base class leaves the panel open, with the typed name in
    // place, for another try.
    void accept() override
    {
        const QStringList files = selectedFiles();
        // A folder typed is opened by the panel, as it is without a question.
        if (files.isEmpty() || QFileInfo(files.first()).isDir()) {
            QFileDialog::accept();
            return;
        }
        const QString path = pathForFormat ? pathForFormat(files.first()) : files.first();
        // Tests the path after pathForFormat has changed it, so the question concerns the file
        // that will be written and not the name as typed.
        if (QFileInfo::exists(path) && confirmReplace && !confirmReplace(path))
            return;
        // Stored because selectedFiles would still give the path from before pathForFormat.
        chosenPath = path;
        QFileDialog::accept();
    }
};

} // namespace

std::optional<SavePanelResult> QtDialogs::runSavePanel(const SavePanelRequest &request, QObject *window)
{
    SavePanel panel(parentWidget(window), request.title, request.directory);
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setFileMode(QFileDialog::AnyFile);
    makeModal(panel);
    // Runs parallel to filters: the types at an index belong to the filter text at that index. The
    // formats win over allowedFileTypes, which only count when there are no formats.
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
        // The first type of a format is its extension; a format without types gives an empty
        // suffix.
        panel.setDefaultSuffix(typesPerFilter[index].value(0));
        // The extension follows the chosen format, as the format pop-up of a save panel does.
        QObject::connect(&panel, &QFileDialog::filterSelected, &panel, [&](const QString &filter) {
            // A filter text that is not in the list has index -1, for which value gives an empty
            // list and so an empty suffix.
            panel.setDefaultSuffix(typesPerFilter.value(filters.indexOf(filter)).value(0));
        });
    }
    if (!request.formats.isEmpty())
        panel.pathForFormat = [&](const QString &path) {
            // The filters were made from the formats one for one, so the position of the selected
            // filter is also the position of its format.
            return pathForSaveFormat(path, request.formats, int(filters.indexOf(panel.selectedNameFilter())));
        };
    // The question is asked here, before the panel closes: a desktop's own panel would close
    // first, and ask about the name as typed.
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setOption(QFileDialog::DontConfirmOverwrite);
    // The alert has the panel as parent, so it blocks the panel while the question is open.
    panel.confirmReplace = [this, &panel](const QString &path) {
        Alert alert;
        alert.messageText =
            QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName());
        // Cancel comes first and is the default, so both Return and Escape answer 0 and keep the
        // existing file. Only Replace, at index 1, lets the panel go on.
        alert.buttons = {QDialogButtonBox::tr("Cancel"), QFileDialog::tr("Replace")};
        alert.defaultButton = 0;
        return runAlert(alert, &panel).button == 1;
    };
    if (!request.nameFieldValue.isEmpty())
        panel.selectFile(request.nameFieldValue);
    // The path is set only when the override of accept reaches its end, so an empty one means no
    // file was settled on.
    if (panel.exec() != QDialog::Accepted || panel.chosenPath.isEmpty())
        return std::nullopt;
    SavePanelResult result;
    // Without any filters the search gives -1, which is reported as format 0.
    result.formatIndex = std::max<int>(0, int(filters.indexOf(panel.selectedNameFilter())));
    result.path = panel.chosenPath;
    return result;
}

bool QtDialogs::runPageLayout(QPageLayout &layout, QObject *window)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    // The dialog edits a printer's settings, so the layout goes in through this printer and is
    // read back from it. Nothing is printed.
    printer.setPageLayout(layout);
    QPageSetupDialog dialog(&printer, parentWidget(window));
    dialog.setWindowTitle(QDialogButtonBox::tr("Page Setup"));
    makeModal(dialog);
    // On cancel the caller's layout is left untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The panel answers in the unit it showed (millimetres); the program sets margins in points.
    layout = printer.pageLayout();
    // Changing the unit converts the margins and keeps their size: 25.4 millimetres become 72
    // points.
    layout.setUnits(QPageLayout::Point);
    return true;
}

PrintResult QtDialogs::runPrintPanel(const PrintRequest &request, QObject *window)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(request.pageLayout);
    printer.setDocName(request.jobName);
    QPrintDialog dialog(&printer, parentWidget(window));
    dialog.setWindowTitle(QPrintDialog::tr("Print"));
    makeModal(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return PrintResult::Cancelled;
    // Drawing is in points; the output stays vector.
    printer.setResolution(72);
    // The order matters: the callback is tested before it is called, and the printer's state is
    // looked at only after drawing, so an error during output counts as a failure even when the
    // callback answers true.
    if (!request.print || !request.print(printer) || printer.printerState() == QPrinter::Error)
        return PrintResult::Failed;
    return PrintResult::Printed;
}
