// The lines of one order in key order, each read with its transport-planning
// columns, for the planning routines.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct opdet_rec;
struct opdet_xstruct;

// The keys of the order's lines (14 characters each), in key order. When
// read_whole is given it tells whether the lines were read to their end
// (false: a read failed, the status code says why).
std::vector<std::string> order_line_keys(const char* order_number, bool* read_whole = nullptr);

// Calls visit for each line of the order (key 1 from the order number). With
// lock each line is read locked on the update instance (a line another user
// holds is waited for) and, after the visit, rewritten with its planning
// columns when visit answers true, and unlocked. Without lock visit's answer
// only decides whether to go on (false stops). False when a line could not
// be read or rewritten (the status code says why).
[[nodiscard]] bool walk_order_lines(const char* order_number, bool lock,
                      const std::function<bool(opdet_rec& line, opdet_xstruct& line_ext)>& visit);
