// Guards that every preference the program reads has a registered default in
// resources/defaults/: a key read without one answers false, 0 or nothing depending on the
// reader, and a user can never get back to it from the preferences window. The keys are
// found where the code reads them: each read on the user defaults whose key is a literal or a
// named key constant, and each control of the preferences window.
#include <gtest/gtest.h>

#include "app/QVPrefsController.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace
{

QSet<QString> registeredDefaultKeys()
{
    QSet<QString> keys;
    const QDir folder(Paths::resourcesFolder() + QStringLiteral("/defaults"));
    for (const QString &name : folder.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        QString error;
        const std::optional<QVariantMap> values = UserDefaults::valuesFromJSON(file.readAll(), &error);
        EXPECT_TRUE(values.has_value()) << name.toStdString() << ": " << error.toStdString();
        if (values)
            for (auto it = values->keyBegin(); it != values->keyEnd(); ++it)
                keys.insert(*it);
    }
    return keys;
}

QMap<QString, QString> sourceFiles()
{
    QMap<QString, QString> files;
    const QString root = QDir::cleanPath(QStringLiteral(ZEPHLOT_TEST_DATA "/../../src"));
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            files.insert(QDir(root).relativeFilePath(file.fileName()), QString::fromUtf8(file.readAll()));
    }
    return files;
}

// Key constants by name: `FooKey = QStringLiteral("foo")`, `kFoo[] = "foo"` and the like. Only
// names shaped like key constants count, so that a local `key` variable never resolves.
const QRegularExpression &constantDeclaration()
{
    static const QRegularExpression re(
        QStringLiteral(R"re(\b(k[A-Z]\w*|\w*(?:Key|Default|Preference|Defaults))(?:\[\])?\s*(?:=|\{)\s*)re"
                       R"re((?:QStringLiteral\(|QLatin1String\(|QString::fromLatin1\()?\s*"([^"]*)")re"));
    return re;
}

// A read on the user defaults: `UserDefaults::standard().boolForKey(...)`, or through a local
// reference or accessor named `defaults`.
const QRegularExpression &defaultsRead()
{
    static const QRegularExpression re(QStringLiteral(
        R"re((?:\bstandard\(\)|\bdefaults\(\)|\bdefaults)\.(?:bool|integer|string|double|object|array|dictionary)ForKey\(\s*((?:[^(),;]|\([^()]*\))*)\))re"));
    return re;
}

struct KeyRead {
    QString key;
    QString file;
};

QList<KeyRead> keysReadInSource()
{
    const QMap<QString, QString> files = sourceFiles();
    QMap<QString, QSet<QString>> constants;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        auto matches = constantDeclaration().globalMatch(*it);
        while (matches.hasNext()) {
            const QRegularExpressionMatch m = matches.next();
            constants[m.captured(1)].insert(m.captured(2));
        }
    }
    static const QRegularExpression literal(
        QStringLiteral(R"re(^(?:QStringLiteral|QLatin1String|QString::fromLatin1)\(\s*"([^"]*)"\s*\)$)re"));
    static const QRegularExpression named(QStringLiteral(R"re(^(?:QString::fromLatin1\()?([\w:]+)\)?$)re"));
    QList<KeyRead> reads;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        auto matches = defaultsRead().globalMatch(*it);
        while (matches.hasNext()) {
            const QString argument = matches.next().captured(1).trimmed();
            if (const QRegularExpressionMatch m = literal.match(argument); m.hasMatch()) {
                reads.append({m.captured(1), it.key()});
            } else if (const QRegularExpressionMatch n = named.match(argument); n.hasMatch()) {
                const QString name = n.captured(1).section(QStringLiteral("::"), -1);
                for (const QString &key : constants.value(name))
                    reads.append({key, it.key()});
            }
        }
    }
    return reads;
}

} // namespace

TEST(PreferenceDefaultsTest, EveryKeyTheCodeReadsHasARegisteredDefault)
{
    const QSet<QString> registered = registeredDefaultKeys();
    ASSERT_FALSE(registered.isEmpty());

    const QList<KeyRead> reads = keysReadInSource();
    // The scan must see the reads it is meant to guard, or it guards nothing.
    QSet<QString> seen;
    for (const KeyRead &read : reads)
        seen.insert(read.key);
    for (const char *known : {"click_to_draw", "render_gel_transmission_factor", "preview_quality",
                              "QVDefaultFontName", "disable_auto_focus"})
        EXPECT_TRUE(seen.contains(QString::fromLatin1(known))) << "the scan no longer finds " << known;

    for (const KeyRead &read : reads)
        EXPECT_TRUE(registered.contains(read.key))
            << "\"" << read.key.toStdString() << "\" (read in " << read.file.toStdString()
            << ") has no default in resources/defaults/";

    for (const QVPrefsController::Control &control : QVPrefsController::controls()) {
        if (!control.key.isEmpty()) {
            EXPECT_TRUE(registered.contains(control.key))
                << "\"" << control.key.toStdString() << "\" (preferences window, "
                << control.outlet.toStdString() << ") has no default in resources/defaults/";
        }
    }
}
