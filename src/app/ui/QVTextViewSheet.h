// The text sheet's window: one multi-line plain-text view over a QVTextViewSheetController.
// Window-modal on the document window; OK hands the text to the controller and ends with 1,
// Cancel (or Escape) ends with 0 and hands back nothing.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QVTextViewSheetController;

class QVTextViewSheet : public QDialog
{
    Q_OBJECT

public:
    explicit QVTextViewSheet(QVTextViewSheetController &controller, QWidget *parent = nullptr);

    // Makes the text sheets open this window.
    static void registerWithControllers();

    int runSheet(QObject *window);
    QPlainTextEdit *textView() const { return _text; }

private:
    QVTextViewSheetController &_controller;
    QPlainTextEdit *_text;
};
