// QVChannelTextField: a free text field on the plot that carries a channel ("chan") as if it
// were an instrument with that one field. Its text (what it shows) and its channel string are
// kept apart: typing changes the text only, while numbering (auto-fill, duplicating) sets both.
// Console mode is the field's label switch of the inspector.
#pragma once

#include "shapes/QVShapeRoles.h"
#include "text/QVTextfield.h"

class QVChannelTextField : public QVTextfield, public QVFindableRole
{
public:
    static inline const QString ClassName = QStringLiteral("QVChannelTextField");
    // One word in both forms.
    static inline const QString ChannelStringKey = QStringLiteral("chan_str");
    static inline const QString ConsoleModeKey = QStringLiteral("console_mode");
    static inline const QString ChannelKey = QStringLiteral("chan");

    QString className() const override { return ClassName; }
    std::shared_ptr<QVShape> newInstance() const override;

    // Plain accessors: no undo, no redraw.
    const std::optional<QString> &channelString() const { return _channelString; }
    void setChannelString(const std::optional<QString> &channel) { _channelString = channel; }
    bool consoleMode() const { return _consoleMode; }
    void setConsoleMode(bool on) { _consoleMode = on; }

    // The information protocol, for "chan" only: the channel string.
    QString infoForKey(const QString &key) const;
    // Undoable, named after the field; resizes the box to its text.
    void setInfo(const QString &value, const QString &key);
    // Text and channel string both, undoably; other keys are ignored.
    void autofillInfo(const QString &value, const QString &key) override;

    // The text field's copy and the console mode; the channel string is not copied.
    void setWithShape(const QVShape &shape) override;

    // <chan_str> when there is one, <console_mode> "y" when on; a file without <chan_str> takes
    // the text.
    // Numbering by duplication: the original hands its whole number to the tools tab's start,
    // each copy takes the next one as value and text and moves the start on.
    void willBeDuplicated() override;
    void wasDuplicated() override;
    // Searches and replaces the value (not the text), undoably, when the panel searches
    // this field's key or all.
    bool isFoundUsingContext(QVFindContext &context) override;

    ZQXMLObjectPtr xmlObject() const override;
    void initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container) override;
    // Archived as a text field with "chan_str" and "console_mode"; the text field turns it back.
    QString classForCoder() const override { return QVTextfield::ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

private:
    void setChannelStringUndoably(const std::optional<QString> &channel);

    std::optional<QString> _channelString;
    bool _consoleMode = false;
};
