// The line form of a despatch: one order line shown on a row, the input
// fields of a row with its labels, the running totals of the order and the
// shipping tail at the end of an order.
#pragma once

struct ophead_rec;
struct opdet_rec;
struct opdetl_rec;
struct opheadl_rec;
struct opdet_xstruct;

// The line's value with its two tax amounts, and on Indian legal paper its
// excise.
double despatch_line_gross(const opdet_rec& line, const opdet_xstruct& line_ext);

// Shows the line on the row (from 1; row 0 shows nothing), the amounts in
// the format; a serial-numbered line shows the "list_1" legend when the
// flag is set.
void show_despatch_line_row(const opdet_rec& line, const char* amount_format, int row, int serial_legend,
                            const char* form, const opdet_xstruct& line_ext);

// The prompts of the label fields of a product line.
void show_label_prompts(const char* form, const opdet_rec& line, int label_type);

// The field numbers of a row's inputs as declare_label_fields binds them.
struct despatch_row_fields {
  int despatch_qty = 0;
  int label_type = 0;
  int labels = 0;
  int package = 0;
};

// Binds the inputs of the row after *field_count on the current form: the
// despatch quantity (not on row 0) into qty_text in the quantity format, the
// package, and for product lines the number of labels and, with the flag,
// the label type.
void declare_label_fields(int* field_count, int row, int label_type, const char* qty_format, opdet_rec* line,
                          despatch_row_fields* fields, char* qty_text, char* package);

// Replaces the line's old value and gross in the order's totals (bundle
// components count 0), and with legal paper adds its legal-paper value.
void update_despatch_totals(const opdet_rec& line, double old_value, double old_gross, double* net_total,
                            double* gross_total, double* legal_paper_total, const opdetl_rec& line_lp,
                            const opdet_xstruct& line_ext);

// Outside bulk runs, with "OPSHIPTOT" "YES" after a despatch, or with legal
// paper: the shipping tail recalculated on request and entered; with legal
// paper then the order's legal-paper totals put into its legal-paper header
// and its details screens. Asked with the order's document rolled back
// (despatch_question, named "ship_tail"): while the question is put off it
// answers 0 and the document's steps are passed over. -1 when it was
// entered, else 0.
int ship_totals_entry(const char* order_key, long memo_number, ophead_rec* header, int bulk_mode, int outcome,
                      opheadl_rec* header_lp, int value_decimals);
// Whether ship_totals_entry asks the operator: not in bulk runs; with
// "OPSHIPTOT" "YES" after a despatch (an outcome not negative), or with legal
// paper.
bool ship_totals_offered(int bulk_mode, int outcome);
