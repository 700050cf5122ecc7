// The SERIAL, BATCH and COMPONENT blocks of a line in an ASCII despatch file.
#pragma once

struct ascii_import_ctx;
struct ascii_line_buffers;
struct ascii_serial_entry;
struct ascii_batch_entry;
struct ascii_component_entry;

// Each reads its block into its list: -1 accepted, 0 refused (logged at
// level 1 against the line).
int ascii_read_serial(ascii_import_ctx& ctx, ascii_line_buffers& buffers);
int ascii_read_batch(ascii_import_ctx& ctx, ascii_line_buffers& buffers);
int ascii_read_component(ascii_import_ctx& ctx, ascii_line_buffers& buffers);

// The field parsers: -1 accepted, 0 refused.
int ascii_serial_field(ascii_import_ctx& ctx, ascii_line_buffers& buffers, ascii_serial_entry& entry,
                       const char* name, const char* value);
int ascii_batch_field(ascii_import_ctx& ctx, ascii_line_buffers& buffers, ascii_batch_entry& entry,
                      const char* name, const char* value);
int ascii_component_field(ascii_import_ctx& ctx, ascii_line_buffers& buffers, ascii_component_entry& entry,
                          const char* name, const char* value);
