// One patch entry: an absolute DMX address and the share of the channel's level it gets, as
// written ("2.17@50": universe 2, address 17, at 50 percent).
#pragma once

#include <QString>

#include <optional>

class QVPatchElement
{
public:
    static QVPatchElement patchElementWithString(const QString &text);
    // The address from the first text, the level from the second unless it is empty.
    static QVPatchElement patchElementWithAddressString(const QString &address, const QString &level);

    // Reads "address[@level]"; text after a second "@" is dropped.
    void setStringValue(const QString &text);
    void setAddressWithString(const QString &text);
    // No text: full level and no level text.
    void setLevelWithString(const std::optional<QString> &text);
    // Same address and level.
    bool isEqualToPatchElement(const QVPatchElement &other) const;
    bool isEqualToString(const QString &text) const;
    // Moves the address; the text becomes the new address in universe notation, without the
    // level part (the level itself stays).
    void offsetAddress(qint64 offset);

    qint64 address() const { return _address; }
    void setAddress(qint64 address) { _address = address; }
    const std::optional<QString> &addressString() const { return _addressString; }
    // The text alone: the caller keeps the address in step (setAddress).
    void setAddressString(const std::optional<QString> &text) { _addressString = text; }
    double level() const { return _level; }
    void setLevel(double level) { _level = level; }
    const QString &levelString() const { return _levelString; }
    void setLevelString(const QString &text) { _levelString = text; }

private:
    qint64 _address = 0;
    std::optional<QString> _addressString;
    double _level = 100;
    QString _levelString;
};
