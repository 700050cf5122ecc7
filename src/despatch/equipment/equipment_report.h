// What an installed-equipment build tells: its progress window, its
// refusals (a pop-up on screen, the run log in the ASCII file run) and how
// long it waits on a row another user holds.
#pragma once

#include <string>

#include "src/despatch/equipment/equipment_work.h"

// Shows on form "equip_progress" the order, the parts of the system key and
// the counts.
void show_build_progress(equipment_build& build, const std::string& system_key);
// The message with its texts: a pop-up on screen, a level-1 entry of the run
// log in the ASCII file run.
void equipment_report(equipment_build& build, const char* message, const char* text1 = nullptr,
                      const char* text2 = nullptr, const char* text3 = nullptr, const char* text4 = nullptr);
// The lock wait of the build's row locks: the data layer's retry pop-up on
// screen, none in the ASCII file run.
int equipment_lock_wait(const equipment_build& build);
