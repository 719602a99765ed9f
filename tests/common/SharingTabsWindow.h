// A plot window's tab strip as the document's sharing answers see it: labelled tabs, the
// selected one, and a "PDF" for the selected tab that names it ("%PDF <label>"; none for a tab
// labelled "Empty"). Selecting outside the strip is noted, for the tests and the fuzz harness.
#pragma once

#include "document/QVDocumentWindowSide.h"

#include <QStringList>

class SharingTabsWindow : public QVDocumentWindowSide
{
public:
    QList<Tab> list;
    int selected = 0;
    bool selectedOutside = false;
    QStringList shownForPDF;

    void addTab(const QString &label, Tab::Kind kind = Tab::Plan, QVTabController *controller = nullptr)
    {
        Tab tab;
        tab.kind = kind;
        tab.label = label;
        tab.controller = controller;
        list.append(tab);
    }
    QRectF windowFrame() const override { return {}; }
    QVShapeView *mainView() const override { return nullptr; }
    QRectF mainViewBounds() const override { return {}; }
    QRectF documentVisibleRect() const override { return {}; }
    QList<Tab> tabs() const override { return list; }
    int selectedTabIndex() const override { return selected; }
    void selectTabAtIndex(int index) override
    {
        if (index < 0 || index >= list.size())
            selectedOutside = true;
        else
            selected = index;
    }
    bool selectTabWithLabel(const QString &label) override
    {
        const int index = indexOfLabel(label);
        if (index >= 0)
            selectTabAtIndex(index);
        return index >= 0;
    }
    QVTabController *identifierForTabWithLabel(const QString &label) const override
    {
        const int index = indexOfLabel(label);
        return index >= 0 ? list.at(index).controller : nullptr;
    }
    std::optional<QByteArray> planPreviewDataWithQuality(double) const override { return std::nullopt; }
    std::optional<QByteArray> selectedTabPreviewDataWithQuality(double quality) const override
    {
        if (quality != 10 || list.at(selected).label == QLatin1String("Empty"))
            return std::nullopt;
        const_cast<SharingTabsWindow *>(this)->shownForPDF << list.at(selected).label;
        return QByteArray("%PDF ") + list.at(selected).label.toUtf8();
    }
    void refreshAllViews() override {}

private:
    int indexOfLabel(const QString &label) const
    {
        for (int i = 0; i < list.size(); ++i)
            if (list.at(i).label == label)
                return i;
        return -1;
    }
};
