// The DXF options sheet: the drawing's units, a translation in the document's ruler unit, the
// import scale in percent, the smallest size kept and whether the import is one undoable step.
// The controller holds what the sheet shows and hands it to its importer, so it works without a
// window; the window side (src/imex/ui) mirrors it. The sheet ends with the chosen units item
// (0 to 5), or -1 when cancelled.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QVDXFImporter;

class QVDXFOptionsController
{
public:
    // The units pop-up's items; the index is the unit code of the conversion.
    static constexpr int InchesItem = 0;
    static constexpr int FeetItem = 1;
    static constexpr int DrawingUnitsItem = 2;
    static constexpr int MillimetersItem = 3;
    static constexpr int CentimetersItem = 4;
    static constexpr int MetersItem = 5;
    static constexpr int CancelCode = -1;
    static QStringList unitItemTitles();
    // The item for a drawing's $INSUNITS code; a code without an item (none, unitless, miles...)
    // keeps the fallback.
    static int unitsItemForInsUnits(const QString &code, int fallback);

    explicit QVDXFOptionsController(QVDXFImporter *owner) : _owner(owner) {}

    // Registers with the owner and shows or hides the z-up and undo boxes by what it can do.
    void awakeFromNib();

    // What the sheet shows; the setters are the user's choices.
    QString message() const { return _message; }
    void setMessage(const QString &message) { _message = message; }
    // The ruler unit the translation fields are in, for their labels.
    QString translationUnit() const { return _translationUnit; }
    void setTranslationUnit(const QString &unit) { _translationUnit = unit; }
    int unitsItem() const { return _unitsItem; }
    void setUnitsItem(int item) { _unitsItem = item; }
    QString translateXText() const { return _translateX; }
    void setTranslateXText(const QString &text) { _translateX = text; }
    QString translateYText() const { return _translateY; }
    void setTranslateYText(const QString &text) { _translateY = text; }
    QString translateZText() const { return _translateZ; }
    void setTranslateZText(const QString &text) { _translateZ = text; }
    QString scaleText() const { return _scale; }
    void setScaleText(const QString &text) { _scale = text; }
    QString minSizeText() const { return _minSize; }
    void setMinSizeText(const QString &text) { _minSize = text; }
    bool undoableChecked() const { return _undoable; }
    void setUndoableChecked(bool checked) { _undoable = checked; }
    bool zUpChecked() const { return _zUp; }
    void setZUpChecked(bool checked) { _zUp = checked; }
    bool zUpVisible() const { return _zUpVisible; }
    bool undoableVisible() const { return _undoableVisible; }

    // Copies the sheet into the owner and answers the units item, the sheet's return code.
    int okClicked();
    int cancelClicked() { return CancelCode; }

    // Shows the sheet modal to the window and waits for its return code. The window side
    // registers the runner; without one the sheet answers as cancelled.
    using SheetRunner = std::function<int(QVDXFOptionsController &, QObject *window)>;
    static void setSheetRunner(SheetRunner runner);
    int runSheet(QObject *window);

private:
    QVDXFImporter *_owner;
    QString _message;
    QString _translationUnit;
    int _unitsItem = InchesItem;
    QString _translateX = QStringLiteral("0");
    QString _translateY = QStringLiteral("0");
    QString _translateZ = QStringLiteral("0");
    QString _scale = QStringLiteral("100");
    QString _minSize = QStringLiteral("0");
    bool _undoable = true;
    bool _zUp = false;
    bool _zUpVisible = false;
    bool _undoableVisible = true;
};
