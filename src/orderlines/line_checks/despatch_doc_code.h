// Warehouse codes that make an order line a comment line.
#pragma once

// 1 for "d ", "dx", "di", and for "ds" unless a real "ds" warehouse is on
// file with stock installed; else 0.
int is_despatch_doc_code(const char* warehouse);
