/*
 * Builds report columns and carries them, with an optional cell font, to and from XML and the
 * keyed archive. A width given to a factory or read from either format passes one range check that
 * replaces unusable values with the default; setWidth() and copy() bypass it. Alignment is stored
 * as given throughout. A column without a font writes no font entry in either format.
 */
#include "document/QVReportColumn.h"

#include "database/FieldFormat.h"
#include "platform/ArchiveRegistry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <cmath>

namespace
{
const QString IdentifierKey = QStringLiteral("identifier");
const QString WidthKey = QStringLiteral("width");
const QString AlignmentKey = QStringLiteral("alignment");
const QString FontKey = QStringLiteral("font");

// Widths out of all reason (damage) read as the default, so the table can lay the column out.
double saneWidth(double width)
{
    // Both ends are included: 0 and 100000 are kept, while -1, 100001, infinity and NaN all become
    // 100.
    return std::isfinite(width) && width >= 0 && width <= 100000 ? width : QVReportColumn::DefaultWidth;
}
} // namespace

std::shared_ptr<QVReportColumn> QVReportColumn::columnWithKey(const QString &key)
{
    auto column = std::make_shared<QVReportColumn>();
    column->_identifier = key;
    return column;
}

std::shared_ptr<QVReportColumn> QVReportColumn::columnWithKey(const QString &key, float width)
{
    auto column = columnWithKey(key);
    column->_width = saneWidth(width);
    return column;
}

std::shared_ptr<QVReportColumn> QVReportColumn::columnWithKey(const QString &key, float width, int alignment)
{
    auto column = columnWithKey(key, width);
    column->_alignment = alignment;
    return column;
}

// The separate name keeps an alignment from being taken for a width: columnWithKey(key, 2) would
// convert the 2 to float and make a column 2 wide.
std::shared_ptr<QVReportColumn> QVReportColumn::columnWithKeyAlignment(const QString &key, int alignment)
{
    auto column = columnWithKey(key);
    column->_alignment = alignment;
    return column;
}

std::shared_ptr<QVReportColumn> QVReportColumn::copy() const
{
    // Starts from the key alone and assigns the rest directly, because the factories take the
    // width as float: 72.1 would come back as about 72.099998.
    auto column = columnWithKey(_identifier);
    column->_width = _width;
    column->_alignment = _alignment;
    column->_font = _font;
    return column;
}

ZQXMLObjectPtr QVReportColumn::xmlObject() const
{
    ZQXMLObjectPtr element = ZQXMLObject::objectWithIdent(ColumnTag);
    element->addChildWithIdent(IdentTag, _identifier);
    element->addChildWithIdent(WidthTag, FieldFormat::plainDecimal(_width));
    element->addChildWithIdent(AlignmentTag, qint64(_alignment));
    if (_font) {
        element->addChildWithIdent(FontNameTag, _font->family());
        element->addChildWithIdent(FontSizeTag, FieldFormat::plainDecimal(_font->pointSizeF()));
    }
    return element;
}

std::shared_ptr<QVReportColumn> QVReportColumn::columnWithXMLObject(const ZQXMLObject &element)
{
    const ZQXMLObjectPtr ident = element.childWithIdent(IdentTag);
    const ZQXMLObjectPtr alignment = element.childWithIdent(AlignmentTag);
    const ZQXMLObjectPtr width = element.childWithIdent(WidthTag);
    // Only the presence of the three elements is required. An ident element without data still
    // gives a column, with an empty identifier.
    if (!ident || !alignment || !width)
        return nullptr;
    auto column = columnWithKey(ident->data().value_or(QString()), width->floatData(), alignment->intData());
    const ZQXMLObjectPtr name = element.childWithIdent(FontNameTag);
    const ZQXMLObjectPtr size = element.childWithIdent(FontSizeTag);
    // A font needs both its name and its size; with just one of them the column keeps the table's
    // default cell font.
    if (name && size)
        column->_font = FieldFormat::fontWithName(name->data().value_or(QString()), size->floatData());
    return column;
}

void QVReportColumn::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(QVariant(_identifier), IdentifierKey);
    coder.encodeDouble(_width, WidthKey);
    coder.encodeInt32(_alignment, AlignmentKey);
    if (_font) {
        // A column saved before anything read a report still needs fonts to be archivable.
        FieldFormat::registerFontArchiving();
        coder.encodeObject(QVariant::fromValue(*_font), FontKey);
    }
}

bool QVReportColumn::initWithCoder(KeyedUnarchiver &coder)
{
    _identifier = coder.decodeStringForKey(IdentifierKey);
    // Asking for the key first tells an absent width, which becomes 100, from a stored 0, which is
    // valid and kept.
    _width = saneWidth(coder.containsValueForKey(WidthKey) ? coder.decodeDoubleForKey(WidthKey) : DefaultWidth);
    _alignment = coder.decodeInt32ForKey(AlignmentKey);
    const QVariant font = coder.decodeObjectForKey(FontKey);
    // The exact type is compared because value<QFont>() can convert other types, such as a string,
    // and would hide the mismatch. The failure doesn't return here; it reaches the caller through
    // the final failed() check.
    if (font.isValid() && font.metaType() != QMetaType::fromType<QFont>())
        coder.failWithError(QStringLiteral("A report column's font is not a font."));
    if (font.isValid())
        _font = font.value<QFont>();
    return !coder.failed();
}

QSet<QString> QVReportColumn::archiveClasses()
{
    // Fonts are registered along with the class because a column may hold one, but the returned
    // set names just the column class.
    FieldFormat::registerFontArchiving();
    ArchiveRegistry::registerClass<QVReportColumn>(ClassName);
    return {ClassName};
}
