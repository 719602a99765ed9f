// Small helpers of the symbol editing tests: symbols from literal points, the points read back,
// and a record of the notifications posted while a test runs.
#pragma once

#include "libraries/QVMutableSymbol.h"
#include "libraries/QVSymbolEditorOwner.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

struct SymbolPoint {
    double x, y;
    int op;
    bool operator==(const SymbolPoint &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const SymbolPoint &p)
{
    return out << "(" << p.x << ", " << p.y << ") op " << p.op;
}

inline QVMutableSymbolPtr symbolWith(std::initializer_list<SymbolPoint> points)
{
    auto symbol = QVMutableSymbol::symbol();
    for (const SymbolPoint &p : points)
        symbol->addPoint(QVSymbolPoint::symbolPointWithX(p.x, p.y, p.op), -1);
    return symbol;
}

// Six points told apart by x: 0 to 5.
inline QVMutableSymbolPtr sixPoints()
{
    return symbolWith({{0, 0, 0}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1}, {5, 0, 1}});
}

inline std::vector<SymbolPoint> pointsOf(const QVSymbol &symbol)
{
    std::vector<SymbolPoint> result;
    for (const QVSymbolPointPtr &point : symbol.points())
        result.push_back({point->xFloatValue(), point->yFloatValue(), point->opIntValue()});
    return result;
}

// The x of every point: the order of sixPoints().
inline std::vector<double> xsOf(const QVSymbol &symbol)
{
    std::vector<double> result;
    for (const QVSymbolPointPtr &point : symbol.points())
        result.push_back(point->xFloatValue());
    return result;
}

// The window that hosts the editor's views: its symbol and undo manager.
class SymbolOwner : public QVSymbolEditorOwner
{
public:
    explicit SymbolOwner(QVMutableSymbolPtr symbol = sixPoints()) : edited(std::move(symbol)) {}
    std::shared_ptr<QVMutableSymbol> symbol() const override { return edited; }
    UndoManager *undoManager() const override { return &undo; }
    QVMutableSymbolPtr edited;
    mutable UndoManager undo;
};

// A file of those bytes in the folder; its path.
inline QString writeFile(const QTemporaryDir &folder, const char *name, const QByteArray &bytes)
{
    QFile file(folder.filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

// Every notification of the given names, in the order posted.
class PostedNotifications
{
public:
    explicit PostedNotifications(std::initializer_list<QString> names)
    {
        for (const QString &name : names)
            tokens.append(NotificationCenter::defaultCenter().addObserverForName(
                name, nullptr, [this](const Notification &notification) { posted.append(notification); }));
    }
    ~PostedNotifications()
    {
        for (const ObserverToken &token : tokens)
            NotificationCenter::defaultCenter().removeObserver(token);
    }
    QList<std::pair<QString, const void *>> namesAndObjects() const
    {
        QList<std::pair<QString, const void *>> result;
        for (const Notification &notification : posted)
            result.append({notification.name, notification.object});
        return result;
    }
    qsizetype count(const QString &name) const
    {
        return std::count_if(posted.begin(), posted.end(),
                             [&name](const Notification &notification) { return notification.name == name; });
    }

    QList<Notification> posted;

private:
    QList<ObserverToken> tokens;
};
