#include "foundation/ui/QVGLModelPanel.h"

QVGLModelPanel::QVGLModelPanel(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("3-D Model"));
    // Shown, it is activated like a document window.
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setModal(false);
}
