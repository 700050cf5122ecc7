// The coding rows of a purchase line as the coding screen holds them: a
// doubly linked list of nodes, one per row, and the non-recoverable VAT of
// its rows.
#pragma once

struct po_nl_row {
  char nominal_code[17];
  char project[21];
  char exprev[21];
  char job_code[11];
  char job_expense[11];
  char vat_code[4];
  char vat_inclusive[2];
  double value;        // document currency, or a percentage in percentage mode
  double nonrec_vat;   // the row's share of the non-recoverable VAT
  po_nl_row* next = nullptr;
  po_nl_row* previous = nullptr;
};

// A blank node linked after last (alone when last is null), or before at;
// when memory runs out the run ends through aborterr with the failure text.
po_nl_row* po_nl_row_append(po_nl_row* last, const char* failure);
po_nl_row* po_nl_row_insert_before(po_nl_row* at, const char* failure);
// Takes the node out of its list and frees it.
void po_nl_row_remove(po_nl_row* node);
// Frees the list from head.
void po_nl_rows_free(po_nl_row* head);

// The layout of the coding screen, held for the screen's life: the rows of
// a page, the fields of a row (2, 4 or 6), the line's decimals and whether a
// posting code was expanded since the page was shown.
struct po_nl_screen {
  int rows_per_page = 1;
  int fields_per_row = 2;
  int decimals = 2;
  int redisplay = 0;
};
po_nl_screen& po_nl_screen_of_run();

// Calculation types of the coding screen.
inline constexpr int po_nl_by_percent = 1;
inline constexpr int po_nl_by_value = 2;

// The non-recoverable VAT of the page of rows (rows nodes from first_node)
// that have a code: for "O", "R", "S" and "T" the row's share of the line's
// non-recoverable VAT (value / 100 of it by percentage, value / line_value
// of it by value, 0 for a line value of 0); "I" rows keep their own amount.
// Each rounded to decimals. vat_code as for nonrec_vat_amount.
void po_nl_rows_nonrec(int calc_type, double line_value, char* vat_code, po_nl_row* first_node, int rows,
                       int decimals, char type);
// The non-recoverable VAT of the coded rows from the list's head up to the
// first row without a code.
double po_nl_rows_nonrec_sum(const po_nl_row* head);
