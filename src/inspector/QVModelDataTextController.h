// The least beam-model data sheet: the "glr" text as it stands, in one field. Each text the user
// commits (Return or OK) goes to every selected object at once, as one undo step;
// Cancel applies the first text again when anything was applied. The window side registers the
// runner (ui/QVModelDataTextSheet); without one the sheet answers Cancel.
#pragma once

#include "inspector/QVModelDataEditor.h"

#include <functional>

class QVModelDataTextController : public QVModelDataEditor
{
public:
    void setupUsingString(const QString &text) override;
    void setContext(const std::shared_ptr<QVSelectionInfoProperty> &property) override { _context = property; }
    void setSelectionManager(QVDocumentSelection *selection) override { _selection = selection; }
    int runSheet(QObject *window) override;
    void cancelClicked() override;

    const QString &text() const { return _text; }
    // The field's text, applied when it differs from the last applied one.
    void applyString(const QString &text);
    // Applies the text and ends the sheet with 1.
    void okClicked(const QString &text);

    // The open window ends itself with the code; set by the window while it shows.
    using SheetEnder = std::function<void(int returnCode)>;
    void setSheetEnder(SheetEnder ender) { _ender = std::move(ender); }
    using SheetRunner = std::function<int(QVModelDataTextController &, QObject *window)>;
    static void setSheetRunner(SheetRunner runner);

private:
    void end(int returnCode);

    QString _first;
    QString _text;
    bool _applied = false;
    std::shared_ptr<QVSelectionInfoProperty> _context;
    QVDocumentSelection *_selection = nullptr;
    SheetEnder _ender;
};
