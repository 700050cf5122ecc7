// A works order created from one planned manufacturing requirement: the
// header completed from the template, the assembly's bill of materials and
// stock row, numbered from the works-order number series, its bill exploded
// (through phantom sub-assemblies) into component lines, component stock
// allocated and the assembly's on-order raised. Everything is written inside
// the caller's transaction, which decides by its commit or abort: nothing
// here commits.
#pragma once

#include "src/release/works_order_header.h"

namespace wo_create {
constexpr int ok = 0;
constexpr int duplicate_order = -3;
constexpr int phantom_assembly = -90;
constexpr int blank_assembly = -100;
constexpr int stock_missing = -101;
constexpr int zero_requirement = -102;
constexpr int number_series = -103;
constexpr int bad_order_date = -104;
constexpr int bad_due_date = -105;
constexpr int bad_status = -106;
constexpr int bad_stock_flag = -107;
constexpr int stock_locked = -108;
constexpr int assembly_stock = -109;
constexpr int no_valid_line = -110;
constexpr int bad_levels = -111;
constexpr int cannot_open_header = -113;
constexpr int cannot_open_lines = -114;
constexpr int cannot_open_material = -115;
constexpr int cannot_open_assembly = -116;
constexpr int cannot_open_bill = -117;
constexpr int cannot_open_stock = -118;
constexpr int cannot_open_bill_refs = -119;
constexpr int cannot_open_line_refs = -120;
}  // namespace wo_create

// The arguments in the order the raising run passes them: the template
// header (blank fields take their defaults), the 128-byte header extension,
// the line counter (set to 0, counted up per line written), the route flag,
// an unused value, the program name of the report, the number out (10
// characters and a terminator), the wait mode (0: an unattended run that
// gives up on a locked stock row with stock_locked; 99: wait), the BOM and
// route supersession modes, the BOM kind (in and out), the given superseding
// and alternative BOM keys, the route kind and the given route keys.
// 0 or a wo_create code; a failure after the header was written leaves it
// and any lines for the caller's abort to undo. It asks the operator
// nothing: without a kind, supersession mode 2 or more takes the bill and
// route in force, mode 1 the assembly's own.
int mr_works_order_create(const bmwoh_rec* templ, const bmwoh_xstruct* extension, int* line_counter,
                          int route_flag, int unused, const char* program, char* order_number, int wait_mode,
                          int bom_supersession, int route_supersession, char* bom_kind,
                          const char* superseding_bom, const char* alternative_bom, char route_kind,
                          const char* route_key, const char* alternative_route);

// For an attended caller, before its transaction begins: the bill and, with
// the route flag, the route the order of the template header is to be made
// to, asking the operator where supersession mode 1 finds a superseding
// bill or route in force on the supersession day. The kinds ("S" or "N",
// none without alternative bills installed) and keys (23 bytes each) are
// then passed to mr_works_order_create: the superseding bill's key as its
// superseding BOM key, the route's as both its route keys.
void mr_works_order_choose(const bmwoh_rec* templ, int route_flag, int bom_supersession, int route_supersession,
                           char* bom_kind, char* superseding_bom, char* route_kind, char* chosen_route);
