#include "imex/QVDXFSection.h"

#include "platform/FixedText.h"

#include <QTextStream>

QVDXFSection::~QVDXFSection() = default;

bool QVDXFSection::addObjectWithCode(int code, const QString &value)
{
    appendPair(code, value);
    return true;
}

void QVDXFSection::addObjectWithCode(int code, int intValue)
{
    appendPair(code, QString::number(intValue));
}

void QVDXFSection::addObjectWithCode(int code, double floatValue)
{
    appendPair(code, FixedText::text(floatValue));
}

std::optional<QString> QVDXFSection::valueForCode(int code) const
{
    for (const QVDXFMember &member : _objects)
        if (const QVDXFPair *pair = member.pair(); pair && pair->code() == code)
            return pair->value();
    return std::nullopt;
}

QStringList QVDXFSection::valuesForCode(int code) const
{
    QStringList values;
    for (const QVDXFMember &member : _objects)
        if (const QVDXFPair *pair = member.pair(); pair && pair->code() == code)
            values << pair->value().value_or(QString());
    return values;
}

void QVDXFSection::appendDXFStringToMutableString(QString &text) const
{
    text += QStringLiteral("0\nSECTION\n");
    // A plain section read from a file holds its naming pair first: written once.
    const QVDXFPair *first = _objects.empty() ? nullptr : _objects.front().pair();
    if (!first || first->code() != 2 || first->value() != name()) {
        text += QStringLiteral("2\n");
        text += name();
        text += u'\n';
    }
    appendInnerDXFToMutableString(text);
    text += QStringLiteral("0\nENDSEC\n");
}

void QVDXFSection::appendInnerDXFToMutableString(QString &text) const
{
    for (const QVDXFMember &member : _objects) {
        if (const QVDXFPair *pair = member.pair())
            pair->appendDXFStringToMutableString(text);
        else
            member.section()->appendDXFStringToMutableString(text);
    }
}

void QVDXFSection::insertSection(std::size_t index, std::unique_ptr<QVDXFSection> section)
{
    index = std::min(index, _objects.size());
    _objects.emplace(_objects.begin() + std::ptrdiff_t(index), std::move(section));
}

void QVDXFSection::printPairs(QTextStream &out) const
{
    for (const QVDXFMember &member : _objects)
        if (const QVDXFPair *pair = member.pair())
            out << pair->code() << "  " << pair->value().value_or(QString()) << '\n';
}

void QVDXFSection::printMembers(QTextStream &out) const
{
    for (const QVDXFMember &member : _objects) {
        if (const QVDXFPair *pair = member.pair())
            pair->printObjects(out);
        else
            member.section()->printObjects(out);
    }
}

void QVDXFSection::printObjects(QTextStream &out) const
{
    out << "SECTION " << name() << '\n';
    printPairs(out);
    out << '\n';
}
