// QVChannelTextField: a free text field on the plot that carries a channel ("chan") as if it
// were an instrument with that one field. Its text (what it shows) and its channel string are
// kept apart: typing changes the text only, while numbering (auto-fill, pasting, duplicating)
// sets both. Console mode, the field's label switch of the inspector, shows the channel and its
// level instead of the text; the box follows it (drawing in QVChannelTextFieldDrawing.cpp).
#pragma once

#include "text/QVValueTextField.h"

class QVChannelTextField : public QVValueTextField, public QVChannelLevelRole
{
public:
    static inline const QString ClassName = QStringLiteral("QVChannelTextField");
    // One word in both forms.
    static inline const QString ChannelStringKey = QStringLiteral("chan_str");
    static inline const QString ConsoleModeKey = QStringLiteral("console_mode");
    static inline const QString ChannelKey = QStringLiteral("chan");
    // The level as a property, a device value and the key of channelStringForKey.
    static inline const QString IntensityKey = QStringLiteral("intensity");

    QString className() const override { return ClassName; }
    std::shared_ptr<QVShape> newInstance() const override;
    QString valueKey() const override { return ChannelKey; }
    QString valueTag() const override { return ChannelStringKey; }
    QString switchTag() const override { return ConsoleModeKey; }

    // Plain accessors: no undo, no redraw.
    const std::optional<QString> &channelString() const { return value(); }
    void setChannelString(const std::optional<QString> &channel) { setValue(channel); }
    bool consoleMode() const { return switchOn(); }
    void setConsoleMode(bool on) { setSwitchOn(on); }

    // Text and channel string both, undoably, and the box to its contents; other keys are ignored.
    void autofillInfo(const QString &value, const QString &key) override;

    // The text field's copy and the console mode; the channel string is not copied.
    void setWithShape(const QVShape &shape) override;

    // Levels, in percent; 0 until a level operation sets one. The setter repaints.
    double channelLevel() const { return _channelLevel; }
    void setChannelLevel(double level);
    // Only for the field's own channel (by number) and never for several channels ("&"); the
    // console link hears of the change when it exists.
    void setLevel(double level, const QString &channel) override;
    // Channel string (a trailing ".0" dropped) to level; a missing entry is 0.
    void setChannelLevelsFromDictionary(const QVariantMap &levels) override;
    // "intensity": the level; other keys as a text field answers them.
    QVariant getObjectForKey(const QString &key) const override;
    QVariant deviceValueForKey(const QString &key) const;
    QString channelStringForKey(const QString &key) const;

    // In console mode the channel string ("FL" when shorter than 2) and 16 more for the level.
    QRectF textBounds() const override;

    // Console mode: channel and level only. Otherwise background, the level bar when the view
    // settings show channel levels, then the text. Lighter: the colours blended toward white
    // for this drawing only.
    void draw(QPainter &painter) override;
    void drawLighter(QPainter &painter, float lightness) override;

protected:
    void infoChanged() override { sizeToFit(); }

private:
    void drawChannel(QPainter &painter, float lightness);
    // The level bar's place when one is drawn; none for several channels or levels hidden.
    std::optional<QRectF> levelBarBounds() const;

    double _channelLevel = 0;
};
