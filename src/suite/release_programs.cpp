// The release of stopped orders as a suite command.
#include "src/suite/release_programs.h"

#include "src/release/backorders/stopped_orders/release_stopped_ords.h"

void release_stopped_ords_program(const char*) { release_stopped_ords(); }
