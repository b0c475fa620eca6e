#pragma once

// Collects the log lines of the process, from any thread, while it lives,
// in place of printing them: the categories' rules are set as given and
// every message is kept. One at a time.
//
//   LogCapture log(QStringLiteral("vevoro.devices.ports.debug=true"));
//   ...
//   QCOMPARE(log.count("write failed on LED_DEV_FD"), 1);

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>

class LogCapture {
public:
    explicit LogCapture(const QString& rules = QString())
    {
        if (!rules.isEmpty())
            QLoggingCategory::setFilterRules(rules);
        {
            QMutexLocker locker(&s_mutex);
            s_lines.clear();
        }
        s_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture() { qInstallMessageHandler(s_previous); }

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static QStringList lines()
    {
        QMutexLocker locker(&s_mutex);
        return s_lines;
    }
    // The lines that contain text.
    static QStringList linesWith(const QString& text)
    {
        QStringList found;
        for (const QString& line : lines()) {
            if (line.contains(text))
                found.append(line);
        }
        return found;
    }
    static int count(const QString& text) { return linesWith(text).size(); }
    static void clear()
    {
        QMutexLocker locker(&s_mutex);
        s_lines.clear();
    }

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        QMutexLocker locker(&s_mutex);
        s_lines.append(message);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
};
