// The release of stopped orders and the transport-planning export as suite
// commands.
#pragma once

// "op:release_stopped_ords".
void release_stopped_ords_program(const char* argument);

// "op:dps_export".
void dps_export_program(const char* argument);
