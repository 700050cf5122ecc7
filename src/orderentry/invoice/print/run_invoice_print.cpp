// The forwarder of the order programs to the invoice run.
#include "src/orderentry/invoice/print/run_invoice_print.h"

#include "src/orderentry/upper_calls.h"

int run_invoice_print(const char* batch, const char* invoice_date, const char* mode, const char* order_no,
                      double rate, int header_handle, const char* doc_mode, const char* option) {
  return orderentry_upper_calls().invoice_print_post(batch, invoice_date, mode, order_no, rate, header_handle,
                                                     doc_mode, option);
}
