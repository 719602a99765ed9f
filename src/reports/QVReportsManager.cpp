#include "reports/QVReportsManager.h"

#include "foundation/ZQItemChooser.h"
#include "platform/BoundedRead.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/Paths.h"
#include "platform/SharedInstance.h"
#include "platform/Strings.h"
#include "reports/QVLightCountReport.h"
#include "reports/QVLightListReport.h"
#include "reports/QVSymbolCountReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using SharedReports = SharedInstance<QVReportsManager>;

void QVReportsManager::initSharedReportsManager()
{
    auto manager = std::make_shared<QVReportsManager>();
    if (!manager->addReportsFromLibraryDirectories())
        manager->addDefaultReports();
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

void QVReportsManager::setupPopupWithSharedReports(ZQItemChooser &chooser)
{
    std::shared_ptr<QVReportsManager> manager = sharedReportsManager();
    if (manager) {
        manager->resetReports();
        if (!manager->addReportsFromLibraryDirectories())
            manager->addDefaultReports();
    } else {
        initSharedReportsManager();
        manager = sharedReportsManager();
    }
    manager->setupPopupButton(chooser);
}

QVReportRef QVReportsManager::sharedReportForName(const QString &name)
{
    const std::shared_ptr<QVReportsManager> manager = sharedReportsManager();
    return manager ? manager->reportForName(name) : nullptr;
}

// ---- Template files ----

std::optional<QByteArray> QVReportsManager::readReportFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaximumReportFileBytes)
        return std::nullopt;
    const QByteArray data = readAtMost(file, MaximumReportFileBytes + 1);
    if (file.error() != QFileDevice::NoError || data.size() > MaximumReportFileBytes)
        return std::nullopt;
    return data;
}

QVReportRef QVReportsManager::reportFromData(const QByteArray &data, bool archived)
{
    QVReportRef report;
    if (archived) {
        report = KeyedUnarchiver::unarchivedObjectOfClass<QVReport>(data, QVReport::archiveClasses());
    } else if (const ZQXMLObjectPtr root = ZQXMLObject::rootWithData(data)) {
        report = QVReport::reportWithXMLRoot(*root);
    }
    // An archive of a kind not built here reads as a report that only carries it: no template.
    if (report && !QVReport::isReportClassRegistered(report->reportClassName()))
        return nullptr;
    return report;
}

QVReportRef QVReportsManager::reportFromFile(const QString &path)
{
    const QString extension = QFileInfo(path).suffix();
    if (extension != QVReport::ArchivedReportType && extension != QVReport::XMLReportType)
        return nullptr;
    const std::optional<QByteArray> data = readReportFile(path);
    return data ? reportFromData(*data, extension == QVReport::ArchivedReportType) : nullptr;
}

// ---- The library ----

QVReportRef QVReportsManager::reportForName(const QString &name) const
{
    const auto found = m_reports.constFind(name);
    if (found == m_reports.cend())
        return nullptr;
    if (found->report)
        // One report shows in one table of one document: a built-in is handed out as a copy.
        return found->report->copy();
    return reportFromFile(found->path);
}

bool QVReportsManager::addReportsFromLibraryDirectory(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &entry : dir.entryList(QDir::Files, QDir::Unsorted)) {
        const QFileInfo info(entry);
        const QString extension = info.suffix();
        if (extension == QVReport::ArchivedReportType || extension == QVReport::XMLReportType)
            addReport(dir.filePath(entry), info.completeBaseName());
    }
    return !m_reports.isEmpty();
}

bool QVReportsManager::addReportsFromLibraryDirectories()
{
    for (const QString &folder : Paths::searchFolders(ReportsFolder))
        addReportsFromLibraryDirectory(folder);
    return !m_reports.isEmpty();
}

void QVReportsManager::setupPopupButton(ZQItemChooser &chooser) const
{
    chooser.removeAllItems();
    for (auto it = m_reports.cbegin(); it != m_reports.cend(); ++it)
        chooser.addItemWithTitle(it.key());
    chooser.addItemWithTitle(Strings::localized(ImportItem));
    chooser.addItemWithTitle(Strings::localized(NewItem));
    chooser.selectItemAtIndex(0);
}

// ---- Built-in templates ----

void QVReportsManager::addDefaultReports()
{
    for (const QVReportRef &report : {createChannelList(), createEquipmentList(), createColorList()})
        addReport(report, report->title());
}

namespace
{
std::shared_ptr<QVLightListReport> dividedList(const QString &title, const QStringList &keys,
                                               const QList<QVReportColumnRef> &columns)
{
    auto report = std::make_shared<QVLightListReport>();
    report->setTitle(title);
    report->setKeyOne(keys.at(0));
    report->setKeyTwo(keys.at(1));
    report->setKeyThree(keys.at(2));
    report->setColumns(columns);
    report->setShowDivisions(true);
    report->setHeadingEveryDivision(true);
    return report;
}

QVReportColumnRef column(const char *key)
{
    return QVReportColumn::columnWithKey(QString::fromLatin1(key));
}

constexpr int RightAligned = 1;
} // namespace

QVReportRef QVReportsManager::createChannelList()
{
    auto report = dividedList(QStringLiteral("Channel List"), {"chan", "hang", "num"},
                              {column("space"), QVReportColumn::columnWithKeyAlignment(QStringLiteral("hang"), RightAligned),
                               QVReportColumn::columnWithKey(QStringLiteral("num"), 20), column("name"), column("color"),
                               column("cir")});
    report->setLabelDivisions(true);
    return report;
}

QVReportRef QVReportsManager::createEquipmentList()
{
    auto report = QVSymbolCountReport::defaultReport();
    report->setTitle(QStringLiteral("Equipment Count"));
    return report;
}

QVReportRef QVReportsManager::createColorList()
{
    auto report = QVLightCountReport::defaultReport();
    report->setTitle(QStringLiteral("Color Count"));
    report->setKey(QStringLiteral("color+frame"));
    return report;
}

QVReportRef QVReportsManager::createInstrumentSchedule()
{
    return dividedList(QStringLiteral("Instrument Schedule 2"), {"hang", "num", "chan"},
                       {QVReportColumn::columnWithKeyAlignment(QStringLiteral("num"), RightAligned), column("name"),
                        column("chan"), column("color")});
}

QVReportRef QVReportsManager::createCircuitList()
{
    auto report = dividedList(QStringLiteral("Circuit List 2"), {"cir", "hang", "num"},
                              {column("space"), column("chan"), column("hang"), column("num"), column("name")});
    report->setLabelDivisions(true);
    report->setShowDivisionFooter(true);
    return report;
}
