#include "reports/QVReportsManager.h"

#include "platform/Paths.h"
#include "platform/SharedInstance.h"

#include <QDir>

using SharedReports = SharedInstance<QVReportsManager>;

void QVReportsManager::initSharedReportsManager()
{
    auto manager = std::make_shared<QVReportsManager>();
    for (const QString &folder : Paths::searchFolders(ReportsFolder)) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
            manager->m_templatePaths << dir.filePath(name);
    }
    SharedReports::set(std::move(manager));
    QVReport::setTemplateRegistrar([](const QString &path, const QString &name) {
        if (const std::shared_ptr<QVReportsManager> manager = sharedReportsManager())
            manager->addReport(path, name);
    });
}

std::shared_ptr<QVReportsManager> QVReportsManager::sharedReportsManager()
{
    return SharedReports::get();
}

void QVReportsManager::releaseSharedReportsManager()
{
    QVReport::setTemplateRegistrar(nullptr);
    SharedReports::release();
}
