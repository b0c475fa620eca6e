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
            s_types.clear();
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
    // The lines of one level.
    static QStringList lines(QtMsgType type)
    {
        QMutexLocker locker(&s_mutex);
        QStringList found;
        for (int i = 0; i < s_lines.size(); ++i) {
            if (s_types.at(i) == type)
                found.append(s_lines.at(i));
        }
        return found;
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
        s_types.clear();
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        QMutexLocker locker(&s_mutex);
        s_lines.append(message);
        s_types.append(type);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
    static inline QList<QtMsgType> s_types;   // one per line
};
