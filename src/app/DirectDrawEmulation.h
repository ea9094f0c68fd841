#pragma once

namespace hsc {

// Sets the DirectDraw "EmulationOnly" value to 1 when it is missing or 0.
// True when it did, so the program sets it back at exit.
bool SwitchDirectDrawEmulationOn();
// Writes 0 back when the value exists.
void SwitchDirectDrawEmulationOff();

}  // namespace hsc
