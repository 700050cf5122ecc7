// Bin selection for allocations and issues taken bin by bin.
#include "src/stock/queues/bin_selection.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/stock/rows/bin_tables.h"
#include "src/stock/queues/queue_attributes.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/queues/stock_questions.h"
#include "src/stock/choices/bin_choice_screen.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"

namespace {

// The quantity the allocation reference holds on the queue record; a read
// that failed rather than found no row leaves its status in *failure.
double held_by(int alloc_handle, const char* queue_key, const char* reference, int* failure) {
  if (alloc_handle < 0 || !reference || blank(fit_text(reference, 15))) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%-28.28s%-15.15s", queue_key, reference);
  stalloc_rec row{};
  const int status = dbi_read(alloc_handle, 1, key, 1, 0, &row, sizeof row);
  if (read_failed(status)) *failure = status;
  return status >= 0 ? row.qty_allocated : 0;
}

// Whether the queue record lies in a held status ("DA0545").
bool held(const stque_rec& record) { return UsingDA0545() && QueueHeldFlag(&record)[0] == 'y'; }

// Whether the record's attribute row carries the lot and pallet.
bool of_lot_and_pallet(const stque_rec& record, const char* lot, const char* pallet) {
  stquea_rec row{};
  return ReadAttributeRow(record.queue_key, &row, 1) == 1 && fit_text(row.lotno, 10) == fit_text(lot, 10) &&
         fit_text(row.pallet_number, 20) == fit_text(pallet, 20);
}

// The filters a selection applies to the queue records it may take.
struct BinFilter {
  char letter;
  int attribute_test;
  const char* pallet;
  const char* lot;
  const char* batch;
  const char* reference;
  int alloc_handle;
  int decimals;
  int* failure;  // the status of a read that failed, else left 0
};

// Whether the selection letter may take from the queue record.
bool usable(const BinFilter& f, const stque_rec& record) {
  const bool free = vemoround(record.qty_free, f.decimals, 0) > 0;
  const bool remaining = vemoround(record.qty_remaining, f.decimals, 0) > 0;
  const bool barred = stock_settings.inspection == 'F' && record.inspected[0] == 'N';
  switch (f.letter) {
    case 'B':
      return free && (!f.batch || blank(fit_text(f.batch, 10)) || fit_text(record.batch, 10) == fit_text(f.batch, 10));
    case 'K':
    case 'N':
    case 'T':
    case 'X':
      return free;
    case 'R':
      return remaining && !barred &&
             (record.qty_free > 0 || held_by(f.alloc_handle, record.queue_key, f.reference, f.failure) > 0) && !held(record) &&
             (!f.attribute_test || of_lot_and_pallet(record, f.lot, f.pallet));
    default:
      return remaining && free && !barred && !held(record);
  }
}

// A new entry of the list from the bin master and, with zones, its index row.
// A bin without them keeps a blank description, priority and zone; a table
// that fails leaves its status in *failure.
BinEntry new_entry(const stock_rec* stock, const std::string& bin, bool zones, int* failure) {
  BinEntry entry;
  entry.bin = bin;
  entry.priority = "    ";
  entry.zone = "      ";
  char key[121];
  std::snprintf(key, sizeof key, "%-2.2s%-10.10s", stock->warehouse, bin.c_str());
  stkbin_rec master{};
  int status = file_status(FileRead(stkbin_file, 1, "D", 1, key, 0, &master, 0));
  if (status >= 0) {
    entry.description = fit_text(master.description, 20);
    if (!blank(fit_text(master.priority, 4))) entry.priority = fit_text(master.priority, 4);
  } else if (read_failed(status)) {
    *failure = status;
  }
  if (zones) {
    std::snprintf(key, sizeof key, "%-2.2s%-10.10s", stock->warehouse, bin.c_str());
    stkbinx1_rec index{};
    status = file_status(FileRead(stkbinx1_file, 1, "D", 1, key, 0, &index, 0));
    if (status >= 0)
      entry.zone = fit_text(index.zone, 6);
    else if (read_failed(status))
      *failure = status;
  }
  entry.sort_key = (zones ? entry.zone : "") + entry.priority + bin;
  return entry;
}

// The operator's choice of bins as the answer of its question: "0"
// abandoned, else "1" and a line per bin chosen, its code and quantity at
// the item's decimals, so that the quantity reads back as it was chosen.
std::string choice_text(int result, const BinList& list, int decimals) {
  std::string text = result ? "1" : "0";
  if (!result) return text;
  for (const BinEntry& entry : list.entries) {
    if (entry.chosen <= 0) continue;
    char line[384];
    std::snprintf(line, sizeof line, "\n%-10.10s%.*f", entry.bin.c_str(), decimals, entry.chosen);
    text += line;
  }
  return text;
}

enum class choice_taken { taken, abandoned, put_off, at_once };

// The bins chosen for the list as the answer gives them; false when the
// text is not such an answer, or a bin chosen is not in the list with as
// much available as was chosen from it (its records changed meanwhile).
bool take_choice(const std::string& text, BinList* list, double* still, int decimals, bool* abandoned) {
  *abandoned = text == "0";
  if (*abandoned) return true;
  if (text.rfind("1", 0) != 0) return false;
  std::vector<std::pair<std::string, double>> chosen;
  for (std::size_t at = text.find('\n'); at != std::string::npos;) {
    const std::size_t end = text.find('\n', at + 1);
    const std::string line = text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    if (line.size() <= 10) return false;
    chosen.emplace_back(line.substr(0, 10), vemoround(std::atof(line.c_str() + 10), decimals, 0));
    at = end;
  }
  for (const auto& [bin, quantity] : chosen) {
    const auto found = std::find_if(list->entries.begin(), list->entries.end(),
                                    [&](const BinEntry& e) { return e.bin == bin; });
    if (found == list->entries.end() || vemoround(found->available, decimals, 0) < quantity) return false;
  }
  for (const auto& [bin, quantity] : chosen) {
    BinEntry& entry = *std::find_if(list->entries.begin(), list->entries.end(),
                                    [&](const BinEntry& e) { return e.bin == bin; });
    entry.chosen = vemoround(entry.chosen + quantity, decimals, 0);
    entry.available = vemoround(entry.available - quantity, decimals, 0);
    *still = vemoround(*still - quantity, decimals, 0);
  }
  return true;
}

// The choice inside the transaction of a caller that can run its document
// again: the answer given at an earlier showing, taken when its bins still
// hold what was chosen; else the screen put off, shown once the transaction
// is rolled back on the list as gathered here, and nothing taken now.
choice_taken planned_choice(const char* question, const stock_rec* stock, BinList* list, double* still,
                            int decimals) {
  std::string text;
  if (StockQuestionAnswerText(question, &text)) {
    bool abandoned = false;
    if (take_choice(text, list, still, decimals, &abandoned))
      return abandoned ? choice_taken::abandoned : choice_taken::taken;
    // Chosen from records that have changed since: asked again.
    StockQuestionAnswerTextForget(question);
  }
  if (!StockQuestionPutOffNow()) return choice_taken::at_once;
  StockQuestionPutOffText(question, [shown = *stock, gathered = *list, to_choose = *still, decimals] {
    BinList choice = gathered;
    double rest = to_choose;
    return choice_text(ChooseBinsOnScreen(&shown, &choice, &rest, decimals), choice, decimals);
  });
  return choice_taken::put_off;
}

}  // namespace

bin_issue_flags& BinIssueFlags() {
  static bin_issue_flags flags;
  return flags;
}

void BinIssueAutomatic() { BinIssueFlags() = {}; }

bool BinIssueActive() {
  return UsingDA0771() && stock_settings.bin_control != 'N' && stock_settings.bin_control != '\0' &&
         SysKeyYes("STBINISS", "00") && !BinIssueFlags().off;
}

bool GatherBins(char letter, int attribute_test, const char* pallet, const char* lot, const char* batch,
                const char* alloc_reference, int alloc_handle, int queue_handle, const stock_rec* stock,
                int decimals, bool every_record, BinList* list) {
  list->entries.clear();
  list->current = -1;
  int filter_failure = 0;
  const BinFilter filter{letter, attribute_test, pallet ? pallet : "", lot ? lot : "", batch, alloc_reference,
                         alloc_handle, decimals, &filter_failure};
  const bool zones = SysKeyYes("STBINZONE", "00") != 0;
  const std::string stock_key(stock->warehouse, kStockKeyLength);
  char key[121];
  std::snprintf(key, sizeof key, "%s", stock_key.c_str());
  int status = queue_handle >= 0 ? dbi_read(queue_handle, 1, key, 1, 0, nullptr, 0) : dbstatus::missing;
  stque_rec record{};
  while (queue_handle >= 0 && !read_failed(status) &&
         (status = dbi_read(queue_handle, 2, key, 1, 0, &record, sizeof record)) >= 0 &&
         std::memcmp(record.queue_key, stock_key.data(), kStockKeyLength) == 0) {
    if (!every_record && !usable(filter, record)) {
      if (filter_failure) return !StockReadFailed(filter_failure);
      continue;
    }
    const std::string code = fit_text(record.bin, 10);
    auto found = std::find_if(list->entries.begin(), list->entries.end(),
                              [&](const BinEntry& e) { return e.bin == code; });
    if (found == list->entries.end()) {
      // A bin master that cannot be read would put the bin out of its order.
      found = list->entries.insert(list->entries.end(), new_entry(stock, code, zones, &filter_failure));
      if (filter_failure) return !StockReadFailed(filter_failure);
    }
    found->available = vemoround(found->available + record.qty_free, decimals, 0);
    if (every_record) found->chosen = vemoround(found->chosen + record.qty_remaining, decimals, 0);
  }
  std::sort(list->entries.begin(), list->entries.end(),
            [](const BinEntry& a, const BinEntry& b) { return a.sort_key < b.sort_key; });
  return !StockReadFailed(status);
}

int BinSelect(char letter, int attribute_test, const char* pallet, const char* lot, const char* batch,
              const char* alloc_reference, int alloc_handle, int queue_handle, const stock_rec* stock,
              double quantity, int decimals, BinList* list, int bin_choice, std::string* bin,
              double* bin_quantity, const char* question, bool* put_off) {
  bin->clear();
  *bin_quantity = 0;
  if (!GatherBins(letter, attribute_test, pallet, lot, batch, alloc_reference, alloc_handle, queue_handle, stock,
                  decimals, false, list))
    return 0;
  double still = vemoround(quantity, decimals, 0);
  if (bin_choice && question && put_off) {
    switch (planned_choice(question, stock, list, &still, decimals)) {
      case choice_taken::taken:
        bin_choice = 0;
        break;
      case choice_taken::abandoned:
        return 0;
      case choice_taken::put_off:
        *put_off = true;
        return 0;
      case choice_taken::at_once:
        break;
    }
  }
  if (bin_choice && !ChooseBinsOnScreen(stock, list, &still, decimals)) return 0;
  // What the operator left is spread in list order.
  for (BinEntry& entry : list->entries) {
    if (still <= 0) break;
    if (entry.available <= 0) continue;
    const double give = std::min(entry.available, still);
    entry.chosen = vemoround(entry.chosen + give, decimals, 0);
    still = vemoround(still - give, decimals, 0);
  }
  BinNext(list, bin, bin_quantity);
  return 1;
}

bool BinIs(const char* record_bin, const std::string& bin) {
  return fit_text(record_bin, 10) == fit_text(bin.c_str(), 10);
}

int BinNext(BinList* list, std::string* bin, double* bin_quantity) {
  for (int i = list->current + 1; i < static_cast<int>(list->entries.size()); ++i) {
    if (list->entries[i].chosen <= 0) continue;
    list->current = i;
    *bin = list->entries[i].bin;
    *bin_quantity = list->entries[i].chosen;
    return 1;
  }
  list->current = static_cast<int>(list->entries.size());
  return 0;
}
