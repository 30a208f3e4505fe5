#pragma once

#include <cstdint>

// 32-bit arithmetic that wraps round where the built-in operators would overflow.
namespace veltora {

constexpr int WrappingAdd(int a, int b) { return static_cast<int>(std::int64_t{a} + b); }
constexpr int WrappingSubtract(int a, int b) { return static_cast<int>(std::int64_t{a} - b); }
constexpr int WrappingMultiply(int a, int b) { return static_cast<int>(std::int64_t{a} * b); }

}  // namespace veltora
