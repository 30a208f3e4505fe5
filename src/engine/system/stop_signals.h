#pragma once

namespace veltora {

/// From now on an interrupt or a termination signal asks the program to stop, which `StopSignalled` tells.
void CatchStopSignals();
/// Whether such a signal has come since `CatchStopSignals`.
bool StopSignalled();

/// While it lives, such a signal ends the program at once, as the signal does by default, and asks the programs that
/// it started to end too: for a wait for the person that holds the main thread, such as a box of the system's, which
/// a library may show through a program of its own. Once one has come, there is nothing to wait for.
class EndOnStopSignal {
 public:
  EndOnStopSignal();
  ~EndOnStopSignal();
  EndOnStopSignal(const EndOnStopSignal&) = delete;
  EndOnStopSignal& operator=(const EndOnStopSignal&) = delete;

 private:
  bool watches_ = false;  ///< Not when an outer one does, or the system gave no means to.
};

}  // namespace veltora
