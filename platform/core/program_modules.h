// The modules a company keeps, read from its company directory row (the
// 320-byte row of workdir.m that ReadComp gives).
#pragma once

// Offsets of the module list in the company row.
namespace company_row_offset {
constexpr int module_list_mark = 140;  // "Y" when the company keeps a module list
constexpr int module_list = 141;       // two-letter codes, packed, to byte 289
constexpr int module_list_end = 290;   // the network node starts here
}  // namespace company_row_offset

constexpr int MODULE_LIST_MAX = (company_row_offset::module_list_end -
                                 company_row_offset::module_list) / 2;

// Fills modules with the company's two-letter codes in lower case, ended by
// an empty code (so it needs MODULE_LIST_MAX + 1 entries at most). The list
// stops at the first code that is blank or holds a NUL. Returns the number
// of codes; 0 when the row keeps no module list.
int GetModules(const char* company_row, char modules[][3], int size);
