// The component numbers the ASCII despatch file gives for the units of a
// contracted line, taken one by one by the installed-equipment build.
#pragma once

struct ascii_import_ctx;

// component_take: the line's first listed component number, removed from the
// list, into component (11 bytes): -1. 0 when the line has none left, or
// when the system already holds that component ("component_no_exists",
// level 1; the number is used up).
int component_take(ascii_import_ctx& ctx, const char* line_no, const char* system, char* component);
