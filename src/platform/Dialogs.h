#pragma once

#include <QObject>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>

class QPagedPaintDevice;

// Questions the model puts to the user. Every call waits for the answer, so code that asks
// reads straight on; the Qt side shows the dialog modal to the given window (a QWidget, or
// none for the application), tests answer from a script, and headless runs answer at once.

enum class AlertStyle { Warning, Informational, Critical };

struct Alert {
    QString messageText;
    QString informativeText;
    // A button titled like Cancel also answers Escape; none shows a single OK.
    QStringList buttons;
    // The index of the button that Return presses, and what a run without a user answers. An
    // alert that destroys something defaults to the button that keeps it.
    int defaultButton = 0;
    AlertStyle style = AlertStyle::Warning;
    // An optional check box under the text, such as "Apply to all".
    QString checkBoxTitle;
    bool checkBoxChecked = false;
    // An optional accessory pop-up menu.
    QStringList popUpItems;
    int popUpIndex = 0;

    // The default button's index, kept within the buttons.
    int defaultButtonIndex() const
    {
        return buttons.isEmpty() ? 0 : std::clamp<int>(defaultButton, 0, int(buttons.size()) - 1);
    }
};

struct AlertResponse {
    int button = 0; // index into Alert::buttons
    bool checkBoxChecked = false;
    int popUpIndex = -1; // -1 when the alert had no pop-up
};

struct TextEntryRequest {
    QString message;      // above the field
    QString detail;       // below the field
    QString defaultInput; // in the field, selected
};

struct ItemChooserRequest {
    QString message;
    QStringList items;
    int selectedIndex = 0;
    // Items drawn as separator lines; they keep their place in the numbering of the items.
    QList<int> separatorIndexes = {};
};

struct OpenPanelRequest {
    QString title;
    QString directory;            // where the panel starts; empty: the last place used
    QStringList allowedFileTypes; // extensions without the dot; empty: any file
    bool canChooseFiles = true;
    bool canChooseDirectories = false;
    bool allowsMultipleSelection = false;
};

// One entry of a save panel's format pop-up: its title and the extensions it writes.
struct SaveFormat {
    QString title;
    QStringList fileTypes; // the first is added to a name typed without an extension
};

struct SavePanelRequest {
    QString title;
    QString directory;
    QString nameFieldValue;       // the proposed file name
    QStringList allowedFileTypes; // used when there are no formats
    QList<SaveFormat> formats;    // when not empty, the user picks one
    int formatIndex = 0;
};

struct SavePanelResult {
    QString path;
    int formatIndex = 0;
};

// The path a save panel answers for the chosen format: a name with one of the format's
// extensions keeps it, a name with another offered format's extension has it replaced, any
// other name gets the format's first extension. The format chosen wins over the name typed, so
// that the file's name says what it holds.
QString pathForSaveFormat(const QString &path, const QList<SaveFormat> &formats, int formatIndex);

// Printing: what the print panel prints once the user accepts it. The device comes with the
// page layout the user settled on, at 72 dots per inch (a unit is a point, as fonts expect);
// drawing answers false when it failed.
struct PrintRequest {
    QString jobName;
    QPageLayout pageLayout;
    std::function<bool(QPagedPaintDevice &device)> print;
};

enum class PrintResult { Printed, Cancelled, Failed };

class Dialogs
{
public:
    virtual ~Dialogs() = default;

    virtual AlertResponse runAlert(const Alert &alert, QObject *window = nullptr) = 0;
    // None when cancelled; OK with an empty field answers an empty text.
    virtual std::optional<QString> runTextEntry(const TextEntryRequest &request,
                                                QObject *window = nullptr) = 0;
    // The chosen index, or -1 when cancelled.
    virtual int runItemChooser(const ItemChooserRequest &request, QObject *window = nullptr) = 0;
    // The chosen paths; empty when cancelled.
    virtual QStringList runOpenPanel(const OpenPanelRequest &request, QObject *window = nullptr) = 0;
    virtual std::optional<SavePanelResult> runSavePanel(const SavePanelRequest &request,
                                                        QObject *window = nullptr) = 0;

    // Printing panels. The page-layout panel edits the layout in place and answers whether the
    // user accepted; a cancelled one leaves it as it was. The print panel prints the request.
    virtual bool runPageLayout(QPageLayout &layout, QObject *window = nullptr) { return false; }
    virtual PrintResult runPrintPanel(const PrintRequest &request, QObject *window = nullptr)
    {
        return PrintResult::Cancelled;
    }

    // The dialogs the model asks through. Until the application installs its own this answers
    // without asking: the default button, and cancel for everything else.
    static Dialogs &shared();
    // Not owned; nullptr returns to the non-interactive answers.
    static void setShared(Dialogs *dialogs);
};
