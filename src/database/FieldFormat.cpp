#include "database/FieldFormat.h"

#include "platform/ArchiveRegistry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace FieldFormat
{

// Fonts archive inline by family name and point size; a family the machine lacks decodes as the
// label font at that size.
void registerFontArchiving()
{
    if (ArchiveRegistry::valueTypeFor(QMetaType::fromType<QFont>()))
        return;
    ArchiveRegistry::registerValueType(
        QMetaType::fromType<QFont>(), QStringLiteral("Font"),
        [](const QVariant &value, KeyedArchiver &coder) {
            const QFont font = value.value<QFont>();
            coder.encodeObject(QVariant(font.family()), QStringLiteral("name"));
            coder.encodeDouble(font.pointSizeF(), QStringLiteral("size"));
        },
        [](KeyedUnarchiver &coder) -> QVariant {
            const QString name = coder.decodeStringForKey(QStringLiteral("name"));
            const double size = coder.decodeDoubleForKey(QStringLiteral("size"));
            if (coder.failed())
                return {};
            return FieldFormat::fontWithName(name, size).value_or(FieldFormat::labelFontOfSize(size));
        });
}

double clampedFontSize(double pointSize)
{
    if (!(pointSize > 0))
        return pointSize;
    return std::clamp(pointSize, kMinimumFontSize, kMaximumFontSize);
}

QFont labelFontOfSize(double pointSize)
{
    // Resolve the generic system face to the family fontconfig actually uses, so that the name
    // written to files names a real font.
    static const QString family = QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
    QFont font(family);
    if (pointSize > 0 && std::isfinite(pointSize))
        font.setPointSizeF(clampedFontSize(pointSize));
    return font;
}

namespace
{

// Asked for every label a plot reads: on the application's thread the families are listed once
// and again only after the font database says it changed; other threads ask each time.
bool isInstalledFamily(const QString &name)
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app || app->thread() != QThread::currentThread())
        return QFontDatabase::families().contains(name);
    static QSet<QString> families;
    static QPointer<QGuiApplication> watched;
    static bool stale = true;
    if (watched != app) {
        watched = app;
        stale = true;
        QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [] { stale = true; });
    }
    if (stale) {
        const QStringList listed = QFontDatabase::families();
        families = QSet<QString>(listed.cbegin(), listed.cend());
        stale = false;
    }
    return families.contains(name);
}

} // namespace

std::optional<QFont> fontWithName(const QString &name, double pointSize)
{
    if (name.isEmpty() || !isInstalledFamily(name))
        return std::nullopt;
    QFont font(name);
    if (pointSize > 0 && std::isfinite(pointSize))
        font.setPointSizeF(clampedFontSize(pointSize));
    return font;
}

QString plainDecimal(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    QString text = QString::number(value, 'g', 16);
    if (text.contains(QLatin1Char('e'))) {
        const int exponent = int(std::floor(std::log10(std::fabs(value))));
        text = QString::number(value, 'f', std::max(0, 15 - exponent));
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
    }
    return text;
}

} // namespace FieldFormat
