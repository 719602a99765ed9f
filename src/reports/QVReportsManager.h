// The shared report templates: the report files of the resources' and the user's "reports"
// folders, found once at launch. Building and running reports from them is still to come.
#pragma once

#include <QStringList>

#include <memory>

class QVReportsManager
{
public:
    static inline const QString ReportsFolder = QStringLiteral("reports");

    static void initSharedReportsManager();
    static std::shared_ptr<QVReportsManager> sharedReportsManager();
    static void releaseSharedReportsManager();

    // The template files, resources first, each folder's in name order.
    const QStringList &templatePaths() const { return m_templatePaths; }

private:
    QStringList m_templatePaths;
};
