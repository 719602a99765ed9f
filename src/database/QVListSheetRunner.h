#pragma once

#include <QObject>

#include <memory>

class QVListSheetController;

// Shows a list sheet for model code (a key editing its lamp or frame list) and waits for it to
// end. The opener makes the controller, calls awakeFromNib() as loading the window would, sets
// it up, runs it and then reads its return string, items and context. The application installs
// the Qt runner; until then, and in headless runs, sheets answer Cancel without showing.
class QVListSheetRunner
{
public:
    virtual ~QVListSheetRunner() = default;

    // The return code the sheet ended with (1 OK, 0 Cancel); window is the document window.
    virtual int runSheet(const std::shared_ptr<QVListSheetController> &controller,
                         QObject *window = nullptr) = 0;

    static QVListSheetRunner &shared();
    // Not owned; nullptr returns to answering Cancel.
    static void setShared(QVListSheetRunner *runner);
};
