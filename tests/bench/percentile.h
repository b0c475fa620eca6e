#pragma once

// The one way every benchmark reduces its rounds to a figure: the value at a
// percentile of the rounds, the median being the 50th. Steadier than a mean
// on a machine that others are using as well.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace bench {

// The element at `percent` (0-100) of the values ordered by `key`: the one at
// position n * percent / 100 of the ordered n, the last for 100. An empty
// set gives a value-initialised element.
template <typename T, typename Key>
T percentileBy(std::vector<T> values, double percent, Key key)
{
    if (values.empty())
        return T{};
    const std::size_t at = std::min(values.size() - 1, std::size_t(double(values.size()) * percent / 100.0));
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(at), values.end(),
                     [&key](const T& a, const T& b) { return key(a) < key(b); });
    return values[at];
}

template <typename T>
T percentile(std::vector<T> values, double percent)
{
    return percentileBy(std::move(values), percent, [](const T& value) { return value; });
}

template <typename T>
T median(std::vector<T> values)
{
    return percentile(std::move(values), 50);
}

} // namespace bench
