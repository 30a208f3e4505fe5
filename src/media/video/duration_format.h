#pragma once

#include <string>
#include <string_view>

namespace veltora {

/// A length of time written with a custom pattern: "hh", "mm" and "ss" are the two-digit hours (0 to 23), minutes and
/// seconds of the duration, "h", "m" and "s" the same without padding, and a backslash makes the next character
/// literal. Other letters stand as they are. "mm\:ss" writes 83.4 s as "01:23" and 3723 s as "02:03".
/// A negative duration is written with a leading "-"; one that is not finite as for 0.
std::string FormatDuration(double seconds, std::string_view pattern);

/// A duration multiplied by `factor`, to the nearest 100 ns, halves to even.
double ScaleTime(double seconds, double factor);

}  // namespace veltora
