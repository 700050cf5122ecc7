// Debug dumps of a compiled report: a syntax tree (lists print flat, one
// node a line indented by depth), the symbol table with record fields
// nested, and the report's input, output and program sections.
#pragma once

#include <cstdio>

namespace qel {

struct compiled_report;
struct tree_node;

void tree_dump(std::FILE* out, const tree_node* node, int depth);
// Every symbol in the order of declaration (the caller passes stderr).
void symbol_dump(std::FILE* out);
void report_dump(std::FILE* out, const compiled_report& report);

}  // namespace qel
