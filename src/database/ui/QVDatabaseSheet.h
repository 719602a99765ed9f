// The field-database sheet's window: one tab per field list of the sheet's copy of the database
// (report, information and key fields), each a field table. Window-modal on the document window;
// OK ends it with 1, Cancel (or Escape, or the document cancelling the sheet) with 0.
//
// While it is up, the information-field tables drive the application's font panel: the sheet's
// Fonts button shows the panel (the Font menu is behind the sheet), the selected field's font is
// the font manager's selected font, and the panel's changes go to that field of the sheet's copy,
// kept or dropped with the sheet's other edits.
#pragma once

#include <QDialog>
#include <QFont>

#include <functional>

class QPushButton;
class QTabWidget;
class QVDatabaseSheetController;

class QVDatabaseSheet : public QDialog
{
    Q_OBJECT

public:
    explicit QVDatabaseSheet(QVDatabaseSheetController &controller, QWidget *parent = nullptr);
    ~QVDatabaseSheet() override;

    // Makes the documents' database command open this sheet.
    static void registerWithDocuments();

    int runSheet(QObject *window);
    QTabWidget *tabs() const { return _tabs; }
    QPushButton *fontsButton() const { return _fonts; }

    // What the sheet uses of the application's font panel, which the application installs:
    // showing it in front, and showing the font manager's selected font when it is shown.
    struct FontPanel {
        std::function<void()> orderFront;
        std::function<void()> showSelectedFont;
    };
    static void setFontPanel(FontPanel panel);

    // The font panel's change: the font manager's conversion goes to the selected field of the
    // table shown.
    void changeFont();

private:
    void showSelectedFont();

    QVDatabaseSheetController &_controller;
    QTabWidget *_tabs;
    QPushButton *_fonts = nullptr;
    // The font manager's selection before the sheet, given back when it goes.
    QFont _previousFont;
    bool _previousMultiple = false;
};
