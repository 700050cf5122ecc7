// Product labels printed with despatch and ship notes: numbered copies of
// one label for an order line, or for one batch or serial of it.
#pragma once

struct stock_rec;
struct stque_rec;
struct ophead_rec;
struct opdet_rec;
struct opdet_xstruct;
struct doc_print_rec;
struct doc_stock_print_rec;

// Spool modes of product_labels.
inline constexpr int product_label_own_spool = 1;

// Prints count copies of the product label of the line's stock row on the
// label form its tracing asks for: "no_trace_label" without a cost-queue
// row, "sno_label_full" / "sno_label_batch" for a serial-numbered product
// (full tracing or not), else "batch_trace_label", "full_trace_label" or
// "no_trace_label" by its traceability. Each copy is block "main" with the
// product's fields, the batch and serial fields of the queue row (when
// given), the order's fields (when a header is given), the quantity and
// unit texts, and its number and the count ("%-10.10ld"). With the line's
// print record (its stock row) the label form takes the line fields order
// documents share, and with the line's extension under DA0512 its product
// groups d to f; with the document's print record the header fields order
// documents share. A count of 0 asks
// the operator (the progress window closed meanwhile and reopened for the
// document kind, the operator's language restored for the question when a
// language override or the language flag is given); an answer of 0 prints
// nothing. The labels go to the spool numbered spool_no, or to a class-21
// spool of their own in spool mode 1 or without one. The application is
// "product_labels" while they print and restored after.
void product_labels(const stock_rec* stock, const stque_rec* queue, const ophead_rec* header, const opdet_rec* line,
                    const opdet_xstruct* line_ext, doc_print_rec* document, doc_stock_print_rec* line_stock,
                    int doc_kind, int language_switch, const char* language_override, const char* quantity,
                    const char* unit, int spool_no, int spool_mode, int count);
