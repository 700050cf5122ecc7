// The system keys the invoice print sections read, held once per run, and
// the rules built on them.
#pragma once

struct invoice_run;

struct print_key_set {
  bool read = false;
  bool supp_vat = false;           // "OPSUPPVAT": VAT codes may carry a supplementary code
  bool supp_vat_tail = false;      // "OPSVATTAIL": the table's codes stay in the tail
  bool split_value = false;        // "OPSPLITVAL": the total split at the decimal point
  bool letters_installed = false;  // "CM_INSTAL": payment letters
  bool delivery_texts = false;     // "OPDELINP": delivery texts print on invoices
};

// The keys, read at the first call of the run.
const print_key_set& print_keys(invoice_run& run);

// Whether the page header and the tail show the shipping fields of the
// header's own order: consolidation off, or on and the order not
// consolidated (instant mode: status not "C"; batch: no consolidation
// asked for).
bool own_order_ship_fields(const invoice_run& run);
