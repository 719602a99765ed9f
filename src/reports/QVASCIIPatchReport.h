// The plot's dimmer patch as the lines of a USITT ASCII show file: "Ident 3:0", the patch lines
// the channel model writes, "ENDDATA", one row per line in the single column "item", so that
// the text export (".asc") gives a file a console reads. It never writes a heading line.
#pragma once

#include "document/QVReport.h"
#include "reports/QVChannelSummaryReport.h"

class QVASCIIPatchReport : public QVReport
{
public:
    static inline const QString ClassName = QStringLiteral("QVASCIIPatchReport");
    static inline const QString ItemColumn = QStringLiteral("item");
    static inline const QString ValueKey = QStringLiteral("value");
    static inline const QString ExtendedKey = QStringLiteral("extended_ascii");
    static inline const QString ZeroPatchKey = QStringLiteral("zero_patch");
    static inline const QString HexLevelsKey = QStringLiteral("hex_levels");

    // One column "item", 464 wide; hex levels on, the other two flags off.
    void initDefaultReport() override;
    static std::shared_ptr<QVASCIIPatchReport> defaultReport();
    static void registerReportClass();
    QString reportClassName() const override { return ClassName; }
    using QVReport::copy;
    std::shared_ptr<QVReport> copy() const override;

    void initWithXMLObject(const ZQXMLObject &element) override;
    ZQXMLObjectPtr xmlObject() const override;
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

    bool createExtendedASCII() const { return _extended; }
    void setCreateExtendedASCII(bool on) { _extended = on; }
    bool zeroPatch() const { return _zeroPatch; }
    void setZeroPatch(bool on) { _zeroPatch = on; }
    bool showLevelsInHexFormat() const { return _hexLevels; }
    void setShowLevelsInHexFormat(bool on) { _hexLevels = on; }

    // Sets "ascii_zero_patch_enabled" to the zero-patch flag, which the model reads as it writes.
    void reloadReport() override;
    bool shouldAddHeaderRow() const override { return false; }
    QString headerStringForColumnKey(const QString &key) const override { return QStringLiteral(""); }
    QString stringValueForColumnIdentifier(const QString &key, qint64 row) const override;

private:
    bool _extended = false;
    bool _zeroPatch = false;
    bool _hexLevels = false;
    QVChannelSummaryReport::ToldSlips _toldSlips;
};
