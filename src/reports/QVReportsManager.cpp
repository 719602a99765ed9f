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

QVReportRef QVReportsManager::sharedReportForName(const QString &name, QString *reason)
{
    const std::shared_ptr<QVReportsManager> manager = sharedReportsManager();
    return manager ? manager->reportForName(name, reason) : nullptr;
}

QVReportRef QVReportsManager::sharedReportForPopupButton(const ZQItemChooser &chooser, QString *reason)
{
    const std::shared_ptr<QVReportsManager> manager = sharedReportsManager();
    return manager ? manager->reportForPopupButton(chooser, reason) : nullptr;
}

// ---- Template files ----

namespace
{
void setReason(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
}

QString unknownKind(const QString &kind)
{
    return QStringLiteral("The file holds a kind of report this program does not know (\"%1\").").arg(kind);
}
} // namespace

std::optional<QByteArray> QVReportsManager::readReportFile(const QString &path, QString *reason)
{
    QString why;
    const std::unique_ptr<QFile> opened = openRegularFile(path, &why);
    if (!opened) {
        setReason(reason, Strings::withReason(QStringLiteral("The file could not be read"), why));
        return std::nullopt;
    }
    QFile &file = *opened;
    const auto tooLarge = [reason] {
        setReason(reason, QStringLiteral("The file is larger than a report file can be (%1 MB).")
                              .arg(MaximumReportFileBytes / (1024 * 1024)));
        return std::nullopt;
    };
    if (file.size() > MaximumReportFileBytes)
        return tooLarge();
    const QByteArray data = readAtMost(file, MaximumReportFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        setReason(reason, QStringLiteral("The file could not be read: %1.").arg(file.errorString()));
        return std::nullopt;
    }
    if (data.size() > MaximumReportFileBytes)
        return tooLarge();
    return data;
}

QVReportRef QVReportsManager::reportFromData(const QByteArray &data, bool archived, QString *reason,
                                             ZQXMLObjectPtr *parsed)
{
    QVReportRef report;
    QString error;
    if (archived) {
        report = KeyedUnarchiver::unarchivedObjectOfClass<QVReport>(data, QVReport::archiveClasses(), &error);
        if (!report)
            setReason(reason, Strings::withReason(QStringLiteral("The file is not a report archive"), error));
    } else if (const ZQXMLObjectPtr root = ZQXMLObject::rootWithData(data, &error)) {
        if (parsed)
            *parsed = root;
        report = QVReport::reportWithXMLRoot(*root);
        if (!report && !root->childWithIdent(QVReport::ClassTag))
            setReason(reason, QStringLiteral("The file names no kind of report."));
        else if (!report)
            setReason(reason,
                      unknownKind(root->childWithIdent(QVReport::ClassTag)->data().value_or(QString())));
    } else {
        setReason(reason, error.isEmpty() ? QStringLiteral("The file is not XML.")
                                          : QStringLiteral("The file is not XML: %1.").arg(error));
    }
    // An archive of a kind this program lacks reads as a report that only carries it: no template.
    if (report && !QVReport::isReportClassRegistered(report->reportClassName())) {
        setReason(reason, unknownKind(report->classForCoder()));
        return nullptr;
    }
    return report;
}

QVReportRef QVReportsManager::reportFromFile(const QString &path, QString *reason)
{
    const QString extension = QFileInfo(path).suffix();
    if (extension != QVReport::ArchivedReportType && extension != QVReport::XMLReportType) {
        setReason(reason, QStringLiteral("A report file's name ends in \".%1\" or \".%2\".")
                              .arg(QVReport::ArchivedReportType, QVReport::XMLReportType));
        return nullptr;
    }
    const std::optional<QByteArray> data = readReportFile(path, reason);
    return data ? reportFromData(*data, extension == QVReport::ArchivedReportType, reason) : nullptr;
}

// ---- The library ----

QVReportRef QVReportsManager::reportForName(const QString &name, QString *reason) const
{
    const auto found = m_reports.constFind(name);
    if (found == m_reports.cend()) {
        setReason(reason, QStringLiteral("The library holds no report of that name."));
        return nullptr;
    }
    if (found->report)
        // One report shows in one table of one document: a built-in is handed out as a copy.
        return found->report->copy();
    return reportFromFile(found->path, reason);
}

QVReportRef QVReportsManager::reportForPopupButton(const ZQItemChooser &chooser, QString *reason) const
{
    // A selection past the items gives the null title, which names no template.
    return reportForName(chooser.itemTitles().value(chooser.indexOfSelectedItem()), reason);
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
                              {column("space"),
                               QVReportColumn::columnWithKeyAlignment(QStringLiteral("hang"), RightAligned),
                               QVReportColumn::columnWithKey(QStringLiteral("num"), 20), column("name"),
                               column("color"), column("cir")});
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
                       {QVReportColumn::columnWithKeyAlignment(QStringLiteral("num"), RightAligned),
                        column("name"), column("chan"), column("color")});
}

QVReportRef QVReportsManager::createCircuitList()
{
    auto report =
        dividedList(QStringLiteral("Circuit List 2"), {"cir", "hang", "num"},
                    {column("space"), column("chan"), column("hang"), column("num"), column("name")});
    report->setLabelDivisions(true);
    report->setShowDivisionFooter(true);
    return report;
}
