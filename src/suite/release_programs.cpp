// The release of stopped orders and the transport-planning export as suite
// commands.
#include "src/suite/release_programs.h"

#include "src/release/backorders/stopped_orders/release_stopped_ords.h"
#include "src/release/planning_export/dps_export.h"

void release_stopped_ords_program(const char*) { release_stopped_ords(); }

void dps_export_program(const char*) { dps_export(); }
