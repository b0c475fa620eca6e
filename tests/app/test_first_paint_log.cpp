// The first-paint line start-up timings are read from: one line, when the
// widget is painted for the first time and not again, with the time since
// the process started.

#include "app/firstpaintlog.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>
#include <QTest>

namespace {

QStringList s_appLines;
QtMessageHandler s_previousHandler = nullptr;

void collectAppLines(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && QLatin1String(context.category) == QLatin1String("vevoro.app"))
        s_appLines.append(message);
    else
        s_previousHandler(type, context, message);
}

// Started as the test program's static objects are made.
const QElapsedTimer s_sinceProgramStart = [] {
    QElapsedTimer timer;
    timer.start();
    return timer;
}();

} // namespace

class FirstPaintLogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { s_previousHandler = qInstallMessageHandler(collectAppLines); }
    void cleanupTestCase() { qInstallMessageHandler(s_previousHandler); }

    void theFirstPaintIsLoggedOnce();
    void theTimeCountsFromTheProcessStart();
};

void FirstPaintLogTest::theFirstPaintIsLoggedOnce()
{
    QWidget page;
    page.resize(200, 100);
    logFirstPaint(&page, "home page");
    QVERIFY(s_appLines.isEmpty());      // nothing before it is shown

    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTRY_COMPARE_WITH_TIMEOUT(s_appLines.size(), 1, 30000);
    QVERIFY2(QRegularExpression(QStringLiteral("^home page painted after \\d+ ms$")).match(s_appLines.first()).hasMatch(),
             qPrintable(s_appLines.first()));

    page.repaint();
    page.hide();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.repaint();
    QCOMPARE(s_appLines.size(), 1);
}

void FirstPaintLogTest::theTimeCountsFromTheProcessStart()
{
    // The system counts in ticks of 10 ms; the process began before this
    // program's static objects were made.
    const qint64 sinceStatics = s_sinceProgramStart.elapsed();
    const qint64 sinceProcess = msSinceProcessStart();
    QVERIFY2(sinceProcess + 20 >= sinceStatics, qPrintable(QStringLiteral("%1 < %2").arg(sinceProcess).arg(sinceStatics)));
    QVERIFY(sinceProcess < sinceStatics + 60000);
    QVERIFY(msSinceProcessStart() >= sinceProcess);
}

QTEST_MAIN(FirstPaintLogTest)
#include "test_first_paint_log.moc"
