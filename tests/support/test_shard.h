#pragma once

// A long test program split into shards that run as tests of their own, side
// by side: with VEVORO_TEST_SHARD=k/n in its environment (0 <= k < n) the
// program runs every n-th of its test functions, starting with the k-th, in
// their declared order. Without it, or with functions named on the command
// line, it runs as QtTest would. tests/CMakeLists.txt names the sharded
// programs and sets the variable.

#include <QApplication>
#include <QMetaMethod>
#include <QStringList>
#include <QTest>

namespace shard {

inline bool isTestFunction(const QMetaMethod& method)
{
    static const QByteArrayList fixtures{"initTestCase", "cleanupTestCase", "init", "cleanup"};
    const QByteArray name = method.name();
    return method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Private
        && method.parameterCount() == 0 && !name.endsWith("_data") && !fixtures.contains(name);
}

inline int exec(QObject* test, int argc, char** argv)
{
    const QByteArray spec = qgetenv("VEVORO_TEST_SHARD");
    const QList<QByteArray> parts = spec.split('/');
    bool kOk = false, nOk = false;
    const int k = parts.size() == 2 ? parts[0].toInt(&kOk) : -1;
    const int n = parts.size() == 2 ? parts[1].toInt(&nOk) : 0;
    if (argc > 1 || !kOk || !nOk || n < 1 || k < 0 || k >= n)
        return QTest::qExec(test, argc, argv);

    QStringList arguments{QString::fromLocal8Bit(argv[0])};
    const QMetaObject* meta = test->metaObject();
    int index = 0;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (isTestFunction(method) && index++ % n == k)
            arguments << QString::fromLatin1(method.name());
    }
    if (arguments.size() == 1)
        return 0;
    return QTest::qExec(test, arguments);
}

} // namespace shard

// QTEST_MAIN for a widget test program that can run in shards.
#define VEVORO_TEST_MAIN_SHARDED(TestObject)                                                                           \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return shard::exec(&test, argc, argv);                                                                         \
    }
