// A list that counts the numbers instruments use (the reports' count items adopt it), so that
// an instrument can add its numbers without knowing the report.
#pragma once

#include <QString>

class QVLightCountList
{
public:
    virtual ~QVLightCountList() = default;
    // Counts the text by the increment unless its integer value is 0.
    virtual void ifNotZeroCountString(const QString &text, int increment) = 0;
};
