// Which BOM and which route a works order is made to: the superseding
// alternative in force on a day, the n-th plain alternative, and the route
// decision taken from a superseding route, a default route or the product's
// own. Keys are 22 characters, "%-2.2s%-20.20s" of warehouse and product or
// of variant and alternative name. Nothing here writes or locks a row.
#pragma once

// 1 when an active dated cross-reference of the assembly (bmaltx.m) is in
// force on the day and its alternative header (bmalth.m) exists: the header
// (388 bytes) and the cross-reference (320 bytes) are then filled. The
// earliest start wins; day 0 takes the first active row in start-day order,
// dated or plain; a plain row (start 999999) is never in force by date.
int bom_superseding_find(const char* assembly_key, void* header, void* xref, int day);
// The same over the route cross-references (wsaltrx.m, 286 bytes) and the
// alternative route headers (wsaltrh.m, 294 bytes).
int route_superseding_find(const char* route_key, void* header, void* xref, int day);

// 1 when the n-th plain alternative of the assembly (from 1, in key order,
// active or not) was read and its header exists.
int bom_alternative_nth(const char* assembly_key, void* header, void* xref, int n);
int route_alternative_nth(const char* route_key, void* header, void* xref, int n);

// 1 when the key names a master route (is_master 1; tried only when the
// key's warehouse is not blank) or an alternative route (is_master left).
int route_header_find(const char* route_key, int* is_master);

// The route without a form: the superseding route ("S") when given, else a
// default route that names a master ("M") or an alternative ("A") header,
// else the product's own route ("N"). route_key receives 22 characters and a
// terminator.
char route_default_resolve(char* route_key, const char* superseding_route, const char* default_route,
                           const char* product_key);

// The code the route load takes for a route kind: -3 superseding, -2 a
// plain alternative, 0 for every other kind.
int route_kind_code(char kind);

// Trims a key to its 22 characters, blank-padded ("%-22.22s"); out holds 23.
void alternative_key_text(char* out, const char* key);
