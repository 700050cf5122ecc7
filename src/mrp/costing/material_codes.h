// The project expense codes of works-order materials: the four codes of a
// works-order line (material, overhead, labour, outwork; one code with
// "BMPRMATBRK" "TOTAL"), the works order's project, and the codes of a material posting checked
// against the project.
#pragma once

struct bmwoh_xstruct;
struct prpj_rec;

inline constexpr int bm_mat_code_width = 22;

// The codes of one line of the kind ('P' stock, 'S' bill-of-materials
// material; any other kind blanks all four); with the fill flag a blank
// material code comes from the item's project material category
// (stprmc.m), then the element keys.
void bm_mat_line_codes(int fill, char kind, const char* stock_key, char* material, char* overhead, char* labour,
                       char* outwork);
// Re-derives the four codes of every 'P' and 'S' line of the works order
// (bmwod.m with bmwodpr.m) and rewrites each line: from the item (filling
// blank codes) or, under header flag "A", blank so that the lines follow the
// header. Other lines are left alone. The lines are rewritten in one
// transaction: -1 when every line was rewritten, 0 when one could not be
// read or rewritten (the status code holds the cause), and then no line is
// changed (inside the caller's transaction, that transaction is failed).
int bm_mat_codes_refresh(const char* header_flag, const char* works_order);
// The project of a works order (code out 22 bytes, row out): read again
// with the reload flag, else the last answer.
void bm_wo_project(int reload, const char* works_order, char* project, prpj_rec* project_row);

// The material posting record the caller keeps: project at 268, the four
// codes at 290, 312, 334, 356 and the four nominal codes the project check
// gives at 378, 396, 414, 432.
inline constexpr int bm_mat_record_project = 268;
inline constexpr int bm_mat_record_codes = 290;
inline constexpr int bm_mat_record_nominals = 378;

// Sets the record's project and codes from the header extension and the
// line's codes (header flag "A": blank line codes take the header's), then
// validates them: -1 valid, 0 not.
int bm_mat_codes_set(const bmwoh_xstruct* header, char (*line_codes)[bm_mat_code_width], const char* date,
                     char* record);
int bm_mat_codes_from_header(const bmwoh_xstruct* header, const char* date, char* record);
// The project check of the record's codes (pop-ups): -1 when every code
// passes, 0 at the first that fails.
int bm_mat_codes_valid(const char* date, char* record);
// The expense/revenue look-up set to expense codes at detail level.
int exprev_expense_detail_filter();
