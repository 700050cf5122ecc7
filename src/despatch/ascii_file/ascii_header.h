// The HEADER block of an ASCII despatch file: its fields read and checked
// into the import context, and the given values copied into the order header.
#pragma once

struct ascii_import_ctx;
struct ophead_rec;

// Reads the HEADER block. -1 when the order may be processed, 0 when it is
// rejected (logged at level 2).
int ascii_read_header(ascii_import_ctx& ctx);

// One HEADER field line: -1 accepted, 0 refused (logged at level 2).
int ascii_header_field_parse(ascii_import_ctx& ctx, const char* name, const char* value);

// Copies the given HEADER values into the order header; the despatch date is
// the system date when none was given. A header whose ship note was printed
// keeps its indicator ("ship_note_printed").
void ascii_apply_header(ascii_import_ctx& ctx, ophead_rec& header);
