// Legal-paper record reads and writes, and the Brazilian ICMS and IPI calculation.
#include "src/tax/legal_paper.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/numbers.h"
#include "platform/core/unaligned.h"
#include "platform/screen/popups.h"
#include "src/datafile/module_switches.h"
#include "src/datafile/row_access.h"
#include "src/tax/legal_paper_rows.h"

namespace {

// Gives access to the legal-paper rows of states, order headers and order lines, and works out the
// ICMS and IPI of a line. Reads, writes and deletes turn the record type into a table and the slot
// into a table instance, and stop with 0 when legal paper is off or the type has no table. Success
// is -1 throughout. The calculation touches no table: it works on the caller's figures and
// remembers the last IPI between calls.
int file_of_type(int record_type) {
  switch (record_type) {
    case lp_record::state: return cestate_file;
    case lp_record::order_header: return opheadl_file;
    case lp_record::order_line: return opdetl_file;
    default: return -1;
  }
}

// Slot 0 is instance 1, slot 1 is instance 2 and slot 2 is instance 0; any other slot falls to
// instance 1.
int instance_of_slot(int slot) { return slot == 2 ? 0 : slot == 1 ? 2 : 1; }

bool same_text(const char* a, const char* b, std::size_t width) {
  return std::strncmp(a, b, width) == 0;
}

// The text need not be terminated within the width, but out must have room for width + 1 bytes.
void copy_text(char* out, const char* text, std::size_t width) {
  std::size_t n = strnlen(text, width);
  std::memcpy(out, text, n);
  out[n] = '\0';
}

// The table of the record type while legal paper is on; -1 with legal paper
// off, or after "unknown_rec_type" for a type it has no table for.
int table_of_type(int record_type) {
  if (LegalPaperMode() == 0) return -1;
  const int file = file_of_type(record_type);
  if (file < 0) fpopmsg("unknown_rec_type", 0);
  return file;
}

}  // namespace

int lp_read(int kind, int slot, char* key, int lock, void* record, int record_type) {
  const int file = table_of_type(record_type);
  if (file < 0) return 0;
  const char* mode = kind == 1 ? "D" : kind == 2 ? "N" : kind == 3 ? "P" : "?";
  return FileRead(file, instance_of_slot(slot), mode, 1, key, lock, record, 0) ? -1 : 0;
}

int lp_write(int operation, int slot, const void* record, int record_type) {
  const int file = table_of_type(record_type);
  if (file < 0) return 0;
  const int instance = instance_of_slot(slot);
  // Every operation other than a rewrite is a new write. No read is made here first, so finding
  // the row to rewrite is left to the caller.
  const int done = operation == lp_write_rewrite ? FileRewrite(file, instance, record)
                                                 : FileWrite(file, instance, record, 0);
  return done ? -1 : 0;
}

int lp_delete(int slot, const char* key, int record_type) {
  const int file = table_of_type(record_type);
  if (file < 0) return 0;
  const int instance = instance_of_slot(slot);
  char key_text[121];
  std::snprintf(key_text, sizeof key_text, "%s", key);
  // The delete call takes no key, so this exact read with lock on the same instance picks the row.
  if (!FileRead(file, instance, "D", 1, key_text, 1, nullptr, 0)) return 0;
  return FileDelete(file, instance) ? -1 : 0;
}

// Asks file_of_type directly, so an unknown type is passed over without the popup.
void lp_unlock(int slot, int record_type) {
  if (LegalPaperMode() == 0) return;
  const int file = file_of_type(record_type);
  if (file >= 0) FileUnlock(file, instance_of_slot(slot));
}

// Situation 1 takes ICMS only, 4 takes ICMS and IPI, and anything else leaves both at 0. With
// situation 4, base 1000, VAT 100 in the base, ICMS 18 and IPI 5, ICMS is 198, IPI is 50 and a net
// value of 1000 becomes 950.
int lp_icms_ipi_calc(const char* situation, double icms_rate, double ipi_rate, double* icms_amount,
                     double* ipi_amount, double base, double vat_amount, const char* ipi_in_base,
                     double* net_value, const char* warehouse, const char* product,
                     double list_price, double* carry_net_value, char* carry_warehouse,
                     char* carry_product, double* carry_list_price, int decimals) {
  const char code = situation ? situation[0] : ' ';
  // The amounts may lie in packed rows: read and written as bytes.
  store_unaligned(icms_amount, 0.0);
  store_unaligned(ipi_amount, 0.0);
  if (code != '1' && code != '4') return -1;
  double icms_base = base;
  // Only the ICMS base grows; IPI is taken on the plain base.
  if (ipi_in_base && (ipi_in_base[0] == 'Y' || ipi_in_base[0] == 'y')) icms_base += vat_amount;
  if (vemoround(icms_rate, 6, 0) != 0)
    store_unaligned(icms_amount, vemoround(icms_rate / 100.0 * icms_base, decimals, 0));
  if (code == '4' && vemoround(ipi_rate, 6, 0) != 0) {
    // A line priced again with the same values gets back the IPI taken off
    // last time before it is taken off again.
    static double previous_ipi = 0;
    double net = load_unaligned(net_value);
    // The carried net is the one left after IPI. Called again with net 950, the line matches, goes
    // back to 1000 and ends at 950 once more instead of 900.
    if (vemoround(net, decimals, 0) == vemoround(load_unaligned(carry_net_value), decimals, 0) &&
        same_text(warehouse, carry_warehouse, 2) && same_text(product, carry_product, 20) &&
        vemoround(list_price, decimals, 0) == vemoround(load_unaligned(carry_list_price), decimals, 0))
      net += previous_ipi;
    const double ipi = vemoround(ipi_rate / 100.0 * base, decimals, 0);
    store_unaligned(ipi_amount, ipi);
    // Replaced only after the old value has been added back above; the next matching call relies
    // on it.
    previous_ipi = ipi;
    net -= ipi;
    store_unaligned(net_value, net);
    store_unaligned(carry_net_value, net);
    // The carry buffers need 3 and 21 bytes, counting the terminator.
    copy_text(carry_warehouse, warehouse, 2);
    copy_text(carry_product, product, 20);
    store_unaligned(carry_list_price, list_price);
  }
  return -1;
}

namespace {
constexpr int kKeptBasisBits = 0x38;
}

// The mask clears the old basis before the new one is set: 0x3C becomes 0x39, where a plain OR
// would leave two basis bits on.
int lp_basis_1(int flags) { return (flags & kKeptBasisBits) | 1; }
int lp_basis_2(int flags) { return (flags & kKeptBasisBits) | 2; }
int lp_basis_4(int flags) { return (flags & kKeptBasisBits) | 4; }
