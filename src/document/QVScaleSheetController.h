// The sheet that scales the selection: a new width and height, as percentages of the present size
// or as lengths in the ruler unit, optionally keeping the proportions. The controller holds what
// the sheet shows (the two field texts, the check box and the mode) and does the arithmetic, so
// it works without a window; the window side mirrors it and only hands over what the user typed.
#pragma once

#include <QRectF>
#include <QString>

#include <functional>

class QObject;
class QVScaleSheetController;
class QVShapeWorld;

// The client the sheet registers with as it is made; it fills in the rectangle and the converter.
class QVScaleSheetClient
{
public:
    virtual ~QVScaleSheetClient() = default;
    virtual void setupQVScaleSheetController(QVScaleSheetController *controller) = 0;
};

class QVScaleSheetController : public QVScaleSheetClient
{
public:
    static constexpr int PercentModeItem = 0;
    static constexpr int LengthModeItem = 1;

    explicit QVScaleSheetController(QVScaleSheetClient *caller = nullptr) : _caller(caller) {}

    // Clears the converter, takes the modes from the check box and the pop-up, then registers
    // with the caller.
    void awakeFromNib();
    // The controller's own hook-up does nothing.
    void setupQVScaleSheetController(QVScaleSheetController *) override {}

    // Stores the rectangle and recalculates the scaled one from the present fields.
    void setRectToScale(const QRectF &rect);
    QRectF rectToScale() const { return _rectToScale; }
    QRectF scaledRect() const { return _scaledRect; }
    // Not owned; none reads plain numbers and writes plain decimal text.
    void setScaleConverter(const QVShapeWorld *converter) { _scaleconverter = converter; }
    const QVShapeWorld *scaleConverter() const { return _scaleconverter; }
    double floatWithUnitsObject(const QString &text) const;
    QString rulerStringFromFloat(double length) const;

    // What the sheet shows. The setters are the user's typing; the actions below react to it.
    QString horizontalText() const { return _hfield; }
    QString verticalText() const { return _vfield; }
    void setHorizontalText(const QString &text) { _hfield = text; }
    void setVerticalText(const QString &text) { _vfield = text; }
    bool constrainChecked() const { return _constrainState; }
    void setConstrainChecked(bool checked) { _constrainState = checked; }
    int modeItem() const { return _modeItem; }
    void setModeItem(int item) { _modeItem = item; }
    bool percentMode() const { return _percentMode; }
    bool constrainMode() const { return _constrainMode; }

    // Actions
    void horizontalFieldChanged() { fieldChanged(true); }
    void verticalFieldChanged() { fieldChanged(false); }
    void constrainButtonChanged();
    void modeButtonChanged();
    void resetClicked();
    int okClicked() { return 1; }
    int cancelClicked() { return 0; }

    void calculateScaledRect();
    void setFieldsForModeChange();

    // Shows the sheet modal to the window and waits: 1 for OK, 0 for Cancel. The window side
    // registers the runner; without one the sheet answers Cancel.
    using SheetRunner = std::function<int(QVScaleSheetController &, QObject *window)>;
    static void setSheetRunner(SheetRunner runner);
    int runSheet(QObject *window);

private:
    void fieldChanged(bool horizontal);
    // The percentage a field shows for a new and an old size; a side of no size stays at 100.
    static double percentOf(double newSize, double oldSize);

    QVScaleSheetClient *_caller = nullptr;
    QString _hfield = QStringLiteral("100");
    QString _vfield = QStringLiteral("100");
    bool _constrainState = true;
    int _modeItem = PercentModeItem;
    bool _percentMode = true;
    bool _constrainMode = true;
    const QVShapeWorld *_scaleconverter = nullptr;
    QRectF _rectToScale;
    QRectF _scaledRect;
};
