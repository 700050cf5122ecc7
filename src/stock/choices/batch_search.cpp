// Searches of the batch selection screens.
#include "src/stock/choices/batch_search.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/stock/choices/batch_index.h"
#include "src/stock/queues/queue_attributes.h"
#include "src/stock/stock_app.h"

namespace {

// Asks the fields of the form until F1 or F9; true on F9.
template <class... Fields>
bool ask(const char* form, Fields... fields) {
  fkeys(fmsg("list_19", 0), 0);
  setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
  do {
    WRecordSourceLocation("GETFIELD", "batch_search", __LINE__);
    getfield(form, 1, 1, fields..., 0);
    // Another key that ends the input only sounds the bell, and the fields are asked again.
    if (*Getfnkey() != fkey::abandon && *Getfnkey() != fkey::accept) bell();
  } while (*Getfnkey() != fkey::abandon && *Getfnkey() != fkey::accept);
  setkeys(0);
  return *Getfnkey() == fkey::accept;
}

// Codes are brought to a fixed width, 20 for a serial number and 10 for a batch, so they compare
// equal only with a wanted code fitted to the same width.
std::string code_of(const stque_rec& record, bool serial) {
  return serial ? fit_text(record.serial_no, 20) : fit_text(record.batch, 10);
}

bool same_product(const stque_rec& record, const stock_rec* stock) {
  // The comparison starts at the warehouse and runs on into the product behind it, so it relies on
  // the two fields lying next to each other in stock_rec.
  return std::memcmp(record.queue_key, stock->warehouse, kStockKeyLength) == 0;
}

// In order L the queue key stands in both halves, so the result fits only a browse in queue order.
std::string browse_key(const stque_rec& record) { return BatchBrowseKey('L', &record); }

// The product's records in queue order; the status of a read that failed
// in *status (else 0).
std::vector<stque_rec> product_records(int handle, const stock_rec* stock, int* status) {
  std::vector<stque_rec> records;
  char key[121];
  std::snprintf(key, sizeof key, "%.22s", stock->warehouse);
  int read = dbi_read(handle, readmode::exact, key, 1, lockflag::none, nullptr, 0);
  stque_rec record{};
  // The product is tested last because it needs the record just read; the first record of another
  // product ends the list.
  while (!read_failed(read) && (read = dbi_read(handle, readmode::next, key, 1, lockflag::none, &record,
                                                sizeof record)) >= 0 &&
         same_product(record, stock))
    records.push_back(record);
  *status = read_failed(read) ? read : 0;
  return records;
}

}  // namespace

bool LotPalletFilter::passes(const stque_rec& record) const {
  // With the filter on, a record without an attribute row does not pass. The lot and pallet must
  // already be padded to 10 and 20 characters, as SearchBatches stores them.
  if (!on) return true;
  stquea_rec row{};
  return ReadAttributeRow(record.queue_key, &row, 1) && fit_text(row.lotno, 10) == lot &&
         fit_text(row.pallet_number, 20) == pallet;
}

// Gives the browse key to start from, or an empty string when the operator abandons, a read fails
// or nothing matches. Only records the browse filter shows can be found.
std::string SearchBatchCode(int queue_handle, const stock_rec* stock, const stque_rec* current,
                            BrowseFilter filter, bool nearest) {
  const bool serial = stock->serial_flag[0] == 'S';
  openform("browse_search");
  putfield("browse_search", "prompt", fmsg(serial ? "serial_prompt" : "batch_prompt", 0), 0);
  char code[21] = "";
  const bool asked = ask("browse_search", "code", code, serial ? "S20" : "S10");
  closform("browse_search");
  if (!asked) return "";
  const std::string product(stock->warehouse, kStockKeyLength);
  // A blank code gives just the product's stock key, which is the leading part of its browse keys,
  // instead of a search.
  if (blank_text(code, 20)) return fit_text(product.c_str(), kStockKeyLength);
  const std::string wanted = fit_text(code, serial ? 20 : 10);
  int status = 0;
  std::vector<stque_rec> records = product_records(queue_handle, stock, &status);
  if (StockReadFailed(status)) return "";
  const auto shown = [&](stque_rec& record) { return filter(reinterpret_cast<char*>(&record)) != 0; };
  if (nearest) {
    // Keeps the lowest code not below the wanted one; the tildes are a high starting bound. With
    // B10 wanted and B30, B12, B12 stored, B30 is kept first, then the first B12; the second is
    // not lower and is passed over. An exact match ends the search at once.
    std::string best(19, '~'), found;
    for (stque_rec& record : records) {
      const std::string value = code_of(record, serial);
      if (!shown(record) || value < wanted || value >= best) continue;
      if (value == wanted) return browse_key(record);
      best = value;
      found = browse_key(record);
    }
    return found;
  }
  // From the record after the current one round the product to the current one.
  const std::size_t count = records.size();
  std::size_t at = count;
  for (std::size_t i = 0; current && i < count; ++i)
    if (std::memcmp(records[i].queue_key, current->queue_key, kQueueKeyLength) == 0) at = i;
  // With five records and the current one at index 3, the order is 4, 0, 1, 2, 3. Repeating a
  // search thus steps through records with the same code, and the current one is found again only
  // when no other matches. With no records the loop body, and so the division by count, is not
  // reached.
  for (std::size_t step = 1; step <= count; ++step) {
    stque_rec& record = records[(at + step) % count];
    if (code_of(record, serial) == wanted && shown(record)) return browse_key(record);
  }
  return "";
}

std::string SearchBatches(int queue_handle, const stock_rec* stock, const stque_rec* current, BrowseFilter filter,
                          LotPalletFilter* lot_pallet) {
  // The lot and pallet search is offered only with one of these switches on; otherwise the code
  // search starts directly.
  if (UsingDA0405() || UsingDA0545()) {
    allowkey(fkey::abandon, fkey::accept, fkey::confirm, 0);
    const int choice = pcselbrw(fmsg("lot_pallet_search", 0),
                                fmsg(stock->serial_flag[0] == 'S' ? "serial_search" : "batch_search", 0), nullptr);
    if (choice == 0) return "";
    if (choice == 3) return SearchBatchCode(queue_handle, stock, current, filter, false);
  } else {
    return SearchBatchCode(queue_handle, stock, current, filter, false);
  }
  openform("pallet_search");
  char lot[11] = "", pallet[21] = "";
  const bool asked = ask("pallet_search", "lot_number", lot, "S10", "pallet_number", pallet, "S20");
  closform("pallet_search");
  if (!asked) return "";
  LotPalletFilter wanted{true, fit_text(lot, 10), fit_text(pallet, 20)};
  char key[121];
  // Both parts are padded, so the key is the 10 characters of the lot followed by the 20 of the
  // pallet. A field left blank matches only rows where it is blank.
  std::snprintf(key, sizeof key, "%s%s", wanted.lot.c_str(), wanted.pallet.c_str());
  int count = 0;
  std::string found;
  stquea_rec row{};
  // Attribute rows of one lot and pallet follow each other in this index, so the first that
  // differs ends the loop. It also stops at the second match, since only none, one or several
  // matters.
  for (bool got = FileRead(kStqueaFile, 1, "D", 2, key, 0, &row, 0) || FileRead(kStqueaFile, 1, "N", 2, key, 0, &row, 0);
       got && count < 2 && fit_text(row.lotno, 10) == wanted.lot && fit_text(row.pallet_number, 20) == wanted.pallet;
       got = FileRead(kStqueaFile, 1, "N", 2, key, 0, &row, 0)) {
    stque_rec record{};
    char queue_key[121];
    std::snprintf(queue_key, sizeof queue_key, "%.28s", row.queue_key);
    // A row counts only if its queue record can be read, belongs to this product and passes the
    // browse filter; the others are skipped without ending the loop.
    if (dbi_read(queue_handle, readmode::exact, queue_key, 1, lockflag::none, &record, sizeof record) < 0 ||
        !same_product(record, stock) || !filter(reinterpret_cast<char*>(&record)))
      continue;
    // The key kept is that of the first match; a second one only raises the count.
    if (++count == 1) found = browse_key(record);
  }
  if (count == 0) {
    fpopmsg("pallet_not_found", 0);
    return "";
  }
  // Only here is the caller's filter set, so that its browse can narrow to this lot and pallet.
  // After a single match or none it stays as it was.
  if (count > 1) {
    fpopmsg("more_than_one_pallet", 0);
    *lot_pallet = wanted;
  }
  return found;
}
