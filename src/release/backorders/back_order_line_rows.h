// The rows of the back-order line pass: an order line with its extensions and
// legal-paper row, read, written and rewritten through the pass's handle.
#pragma once

#include <string>

#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

struct back_order_pass;

struct line_row {
  opdet_rec line{};
  opdet_xstruct ext{};
  opdetl_rec legal_paper{};  // the line's legal-paper row (empty without legal paper)
};

inline bool is_comment(const opdet_rec& line) { return line.line_type[0] == opdet_line_type::comment; }
inline bool is_product(const opdet_rec& line) { return line.line_type[0] == opdet_line_type::stock; }
inline char status_of(const opdet_rec& line) { return line.order_line_status[0]; }
inline std::string line_key_of(const opdet_rec& line) { return std::string(line.order_no, opdet_key_length); }
bool has_bundle_marker(const opdet_rec& line);

// Rows another user holds are waited for (a bounded wait without an
// operator). Every failure but "no row" and a write whose key is taken
// marks the open transaction failed with its reason (the back order is then
// rolled back whole).

// The line of the key read with lock, with its extensions and legal-paper
// row. False when it is not there, or when it failed.
bool read_line(const back_order_pass& pass, const std::string& key_text, line_row* row);
// The line with its extensions and its legal-paper row under the line's key.
// False when its key is taken already (the status code -3), or when it failed.
bool write_line(const back_order_pass& pass, line_row& row);
// Makes the row of the key the handle's current one again (rewrites and
// erases act on it), read with lock: other rows may have been read since.
bool position_on(const back_order_pass& pass, const std::string& key_text);
bool rewrite_line(const back_order_pass& pass, line_row& row);
// Erases the line of the key with its extension rows and its legal-paper row.
bool delete_line(const back_order_pass& pass, const std::string& key_text);
// A line that could not be written: logged, and told when messages are on.
void report_unwritten(const back_order_pass& pass, const char* key_text);
