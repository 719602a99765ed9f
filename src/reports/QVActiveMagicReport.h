// The channel summary as an interactive cue sheet page: a level field per channel, cue number
// and fade time fields, group links that fill a level down the group, and a button that writes
// the levels as USITT ASCII cue data into a text area. Its functions come from our own script
// library, which the sharing server serves beside the page (same origin).
#pragma once

#include "reports/QVChannelSummaryReport.h"

class QVSharingConnection;

class QVActiveMagicReport : public QVChannelSummaryReport
{
public:
    static inline const QString ClassName = QStringLiteral("QVActiveMagicReport");
    static inline const QString InputColumn = QStringLiteral("INPUT");
    // Where the sharing server answers with the script library, and the library's resource.
    static inline const QString ScriptLibraryPath = QStringLiteral("/qv_active_magic.js");
    static inline const QString ScriptLibraryResource = QStringLiteral("qv_active_magic.js");

    // "chan", "grp", "color", "use", "INPUT".
    void initDefaultReport() override;
    static std::shared_ptr<QVActiveMagicReport> defaultReport();
    static void registerReportClass();
    QString reportClassName() const override { return ClassName; }
    using QVReport::copy;
    std::shared_ptr<QVReport> copy() const override;

    // A channel's own row that carries instruments; no sub-channel rows.
    bool shouldAddRowToHTML(qint64 row) const override;
    void addHTMLHeaderTo(QString &html) const override;
    void addPreTableHTMLTo(QString &html) const override;
    void addTableHTMLTo(QString &html) const override;
    void addPostTableHTMLTo(QString &html) const override;
    // The library's text inline in place of its script tag.
    QString HTMLFileString() const override;

    // The script library as one whole HTTP answer; a missing resource answers 404.
    static void writeScriptLibraryToFileHandle(QVSharingConnection &connection);

private:
    static QString scriptLibraryTag();
    // The library's text from the resources; none when it cannot be read.
    static std::optional<QByteArray> scriptLibrary();
};
