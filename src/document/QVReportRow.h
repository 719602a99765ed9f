// A row of a report: anything that answers a cell value for a column identifier. Instruments and
// positions serve as rows themselves; QVReportRow is the plain row the report kinds build.
#pragma once

#include <QHash>
#include <QString>

#include <memory>

class QVShape;

class QVReportRowObject
{
public:
    virtual ~QVReportRowObject() = default;
    // Null for a key the row holds no value for.
    virtual QString infoForKey(const QString &key) const = 0;
    // What the row's cell shows for the key; an instrument shows its position for "hang" even
    // without a stored name.
    virtual QString reportInfoForKey(const QString &key) const { return infoForKey(key); }
    // The hanging position the row stands on; none for a row that is no instrument.
    virtual QVShape *position() const { return nullptr; }
    virtual void setInfo(const QString &value, const QString &key) {}
    // Drawn and exported with a rule above it.
    virtual bool hasBorder() const { return false; }
};

using QVReportRowRef = std::shared_ptr<QVReportRowObject>;

class QVReportRow : public QVReportRowObject
{
public:
    using Info = QHash<QString, QString>;

    QVReportRow() = default;
    static std::shared_ptr<QVReportRow> rowWithInfo(const QString &value, const QString &forKey);

    const Info &info() const { return _info; }
    void setInfoDictionary(const Info &info) { _info = info; }
    QString infoForKey(const QString &key) const override { return _info.value(key); }
    // A null value is stored as the empty text, so the row answers it as a value.
    void setInfo(const QString &value, const QString &key) override;
    bool hasBorder() const override { return _border; }
    void setHasBorder(bool border) { _border = border; }

private:
    Info _info;
    bool _border = false;
};
