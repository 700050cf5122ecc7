// Numbers of the components of an installed system: the next one after the
// last, a free one from the top, and the count of live components.
#pragma once

// The number after the system's last component ("00001" for none) into
// number (11 bytes): 1, or 0 when the last number is not five digits
// ("last_comp_invalid", shown when reporting) or the next one needs six
// ("last_comp_too_big").
int next_component_number(const char* system, char* number, int report);
// The highest number from 99999 down that is not a component of the system
// (11 bytes, left-justified); 0 when every number is taken or the table
// cannot be read.
int free_component_number(const char* system, char* number);
// The components of the system whose status is not "T".
int live_component_count(const char* system);
