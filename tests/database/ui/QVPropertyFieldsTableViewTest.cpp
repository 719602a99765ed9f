// The field table: a drop only reorders when it comes from the same table; the selected
// information field's font goes to the font panel and a font chosen there comes back to it.
#include "database/ui/QVPropertyFieldsTableView.h"
#include "database/FieldFormat.h"
#include "database/QVInfoPropertyFields.h"
#include "database/QVPropertyFieldsTableModel.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>

#include <gtest/gtest.h>

namespace
{

struct Table {
    std::shared_ptr<QVInfoPropertyFields> list = std::make_shared<QVInfoPropertyFields>();
    QVPropertyFieldsTableModel model{list, {"key", "humanKey", "category", "font"}};
    QVPropertyFieldsTableView view;

    Table()
    {
        for (int i = 0; i < 5; ++i) {
            auto field = std::make_shared<QVInfoPropertyField>(QString::number(i), "", 1);
            field->setDefaultFontOfSize(8 + i);
            list->addField(field);
        }
        list->setFieldDictionaryWithFieldsArray();
        model.reload();
        view.setFieldsModel(&model);
        view.resize(500, 400);
        view.show();
    }
    QString order() const
    {
        QStringList keys;
        for (const auto &f : list->fields())
            keys << f->key();
        return keys.join(',');
    }
};

} // namespace

TEST(QVPropertyFieldsTableViewTest, DropRowFollowsThePointer)
{
    Table table;
    const QRect row3 = table.view.visualRect(table.model.index(3, 0));
    EXPECT_EQ(table.view.dropRowAt(QPoint(row3.center().x(), row3.top() + 1)), 3);
    EXPECT_EQ(table.view.dropRowAt(QPoint(row3.center().x(), row3.bottom() - 1)), 4);
    EXPECT_EQ(table.view.dropRowAt(QPoint(10, 390)), 5);
}

TEST(QVPropertyFieldsTableViewTest, DropsFromElsewhereAreRefused)
{
    Table table;
    std::unique_ptr<QMimeData> data(table.model.mimeData({table.model.index(0, 0)}));
    const QRect row3 = table.view.visualRect(table.model.index(3, 0));
    // A constructed event has no drag source, as a drag from another table or application.
    QDropEvent drop(QPointF(row3.center()), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table.view.viewport(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(table.order(), "0,1,2,3,4");
}

TEST(QVPropertyFieldsTableViewTest, SelectedFieldFontGoesToThePanelAndBack)
{
    Table table;
    QList<double> shown;
    QVInfoPropertyFields::setFontPanelHandler([&shown](const QFont &font, bool isMultiple) {
        EXPECT_FALSE(isMultiple);
        shown << font.pointSizeF();
    });
    table.view.setCurrentIndex(table.model.index(2, 0));
    table.view.setCurrentIndex(table.model.index(4, 1));
    EXPECT_EQ(shown, (QList<double>{10, 12}));

    QFont chosen = FieldFormat::labelFontOfSize(21);
    table.view.changeFont(chosen);
    EXPECT_EQ(table.list->infoFieldAtIndex(4)->font()->pointSizeF(), 21);
    EXPECT_EQ(table.list->infoFieldAtIndex(2)->font()->pointSizeF(), 10);
    QVInfoPropertyFields::setFontPanelHandler({});
}
