// The usage history of despatched contract lines: the installed component
// that carries a line's serial and model numbers under its contract, and the
// usage-history row written for the line.
#pragma once

struct despatch_run;

// The next free key of the prefix (contract, customer, coverage group,
// system, component, usage type): the last row's sequence + 1, or 1; into
// key (70 bytes).
void usage_history_key(char* key, const char* contract, const char* customer, const char* group, const char* system,
                       const char* component, const char* usage_type);

// The installed component (rbincom.m) of the model and serial number whose
// system, or the component itself, is covered by the contract for the
// customer and coverage group (rbcoveq.m); 1 with its system and component
// (11 bytes each), else 0.
int component_system_find(const char* serial, const char* model, char* system, char* component, const char* contract,
                          const char* customer, const char* group);

// One usage-history row for the run's despatched contract line: its usage
// type must exist and not be metered; usage kinds "B" and "C", and "O" with a
// model or serial number, need the installed component. With the pop-up flag
// the refusals are told once the order's document has ended. A write refused
// for a key another run took is tried again with the next key; any other
// failure fails the order's document ("usage_write_error").
void usage_history_write(despatch_run& run, int popups);
