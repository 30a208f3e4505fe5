#pragma once

#include "engine/text/date_time.h"

// The sun's place in the sky by low-precision solar formulas, in single precision: good to a fraction of a degree
// for presenting a site over a day.
namespace veltora::SunTimeCalculator {

/// All in degrees. The azimuth counts from north through east.
struct SunPos {
  float altitude = 0;
  float azimuth = 0;
  float rightAscension = 0;
  float hourAngle = 0;
  float declination = 0;
};

SunPos CalculateSunPosition(DateTime dateTimeUtc, float latitude, float longitude);
/// Brings an angle into 0..2π.
float CorrectAngle(float angleInRadians);

}  // namespace veltora::SunTimeCalculator
