// The .Sound driver's work, reached through the File Manager's Write and KillIO on refNum -4.
#pragma once

#include <cstdint>

void snd_driver_write(uint32_t pb);  // plays the synthesizer record of the parameter block
void snd_stop();                     // stops what the driver plays
