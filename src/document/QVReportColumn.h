// A report column: the information key it shows (its identifier), its width, the alignment of
// its cells (0 left, 1 right, 2 centre; 3 and 4 may be stored too) and an optional cell font.
// The report's table shows these same columns, so a change in the table changes the report's.
#pragma once

#include "foundation/ZQXMLObject.h"
#include "platform/Archivable.h"

#include <QFont>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class QVReportColumn : public Archivable
{
public:
    static inline const QString ClassName = QStringLiteral("QVReportColumn");
    static inline const QString ColumnTag = QStringLiteral("report_column");
    static inline const QString IdentTag = QStringLiteral("ident");
    static inline const QString WidthTag = QStringLiteral("width");
    static inline const QString AlignmentTag = QStringLiteral("alignment");
    static inline const QString FontNameTag = QStringLiteral("font_name");
    static inline const QString FontSizeTag = QStringLiteral("font_size");
    // The width of a column made without one.
    static constexpr double DefaultWidth = 100;
    static constexpr int LeftAlignment = 0;
    static constexpr int RightAlignment = 1;
    static constexpr int CenterAlignment = 2;

    QVReportColumn() = default;
    static std::shared_ptr<QVReportColumn> columnWithKey(const QString &key);
    static std::shared_ptr<QVReportColumn> columnWithKey(const QString &key, float width);
    static std::shared_ptr<QVReportColumn> columnWithKey(const QString &key, float width, int alignment);
    static std::shared_ptr<QVReportColumn> columnWithKeyAlignment(const QString &key, int alignment);
    std::shared_ptr<QVReportColumn> copy() const;

    const QString &identifier() const { return _identifier; }
    void setIdentifier(const QString &identifier) { _identifier = identifier; }
    double width() const { return _width; }
    void setWidth(double width) { _width = width; }
    int alignment() const { return _alignment; }
    void setAlignment(int alignment) { _alignment = alignment; }
    // None: the table's default cell font.
    const std::optional<QFont> &font() const { return _font; }
    void setFont(const std::optional<QFont> &font) { _font = font; }

    ZQXMLObjectPtr xmlObject() const;
    // None when <ident>, <alignment> or <width> is missing.
    static std::shared_ptr<QVReportColumn> columnWithXMLObject(const ZQXMLObject &element);

    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;
    static QSet<QString> archiveClasses();

private:
    QString _identifier;
    double _width = DefaultWidth;
    int _alignment = LeftAlignment;
    std::optional<QFont> _font;
};

using QVReportColumnRef = std::shared_ptr<QVReportColumn>;
