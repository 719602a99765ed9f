// One group-code/value pair of a DXF drawing: the unit every DXF text is made of.
#pragma once

#include <QString>

#include <optional>

class QTextStream;

class QVDXFPair
{
public:
    QVDXFPair(int code, std::optional<QString> value) : _code(code), _value(std::move(value)) {}

    int code() const { return _code; }
    void setCode(int code) { _code = code; }
    // The value line exactly as read, or as formatted when written; absent for a count pair
    // that gets its value when its table is written.
    const std::optional<QString> &value() const { return _value; }
    void setValue(std::optional<QString> value) { _value = std::move(value); }
    void setIntValue(int value) { _value = QString::number(value); }

    // "code LF value LF"; an absent value writes an empty line.
    void appendDXFStringToMutableString(QString &text) const;
    void printObjects(QTextStream &out) const;

private:
    int _code;
    std::optional<QString> _value;
};
