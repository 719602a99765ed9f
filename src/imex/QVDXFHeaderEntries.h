// The HEADER section of a DXF drawing: one entry per header variable ("$EXTMIN"), each holding
// the variable's value pairs.
#pragma once

#include "imex/QVDXFSection.h"

class QVDXFHeaderEntry : public QVDXFSection
{
public:
    using QVDXFSection::QVDXFSection;
    // "9 LF name LF", then the value pairs.
    void appendDXFStringToMutableString(QString &text) const override;
    void printObjects(QTextStream &out) const override;
};

class QVDXFHeaderEntries : public QVDXFSection
{
public:
    using QVDXFSection::QVDXFSection;

    // A code-9 pair starts an entry named by its value; other pairs go to that entry, and are
    // dropped before the first one.
    bool addObjectWithCodeUtf8(int code, QByteArrayView value) override;

    // The value of the code in the first entry of that name, ignoring case.
    std::optional<QString> valueForVariable(const QString &variable, int code) const;

    void printObjects(QTextStream &out) const override;

private:
    QVDXFHeaderEntry *_current = nullptr;
};
