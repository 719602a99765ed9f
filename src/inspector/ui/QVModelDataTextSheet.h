// The least beam-model data sheet's window: the "glr" text in one field over a
// QVModelDataTextController. Return in the field applies the text at once; OK applies it
// and ends with 1; Cancel (or Escape) puts the first text back and ends with 0.
#pragma once

#include <QDialog>

class QLineEdit;
class QVModelDataTextController;

class QVModelDataTextSheet : public QDialog
{
    Q_OBJECT

public:
    explicit QVModelDataTextSheet(QVModelDataTextController &controller, QWidget *parent = nullptr);

    // Makes the least model-data sheets open this window.
    static void registerWithControllers();

    int runSheet(QObject *window);
    QLineEdit *field() const { return _field; }

    void reject() override;

private:
    QVModelDataTextController &_controller;
    QLineEdit *_field;
};
