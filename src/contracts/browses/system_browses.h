// Look-ups of installed systems: by system number, and by the serial
// number of one of their components.
#pragma once

// rbinsys.m from the system (10 characters); on F9 (or F8 with the quick
// flag) the system copied back: true.
bool system_number_browse(char* system, int quick);

// rbincom.m by model and serial (key 2) from the serial key (model 10 and
// serial 20); on F9 the chosen component's system (10 characters) and its
// serial key (30) copied back: true.
bool installed_serial_browse(char* system, char* serial_key);

// The system field's look-up: asks whether to look the system up by its
// number or by a component's serial number; true when one was chosen (the
// system copied back).
bool system_browse_choose(char* system);
