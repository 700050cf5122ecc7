// The forms on which a user names the BOM or the route of a works order (a
// master, a plain alternative, or nothing: the superseding alternative or
// the product's own), the route decision with or without the form, and the
// look-ups of these forms. Kinds: "M" master, "A" alternative, "S"
// superseding, "N" the product's own, 0 abandoned (F1).
#pragma once

// The BOM form (application "bm", program "bom_alternatives"). alternative_key
// (23 bytes) gives the initial variant and name and receives the chosen key;
// is_master is 1 for "M" and "N"; header (388 bytes) receives the chosen
// header row (for "S" and "N" it begins with the chosen key); with a
// cross-reference buffer (320 bytes) only alternatives tied to the product
// are accepted. With the same-key check a master equal to the product is
// refused.
char bom_alternatives(const char* finished_key, char* alternative_key, int* is_master, void* header, void* xref,
                      const char* superseding_key, int same_key_check);
// The route form (application "wr", program "route_alternatives"): the same
// with a 286-byte cross-reference and, when both fields are left blank, the
// route of route_default_resolve.
char route_alternatives(const char* product_key, char* route_key, int* is_master, void* xref,
                        const char* superseding_route, const char* default_route);
// The route of a works order: mode 8 by the form, mode 9 without it, any
// other mode 0. Supersession 0 never looks for a superseding route, 1 asks,
// 2 takes it; superseding_route (23 bytes) receives the one found.
char route_alternative_choose(const char* product_key, char* route_key, int mode, int day, int supersession,
                              char* superseding_route, const char* default_route);

// Look-ups: 1 when a row was chosen (the row is then in the buffer). The
// cross-reference look-ups list the rows of the assembly (with the range
// flag only those), the superseding view only dated rows in start-day order
// with nothing to choose, plain-only only the plain rows.
int bom_alt_xref_br(int handle, void* row, const char* assembly_key, int range, int superseding_view, int plain_only);
int route_alt_xref_br(int handle, void* row, const char* route_key, int range, int superseding_view, int plain_only);
// The header look-ups from the start key: master or (alternative flag)
// alternative headers.
int bom_header_browse(int handle, void* row, const char* start_key, int alternative);
int route_header_browse(int handle, void* row, const char* start_key, int alternative);
// The stock look-up of the maintenance programs, from the start key.
int bm_stock_browse(int handle, void* row, const char* start_key);
