// The installed components built from the units of a despatched line: the
// component number, the serial number's register, the component row with
// its history, and the fixed-asset identity of a template used.
#pragma once

#include "src/despatch/equipment/equipment_work.h"

// Asks for a component number on form "get_component" until F9 gives one
// that is neither blank nor already in the system.
void ask_component_number(const char* system, char* component);

// Locks the model and serial register row (writing it when missing) and
// makes sure the serial is not installed already: -1 free (the register row
// stays locked), 0 refused.
int check_model_serial(equipment_build& build, const char* model, const char* serial);

// Records the system on the work record (system_number when still blank,
// to_system_number always) and rewrites it as the component list's current
// record.
void note_system_built(equipment_build& build, equipment_work& work, const char* system);

// Builds one unit of the work record (the component list's current record)
// into the system: -1 built, 0 not.
int build_component(equipment_build& build, equipment_work& work, const char* system);
// Builds every unit of the work record, a refused unit passed over; true
// when every unit was built.
bool build_components_all_units(equipment_build& build, equipment_work& work, const char* system);
