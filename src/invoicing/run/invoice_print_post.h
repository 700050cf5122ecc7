// The invoice print-and-post run: despatched orders made into numbered,
// printed and posted invoices and credit notes, one order named by the
// caller ("INSTANT") or a whole batch chosen by a parameter file.
#pragma once

// Results of the run.
namespace invoice_run_result {
constexpr int completed = 0;
constexpr int refused = -1;       // refused to start, or abandoned by the operator
constexpr int batch_locked = 1;   // another run holds the batch, or its table cannot be opened
constexpr int documents_refused = 2;  // ran, but rolled back documents it could not store whole
}  // namespace invoice_run_result

// batch_name: the batch (instant mode: the "OPIBATCH" batch, beginning "SI");
// date_2: the despatch date (instant: the invoice date); mode: the invoice
// date of a batch run, or exactly "INSTANT"; order_or_file: the parameter
// file of a batch run, or the order number; credit_rate: the exchange rate
// of a credited invoice, handed to the numbering; ophead_handle: the
// caller's open ophead.m (instant mode); doc_mode: "R..." reprints credit
// orders; vpn_switch: "NO_VPN" turns VAT-protocol numbering off for the run.
int invoice_print_post(const char* batch_name, const char* date_2, const char* mode, const char* order_or_file,
                       double credit_rate, int ophead_handle, const char* doc_mode, const char* vpn_switch);
