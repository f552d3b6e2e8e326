// The page zoom levels, 50 % to 300 %, the steps common browsers take.
#include "browser/zoom_steps.h"

#include <algorithm>
#include <iterator>

namespace browser {

namespace {

constexpr double kLevels[] = {0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
// A level set from outside the table moves to its neighbour, not past it.
constexpr double kSlack = 0.001;

}  // namespace

double ZoomedIn(double level) {
    auto next = std::upper_bound(std::begin(kLevels), std::end(kLevels), level + kSlack);
    return next == std::end(kLevels) ? kLevels[std::size(kLevels) - 1] : *next;
}

double ZoomedOut(double level) {
    auto next = std::lower_bound(std::begin(kLevels), std::end(kLevels), level - kSlack);
    return next == std::begin(kLevels) ? kLevels[0] : *std::prev(next);
}

}  // namespace browser
