#pragma once

// The checkout's own source files, for tests that hold every source to a rule.

#include <QDir>
#include <QDirIterator>
#include <QString>
#include <QStringList>

// The files matching `nameFilters` below every top folder of the checkout at
// `root` that builds a part of the system (it holds a CMakeLists.txt) and
// below forms/, whose designer forms those parts compile; the tests are left
// out. Sorted, so what a test reports comes in a fixed order.
inline QStringList checkoutSources(const QString& root, const QStringList& nameFilters)
{
    const QDir top(root);
    QStringList paths;
    for (const QString& folder : top.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (folder == QLatin1String("tests")
            || (folder != QLatin1String("forms") && !top.exists(folder + QLatin1String("/CMakeLists.txt"))))
            continue;
        QDirIterator files(top.filePath(folder), nameFilters, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            paths << files.next();
    }
    paths.sort();
    return paths;
}
