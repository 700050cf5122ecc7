// Look-ups of the installed base: systems, components by serial number, and
// covered systems with the contracts that cover them.
#pragma once

// rbinsys.m from the system; 1 with the chosen system copied back (11
// bytes) on F9, or F8 with the quick flag.
int installed_system_browse(char* system, int quick);
// rbincom.m by serial number from the serial given; with the with-new flag
// the customer is stored and F4 creates a system from inside the window
// (attach_new_system). 1 on F9 with the row's system (11 bytes) and, when a
// serial buffer was given, its serial (21 bytes) copied out.
int installed_component_browse(char* system, char* serial, const char* customer, int with_new);
// rbcoveq.m by system from the low to the high system, each contract once
// per system and none before the contract given; 1 with the chosen row's
// contract copied back (16 bytes) on F9, or F8 with the quick flag.
int equipment_system_browse(char* contract, const char* low_system, const char* high_system, int quick);
