// The report chooser's window: a pop-up of the rows it offers, OK and Cancel, modal to the
// active document window.
#pragma once

#include <QDialog>

class QComboBox;
class QVReportChooser;

class QVReportChooserSheet : public QDialog
{
    Q_OBJECT
public:
    explicit QVReportChooserSheet(const QVReportChooser &chooser, QWidget *parent = nullptr);
    int chosenIndex() const;
    // The chooser runs in this window from now on.
    static void registerRunner();

private:
    QComboBox *_popup;
};
