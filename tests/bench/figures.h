#pragma once

// The one way a benchmark program states a figure: its value, the reference
// measured in the same run, their ratio and the goal with whether it is met.
// The rows are kept while the program runs (a figure stated again, as Google
// Benchmark runs a benchmark more than once, replaces its earlier row) and
// printed when it ends, one line each:
//
//   @figure <TAB> figure <TAB> value <TAB> reference <TAB> ratio <TAB> goal <TAB> met|MISSED|-
//
// scripts/bench.sh gathers these lines of every program into one table.

#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct Figure {
    std::string name;
    double value = 0;
    std::string unit;               // shared by the value and the reference
    std::string referenceName;      // what the reference is ("bare line p99")
    double reference = 0;
    std::string goal;               // empty: the figure has no goal of its own
    std::optional<bool> met;

    double ratio() const { return reference > 0 ? value / reference : 0; }
};

class FigureTable {
public:
    static FigureTable& instance()
    {
        static FigureTable table;
        return table;
    }

    void report(Figure figure)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (Figure& row : m_rows) {
            if (row.name == figure.name) {
                row = std::move(figure);
                return;
            }
        }
        m_rows.push_back(std::move(figure));
    }

    void print()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_rows.empty())
            return;
        std::printf("\n");
        for (const Figure& row : m_rows) {
            const std::string reference = row.referenceName.empty()
                ? std::string("-")
                : row.referenceName + " " + quantity(row.reference, row.unit);
            std::printf("@figure\t%s\t%s\t%s\t%.3f\t%s\t%s\n", row.name.c_str(), quantity(row.value, row.unit).c_str(),
                        reference.c_str(), row.ratio(), row.goal.empty() ? "-" : row.goal.c_str(),
                        !row.met ? "-" : *row.met ? "met" : "MISSED");
        }
        std::fflush(stdout);
    }

    static std::string quantity(double value, const std::string& unit)
    {
        char text[64];
        std::snprintf(text, sizeof text, std::fabs(value) >= 1e4 ? "%.0f" : "%.4g", value);
        return unit.empty() ? std::string(text) : std::string(text) + " " + unit;
    }

private:
    std::mutex m_mutex;
    std::vector<Figure> m_rows;
};

inline void report(Figure figure)
{
    FigureTable::instance().report(std::move(figure));
}

// A figure whose goal is its ratio to the reference: at most `atMost` times it.
inline void reportRatio(std::string name, double value, std::string unit, std::string referenceName,
                        double reference, double atMost)
{
    Figure figure{std::move(name), value, std::move(unit), std::move(referenceName), reference, {}, {}};
    char goal[48];
    std::snprintf(goal, sizeof goal, "ratio <= %g", atMost);
    figure.goal = goal;
    figure.met = reference > 0 && figure.ratio() <= atMost;
    report(std::move(figure));
}

// A figure whose goal is its own value: at most `atMost` (in its unit); the
// reference is there to read it by.
inline void reportAtMost(std::string name, double value, std::string unit, std::string referenceName,
                         double reference, double atMost)
{
    Figure figure{std::move(name), value, std::move(unit), std::move(referenceName), reference, {}, {}};
    figure.goal = "<= " + FigureTable::quantity(atMost, figure.unit);
    figure.met = value <= atMost;
    report(std::move(figure));
}

// A figure with no goal of its own, shown beside its reference.
inline void reportPlain(std::string name, double value, std::string unit, std::string referenceName = {},
                        double reference = 0)
{
    report(Figure{std::move(name), value, std::move(unit), std::move(referenceName), reference, {}, {}});
}

} // namespace bench
