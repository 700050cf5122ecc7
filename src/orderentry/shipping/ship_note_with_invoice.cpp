// Whether the ship-note rule lets an order be invoiced.
#include "src/orderentry/shipping/ship_note_with_invoice.h"

#include "src/datafile/settings/syskeys.h"

int ship_note_with_invoice(const char* ship_note) {
  const char flag = ship_note ? ship_note[0] : '\0';
  if (SysKeyYes("OPSHIPINV", "10") && flag != 'P' && flag != 'N') return 0;
  return 1;
}
