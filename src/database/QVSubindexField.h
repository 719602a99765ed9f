#pragma once

#include "database/QVPropertyField.h"

// A field that stands for a device parameter; the subindex is that parameter's number, 0 for none.
class QVSubindexField : public QVPropertyField
{
public:
    // The subindex: one word in the element, the archive and the by-name properties.
    static inline const QString SubindexKey = QStringLiteral("subindex");
    static inline const QString ClassName = QStringLiteral("QVSubindexField");

    using QVPropertyField::QVPropertyField;

    qint32 subindexIntValue() const { return m_subindex; }
    void setSubindexIntValue(qint32 subindex) { m_subindex = subindex; }
    // Number-object form for by-name access.
    QVariant subindex() const { return m_subindex; }
    void setSubindex(const QVariant &number) { m_subindex = number.toInt(); }

    std::shared_ptr<QVPropertyField> copy() const override;
    void mergeFieldProperties(const QVPropertyField &other) override;
    QVariant valueForKey(const QString &name) const override;
    bool setValueForKey(const QString &name, const QVariant &value) override;

    void initWithXMLObject(const ZQXMLObject &pfield) override;
    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

protected:
    void addXMLChildren(ZQXMLObject &pfield) const override;

private:
    qint32 m_subindex = 0;
};
