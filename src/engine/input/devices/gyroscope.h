#pragma once

#include <memory>

#include "engine/core/maths.h"

namespace veltora {

/// How the device is turned. This base is the desktop's, which has no such sensor.
class Gyroscope {
 public:
  virtual ~Gyroscope() = default;

  virtual bool IsPresent() const { return false; }
  /// The sensor drains the battery, so it reports only while it is switched on.
  virtual void SetOn(bool on) { on_ = on; }
  bool IsOn() const { return on_; }
  /// The device's rotation in the sensor's own frame. Identity without a sensor.
  virtual Quat Attitude() const { return {}; }

 private:
  bool on_ = false;
};

Gyroscope& DeviceGyroscope();
/// Installs a platform's sensor, or a test's, for the rest of the run.
void UseGyroscope(std::shared_ptr<Gyroscope> gyroscope);

}  // namespace veltora
