// The release of stopped orders as a suite command.
#pragma once

// "op:release_stopped_ords".
void release_stopped_ords_program(const char* argument);
