#pragma once

// Fuzz harnesses, which feed the console garbage by the million, and child
// processes that save in a loop switch the console's own log lines off: every
// library logs through a "vevoro.<library>" category, and each refused frame
// or saved file is logged, which would cost most of the time and bury what
// matters. Qt's own messages stay on.

#include <QLoggingCategory>

inline void quietConsoleLogs()
{
    QLoggingCategory::setFilterRules(QStringLiteral("vevoro.*=false"));
}

// For the length of a scope, the console's debug and info lines are off
// (its warnings stay on); whatever filter or rules were in force before come
// back at its end. Not nested.
class QuietConsoleDebugLogs {
public:
    QuietConsoleDebugLogs() { previous() = QLoggingCategory::installFilter(&quiet); }
    ~QuietConsoleDebugLogs() { QLoggingCategory::installFilter(previous()); }
    QuietConsoleDebugLogs(const QuietConsoleDebugLogs&) = delete;
    QuietConsoleDebugLogs& operator=(const QuietConsoleDebugLogs&) = delete;

private:
    static QLoggingCategory::CategoryFilter& previous()
    {
        static QLoggingCategory::CategoryFilter filter = nullptr;
        return filter;
    }
    static void quiet(QLoggingCategory* category)
    {
        if (previous())
            previous()(category);
        if (qstrncmp(category->categoryName(), "vevoro.", 7) == 0) {
            category->setEnabled(QtDebugMsg, false);
            category->setEnabled(QtInfoMsg, false);
        }
    }
};
