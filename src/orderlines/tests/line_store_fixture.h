// For tests of the line store: the settings and tables a stored line
// writes, with no line yet (the line table last, ready for rows).
#pragma once

inline constexpr const char* line_store_tables = R"(
system LEGALPAPER "NONE"
system OP_INSTAL "YES"
system RB_INSTAL "NO"
system OPPARTREL "NO"
table opmem.m
table oppaud.m
table opdtaus.m
table opdet.m
)";
