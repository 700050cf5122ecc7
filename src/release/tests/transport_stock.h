// The stock item of the transport-planning tests: 01/P1 with high weight 3,
// low weight 1 and the dimensions 2 x 3 x 4 (offsets of the second and third).
#pragma once

inline constexpr const char* transport_stock_p1 = R"(
table stock.m
row
warehouse "01"
product "P1"
weight 3.0
low_weight 1.0
dimensions 2.0
1234 3.0
1242 4.0
)";
