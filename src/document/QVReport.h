// A report of a plot. Until the report kinds exist, a report keeps the <qvreport> element it was
// read from and carries it unchanged through both plot formats.
#pragma once

#include "foundation/ZQXMLObject.h"
#include "platform/Archivable.h"

#include <QSet>
#include <QString>

#include <memory>

class QVReport : public Archivable
{
public:
    static inline const QString ReportTag = QStringLiteral("qvreport");
    static inline const QString TitleTag = QStringLiteral("title");
    // The archive holds the element's text.
    static inline const QString XMLKey = QStringLiteral("xml");
    static inline const QString ClassName = QStringLiteral("QVReport");

    QVReport() = default;
    // A report read from its <qvreport> element; none for another element.
    static std::shared_ptr<QVReport> reportWithXMLObject(const ZQXMLObject &element);
    ZQXMLObjectPtr xmlObject() const;

    QString title() const;
    // Shown in a window of its own rather than as a tab of the document window.
    bool tornOff() const { return _tornOff; }
    void setTornOff(bool tornOff) { _tornOff = tornOff; }
    // Shown in a tab or window: a plot saved without a tab list reopens it.
    bool showing() const { return _showing; }
    void setShowing(bool showing) { _showing = showing; }
    // Stores the frame of the report's window; no window exists yet.
    void updateWindowFrame() {}

    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;
    static QSet<QString> archiveClasses();
    static void registerArchiveClasses();

private:
    ZQXMLObjectPtr _element;
    bool _tornOff = false;
    bool _showing = false;
};

using QVReportRef = std::shared_ptr<QVReport>;
