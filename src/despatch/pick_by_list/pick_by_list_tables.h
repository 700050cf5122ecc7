// The tables despatch by pick list works on, by file number and instance.
// Despatch confirmation, which the run hands its ready orders to, keeps its
// own instances (2) of the order and stock tables.
#pragma once

namespace pick_by_list_table {
constexpr int instance = 4;       // opened for update
constexpr int pick_rows = 805;    // oppick.m
constexpr int pick_rows_sum = 3;  // read only: the instance the picked quantity reads through
}  // namespace pick_by_list_table
