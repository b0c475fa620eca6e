#pragma once

// A run of repeated failures of one thing (a port that refuses writes, a
// line that delivers junk, a stream that gives nothing), so that a log says
// it once: the first failure of a run is reported in full, the rest are only
// counted, and the first success after a run reports how many there were.
//
//   if (run.failed())            // true only for the first failure of a run
//       qCWarning(...) << "write failed on" << port << why;
//   if (const qint64 n = run.succeeded())
//       qCInfo(...) << port << "works again after" << n << "failed writes";
//
// Not thread-safe: each run belongs to the thread that reports to it.

#include <QtGlobal>

class FailureRun {
public:
    // Counts a failure of `amount` (writes, bytes, reads); true when it
    // starts a new run.
    bool failed(qint64 amount = 1)
    {
        const bool first = m_failures == 0;
        m_failures += amount > 0 ? amount : 1;
        ++m_events;
        return first;
    }

    // Ends a run: the amount it counted (0 when there was none).
    qint64 succeeded()
    {
        const qint64 counted = m_failures;
        m_failures = 0;
        m_events = 0;
        return counted;
    }

    bool inRun() const { return m_failures > 0; }
    // The amount and the number of failures of the run so far.
    qint64 amount() const { return m_failures; }
    qint64 events() const { return m_events; }

private:
    qint64 m_failures = 0;
    qint64 m_events = 0;
};
