// Installed equipment built from an order's despatched lines: the systems
// and components of the installed base, under a contract or not.
#pragma once

#include "src/cyclor/rows/order_header.h"

struct ascii_import_ctx;
struct equipment_build;
struct equipment_work;

// Builds the installed systems and components of the order's despatched
// lines that are marked for the installed base, and writes the lines back
// with the systems they went into. On screen a progress window is shown and,
// with the final-message flag set (-1), the result waits for the confirm
// key; the ASCII file run passes its import context, which sends every
// message to its run log and gives up on rows another user holds.
void build_installed_systems(const ophead_rec& header, int final_message, ascii_import_ctx* ctx);

// The systems of one group from its main work record: new systems, an
// installed system of the temporary number, or the range the line names.
void build_systems_for_group(equipment_build& build, equipment_work& main);
// Creates (create set) or locks one system, records it on the main record
// and builds the main component into it; non-zero when the main component
// was built. The error flag is set when the system is missing.
int create_installed_system(equipment_build& build, const char* coverage_contract, equipment_work& main,
                            const char* system, int& error, bool create);
// Builds the group's other lines into the system: every unit with
// "RBSYSBUILD" "YES", else one unit of each line that has one left.
void build_group_components(equipment_build& build, const equipment_work& main, const char* system);
// Locks the contract header and the coverage group of the contract's
// coverage row; 1 with the coverage contract (16 bytes), 0 refused with
// nothing left locked.
int lock_contract_coverage(equipment_build& build, const char* contract, const char* group,
                           char* coverage_contract);
