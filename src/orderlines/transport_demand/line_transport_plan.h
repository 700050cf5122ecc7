// The transport demand of an order kept in step with a stored line: the
// order's demand row or the line's own, and the re-planning marks.
#pragma once

struct ophead_rec;
struct ophead_xstruct;
struct opdet_rec;
struct opdet_xstruct;
struct line_summary;

// Brings the order's demand up to date after the line was stored, by the
// order's planning level: at order level the line's weight and volume are
// added to, taken out of or moved within the order's demand row; at line
// level an amended or removed line refreshes or withdraws its own. A plan
// already made goes back for re-planning (the header's or the line's status
// "3", the header rewritten). before: the line as it was read; change 0 for a
// line written new, else an amended or removed (type "D") line.
void line_transport_plan_update(const char* order_number, const ophead_rec& header, ophead_xstruct& header_ext,
                                const opdet_rec& line, opdet_xstruct& line_ext, const line_summary& before,
                                int change);
