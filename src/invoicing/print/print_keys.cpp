// The system keys of the invoice print sections.
#include "src/invoicing/print/print_keys.h"

#include "src/datafile/settings/syskeys.h"
#include "src/invoicing/run/invoice_run.h"

// Reads the system keys into the run state on the first call and answers later calls from there,
// and decides from the run's consolidation settings whether an order shows its own shipping
// fields.
const print_key_set& print_keys(invoice_run& run) {
  print_key_set& keys = run.print.keys;
  // A key changed during the run is therefore not noticed.
  if (keys.read) return keys;
  keys.supp_vat = SysKeyYes("OPSUPPVAT", "10") != 0;
  keys.supp_vat_tail = SysKeyYes("OPSVATTAIL", "10") != 0;
  keys.split_value = SysKeyYes("OPSPLITVAL", "10") != 0;
  keys.letters_installed = SysKeyYes("CM_INSTAL", "10") != 0;
  keys.delivery_texts = SysKeyYes("OPDELINP", "10") != 0;
  keys.read = true;
  return keys;
}

bool own_order_ship_fields(const invoice_run& run) {
  if (run.consolidate == 0) return true;
  if (run.instant) return run.head.status[0] != 'C';
  return run.run_params.consolidate[0] != 'Y';
}
