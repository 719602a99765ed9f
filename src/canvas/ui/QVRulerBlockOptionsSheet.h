// The ruler block's options sheet: the two distances as ruler texts, whether the block runs
// vertically, whether its numbers are written and on which side. Window-modal on the document
// window; OK ends it with 1, Cancel (or Escape) with 0.
#pragma once

#include "document/QVGeneratedBlocks.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;

class QVRulerBlockOptionsSheet : public QDialog, public QVRulerBlockOptionsController
{
    Q_OBJECT

public:
    explicit QVRulerBlockOptionsSheet(QWidget *parent = nullptr);

    // Makes the document's ruler-block command open this sheet.
    static void registerWithDocuments();

    void setLeftDistance(const QString &distance) override;
    void setRightDistance(const QString &distance) override;
    QString leftDistance() const override;
    QString rightDistance() const override;
    bool vertical() const override;
    bool includeText() const override;
    bool reverseText() const override;
    // Modal to the window (or the active window when none is given) until OK or Cancel.
    int runSheet(QObject *window) override;
    void closeSheet() override;

    QDialog *panel() { return this; }
    // The captions follow the direction: "Above", "Below", "Text to Left" or "Left", "Right",
    // "Text Below".
    void verticalChanged();
    void okClicked();
    void cancelClicked();

    QLabel *leftCaption() const { return _llabel; }
    QLabel *rightCaption() const { return _rlabel; }
    QCheckBox *verticalBox() const { return _vertical; }
    QCheckBox *includeTextBox() const { return _includeTextBox; }
    QCheckBox *reverseTextBox() const { return _reverseTextBox; }

private:
    QLineEdit *_lfield;
    QLineEdit *_rfield;
    QLabel *_llabel;
    QLabel *_rlabel;
    QCheckBox *_vertical;
    QCheckBox *_includeTextBox;
    QCheckBox *_reverseTextBox;
};
