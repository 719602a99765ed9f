// The colour count: colour filters to buy, one row per colour, per colour and frame size or per
// colour and instrument type, with the frames needed and optionally the full colour names and
// the filter sheets. A multiplier before the multiple-colour character ("2+R02" with "+")
// multiplies the frames of the sheet arithmetic.
#pragma once

#include "reports/QVLightCountReport.h"
#include "reports/QVReportColumnCommands.h"

#include <optional>

class QVColorCountReport : public QVLightCountReport, public QVReportColumnCommands
{
public:
    static inline const QString ClassName = QStringLiteral("QVColorCountReport");
    static inline const QString ColorKey = QStringLiteral("color");
    static inline const QString ColorFrameKey = QStringLiteral("color+frame");
    static inline const QString ColorTypeKey = QStringLiteral("color+type");
    static inline const QString SheetsColumn = QStringLiteral("sheets");
    static inline const QString FullNameColumn = QStringLiteral("full_cname");
    static inline const QString MultipleColorCharacterDefault = QStringLiteral("multiple_color_character");

    // The count defaults with key "color".
    void initDefaultReport() override;
    static std::shared_ptr<QVColorCountReport> defaultReport();
    static void registerReportClass();

    QString reportClassName() const override { return ClassName; }
    using QVReport::copy;
    std::shared_ptr<QVReport> copy() const override;

    // A stored report without a key counts by "color".
    void initWithXMLObject(const ZQXMLObject &element) override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

    QString headerStringForColumnKey(const QString &key) const override;
    QString stringValueForColumnIdentifier(const QString &key, qint64 row) const override;
    // A composed value without a colour (" / " and the frame or type) is empty too.
    bool shouldConsiderStringEmpty(const QString &value) const override;

    // Sheets: none without a frame that has frames per sheet.
    std::optional<QString> sheetsForRow(qint64 row) const;
    static QString sheetsStringForColorString(const QString &color, double framesPerSheet, int count);
    static int countForColorString(const QString &color, double framesPerSheet, int count);
    // Full names through the document key; none for an unknown name.
    std::optional<QString> fullNameForColorName(const QString &name) const;
    std::optional<QString> fullColorNameForItem(const QString &item) const;

    void setSheetsColumn(bool on);
    void setFullColorNameColumn(bool on);

protected:
    QVReport &columnsReport() override { return *this; }
    // Column changes belong to the table and redraw only it.
    UndoManager *columnUndoManager() const override;
    void reloadAfterColumnChange() override;

private:
    void setOptionalColumn(const QString &key, bool on);
};
