// QVGLModelPanel: the panel a 3-D model view would live in. Unlike a utility panel it takes the
// keyboard and can be the main window. Nothing opens one: the system has no 3-D model view.
#pragma once

#include <QDialog>

class QVGLModelPanel : public QDialog
{
    Q_OBJECT

public:
    explicit QVGLModelPanel(QWidget *parent = nullptr);

    bool canBecomeKeyWindow() const { return true; }
    bool canBecomeMainWindow() const { return true; }
};
