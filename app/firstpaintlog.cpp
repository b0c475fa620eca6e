#include "app/firstpaintlog.h"

#include "app/app_log.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QWidget>

#include <ctime>
#include <unistd.h>

namespace {

// The fallback clock, started when the program's static objects are made.
const QElapsedTimer& libraryClock()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock;
}
[[maybe_unused]] const QElapsedTimer& startLibraryClock = libraryClock();

// The process's start in milliseconds of boot time, from field 22 of
// "/proc/self/stat" (clock ticks since boot); -1 when unknown.
qint64 processStartBootMs()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.read(4096);
    // The command name in parentheses may hold spaces; the fields after it
    // start with field 3.
    const int nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return -1;
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    constexpr int kStartTimeField = 22 - 3;
    bool ok = false;
    const qint64 ticks = fields.value(kStartTimeField).toLongLong(&ok);
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (!ok || ticksPerSecond <= 0)
        return -1;
    return ticks * 1000 / ticksPerSecond;
}

class FirstPaintWatcher : public QObject {
public:
    FirstPaintWatcher(QWidget* widget, const char* what) : QObject(widget), m_what(what)
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_reported) {
            m_reported = true;
            qCDebug(lcApp).noquote().nospace() << m_what << " painted after " << msSinceProcessStart() << " ms";
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    const char* m_what;
    bool m_reported = false;
};

} // namespace

void logFirstPaint(QWidget* widget, const char* what)
{
    new FirstPaintWatcher(widget, what);
}

qint64 msSinceProcessStart()
{
    const qint64 started = processStartBootMs();
    timespec now{};
    if (started >= 0 && ::clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
        const qint64 nowMs = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
        if (nowMs >= started)
            return nowMs - started;
    }
    return libraryClock().elapsed();
}
