// The report chooser of a document window: picks one of the document's reports to show (mode 0),
// the report to remove (mode 1), or starts a new report (mode 2). A runner the widgets side
// registers shows it and ends it with the chosen row; without one nothing is chosen.
#pragma once

#include <QStringList>

#include <functional>

class QVDocumentWindowDelegate;

class QVReportChooser
{
public:
    enum Mode { ShowReport = 0, RemoveReport = 1, NewReport = 2 };
    using Runner = std::function<void(QVReportChooser &chooser)>;
    static void setRunner(Runner runner);

    // Fills a chooser for the delegate's document and runs it.
    static void chooseReportForMode(QVDocumentWindowDelegate &delegate, int mode);

    QVReportChooser(QVDocumentWindowDelegate &delegate, int mode);
    int mode() const { return _mode; }
    QString prompt() const;
    QStringList items() const { return _items; }
    // The chosen row; a row outside the list (Cancel) changes nothing.
    void chooseItemAtIndex(int index);

private:
    QVDocumentWindowDelegate &_delegate;
    int _mode;
    QStringList _items;
};
