// One patch entry: an absolute DMX address and the share of the channel's level it gets, as
// written ("2.17@50": universe 2, address 17, at 50 percent).
#pragma once

#include <QString>

#include <optional>

class QVPatchElement
{
public:
    static QVPatchElement patchElementWithString(const QString &text);

    // Reads "address[@level]"; text after a second "@" is dropped.
    void setStringValue(const QString &text);
    void setAddressWithString(const QString &text);
    // No text: full level and no level text.
    void setLevelWithString(const std::optional<QString> &text);
    // Same address and level.
    bool isEqualToPatchElement(const QVPatchElement &other) const;
    bool isEqualToString(const QString &text) const;

    qint64 address() const { return _address; }
    const std::optional<QString> &addressString() const { return _addressString; }
    double level() const { return _level; }
    const QString &levelString() const { return _levelString; }

private:
    qint64 _address = 0;
    std::optional<QString> _addressString;
    double _level = 100;
    QString _levelString;
};
