#include "database/ui/QVDatabaseSheet.h"

#include "database/QVDatabaseSheetController.h"
#include "database/QVInfoPropertyFields.h"
#include "database/QVPropertyFieldsTableModel.h"
#include "database/ui/QVPropertyFieldsTableView.h"
#include "platform/Strings.h"
#include "platform/ui/SheetModality.h"
#include "platform/ui/WindowConventions.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

QVDatabaseSheet::QVDatabaseSheet(QVDatabaseSheetController &controller, QWidget *parent)
    : QDialog(parent), _controller(controller), _tabs(new QTabWidget(this))
{
    setWindowTitle(Strings::localized(QStringLiteral("Field Database")));
    const QVDatabaseManagerPtr database = controller.databaseManager();
    // The tables edit the lists in place; each keeps the sheet's database alive.
    const auto addTable = [&](QVPropertyFields &list, const QString &title, const QStringList &columns) {
        auto *view = new QVPropertyFieldsTableView(_tabs);
        auto *model = new QVPropertyFieldsTableModel(std::shared_ptr<QVPropertyFields>(database, &list), columns, view);
        view->setFieldsModel(model);
        _tabs->addTab(view, Strings::localized(title));
    };
    const QStringList info = {QStringLiteral("key"),     QStringLiteral("humanKey"), QStringLiteral("reportable"),
                              QStringLiteral("single"),  QStringLiteral("inner"),    QStringLiteral("numeric"),
                              QStringLiteral("control"), QStringLiteral("category"), QStringLiteral("font")};
    addTable(database->lightInfoFields(), QStringLiteral("Instrument Fields"), info);
    addTable(database->positionInfoFields(), QStringLiteral("Position Fields"), info);
    addTable(database->reportFields(), QStringLiteral("Report Fields"),
             {QStringLiteral("key"), QStringLiteral("humanKey"), QStringLiteral("reportable")});
    addTable(database->keyFields(), QStringLiteral("Key Fields"),
             {QStringLiteral("key"), QStringLiteral("humanKey"), QStringLiteral("category")});

    // Wide enough for the widest table's columns: no horizontal scroll bar.
    int width = 0;
    for (int i = 0; i < _tabs->count(); ++i)
        width = std::max(width, _tabs->widget(i)->sizeHint().width());
    _tabs->setMinimumWidth(width + 2 * _tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    WindowConventions::plainButtons(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(_tabs);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    _controller.setSheetEnder([this](int code) { done(code == 1 ? QDialog::Accepted : QDialog::Rejected); });
}

QVDatabaseSheet::~QVDatabaseSheet()
{
    _controller.setSheetEnder({});
}

void QVDatabaseSheet::registerWithDocuments()
{
    QVDatabaseSheetController::setSheetRunner([](QVDatabaseSheetController &controller, QObject *window) {
        QVDatabaseSheet sheet(controller);
        return sheet.runSheet(window);
    });
}

int QVDatabaseSheet::runSheet(QObject *window)
{
    return execAsSheet(*this, window) == QDialog::Accepted ? 1 : 0;
}
