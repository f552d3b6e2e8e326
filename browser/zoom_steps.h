// The page zoom levels Ctrl+plus and Ctrl+minus step through, as browsers have them.
#pragma once

namespace browser {

inline constexpr double kNormalZoom = 1.0;

// The next level up from `level`, or the highest; the next down, or the lowest.
double ZoomedIn(double level);
double ZoomedOut(double level);

}  // namespace browser
