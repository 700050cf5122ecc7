// The suite commands of the audit subsystem: generic table maintenance.
#pragma once

// "rw:generic_maintenance TABLE[,MODE[,NUMBER[,APPLICATION]]]": the table
// maintained (mode "2" enquiry only), new keys numbered from the series of
// the number code when one is given.
void generic_maintenance_program(const char* argument);
