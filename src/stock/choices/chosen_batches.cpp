// The chosen records' rows of a batch selection form and their amendment.
#include "src/stock/choices/chosen_batches.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/queues/queue_attributes.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"

namespace {

// Puts chosen queue records into the rows of a selection form, totals them and lets the operator
// change their quantities. Row i + 1 of the form's array belongs to entries[i], so the two must
// stay in the same order. An amendment is typed into text buffers and reaches the entries only
// when every row and the total have passed, so leaving it changes nothing. Quantities are rounded
// to the given decimals before they are compared with a limit, so that tiny remainders of the
// arithmetic do not decide.
constexpr int kMostChosen = 20;

std::string chosen_batches_number(double value, int decimals) {
  char text[32];
  // Left-aligned and padded to 20 characters: 12.5 with 2 decimals gives "12.50" and 15 spaces.
  // Input buffers need the padding trimmed off again.
  std::snprintf(text, sizeof text, "%-20.*f", decimals, value);
  return text;
}

}  // namespace

bool ReadChosenRecord(int queue_handle, const std::string& key, stque_rec* record, bool lock) {
  char read_key[121];
  std::snprintf(read_key, sizeof read_key, "%s", key.c_str());
  const int status = ARead(queue_handle, readmode::exact, read_key, 1, lock ? lockflag::lock : lockflag::none,
                           record, sizeof *record);
  if (status >= 0) return true;
  // Held, failed or gone: each says so, a failed table never as a record gone.
  if (status == dbstatus::locked)
    StockShow("queue_locked", key.c_str());
  else if (!StockReadFailed(status))
    StockShow("queue_gone", key.c_str());
  return false;
}

void TakeReservedPart(ChosenBatch* entry, const stque_rec& record, double reserved, const std::string& key,
                      int decimals) {
  // A reservation that rounds to nothing leaves the entry as the caller set it.
  if (vemoround(reserved, decimals, 0) <= 0) return;
  bool take = vemoround(record.qty_free, decimals, 0) <= 0;
  if (!take) {
    allowkey(fkey::abandon, fkey::accept, 0);
    take = poplist(fmsg("ask_free_res", key.c_str(), 0), nullptr) == fkey::accept;
  }
  // Both fields get the same figure, which marks the whole entry as reserved stock;
  // AmendSelectedQuantities relies on this.
  if (take) entry->quantity = entry->reserved = reserved;
}

int ChosenBatchLimit(const char* form) {
  int low = 0, high = 0;
  arraylim(form, "batch", &low, &high);
  // Both limits are inclusive: rows 1 to 12 give 12, rows 1 to 30 are cut to 20, and limits left
  // at 0 give 1.
  return std::clamp(high - low + 1, 1, kMostChosen);
}

void ShowSelectedBatch(const char* form, int n, const stque_rec& record, double quantity, int decimals,
                       bool pallets, long limit_day, int warning_days) {
  // While inspection is in use, anything but "Y" counts as uninspected, a blank flag included.
  const bool uninspected = stock_settings.inspection != 'N' && record.inspected[0] != 'Y';
  putarray(form, "serial_number", n, fit_text(record.serial_no, 20).c_str(), "lotno", n,
           fit_text(record.lot_no, 10).c_str(), "bin", n, fit_text(record.bin, 10).c_str(), "batch", n,
           fit_text(record.batch, 10).c_str(), "expiry_date", n, fit_text(record.expiry_date, 8).c_str(),
           "inspected", n, fit_text(record.inspected, 1).c_str(), "quantity", n, chosen_batches_number(quantity, decimals).c_str(),
           "cost", n, chosen_batches_number(record.unit_cost, stock_settings.value_dec).c_str(), "inspector", n,
           fit_text(record.inspector, 5).c_str(), "inspection_date", n, fit_text(record.inspection_date, 8).c_str(),
           "source", n, fit_text(record.source, 10).c_str(), "conformity", n,
           fit_text(record.certificate, 20).c_str(), "status", n, uninspected ? fmsg("uninspected", 0) : "", 0);
  if (pallets) {
    // The row starts zeroed, so a record whose attributes are not filled in shows a blank pallet
    // number.
    stquea_rec attributes{};
    ReadAttributeRow(record.queue_key, &attributes, 1);
    putarray(form, "pallet_number", n, fit_text(attributes.pallet_number, 20).c_str(), 0);
  }
  const long expiry = datchk(record.expiry_date);
  // Without a limit day, or with an expiry date that gives no positive day number, there is
  // nothing to compare.
  if (limit_day == 0 || expiry <= 0) return;
  const std::string batch = fit_text(record.batch, 10);
  // With limit day 1000 and 5 warning days, an expiry on 999 is expired, 1000 gives the first
  // warning, 1001 to 1004 the second, and 1005 none.
  if (expiry < limit_day) {
    // These texts replace the inspected and status cells filled above, so they must be put after
    // them.
    putarray(form, "inspected", n, fmsg("expired_code", 0), "status", n, fmsg("expired", 0), 0);
    fpopmsg("expired_msg", batch.c_str(), 0);
  } else if (warning_days > 0 && expiry == limit_day) {
    fpopmsg("warning_exp_msg1", batch.c_str(), 0);
  } else if (warning_days > 0 && expiry - limit_day < warning_days) {
    fpopmsg("warning_exp_msg2", batch.c_str(), 0);
  }
}

double ShowBatchTotals(const char* form, const std::vector<ChosenBatch>& entries, int decimals) {
  double quantity = 0, value = 0;
  for (const ChosenBatch& e : entries) {
    quantity += e.quantity;
    value += e.quantity * e.unit_cost;
  }
  // The sums are rounded once at the end, so the rounding of single rows does not add up.
  quantity = vemoround(quantity, decimals, 0);
  putfield(form, "total_quantity", chosen_batches_number(quantity, decimals).c_str(), "total_value",
           chosen_batches_number(vemoround(value, stock_settings.value_dec, 0), stock_settings.value_dec).c_str(), 0);
  return quantity;
}

int AmendSelectedQuantities(const char* form, std::vector<ChosenBatch>& entries, double maximum, int decimals,
                          const std::function<double(const ChosenBatch&)>& bound) {
  const int count = static_cast<int>(entries.size());
  // The form's arguments point into these buffers, so they are sized once and not moved. They live
  // outside the loop so that what was typed survives a refused attempt. 24 characters hold the 20
  // of the format and the terminator.
  std::vector<std::vector<char>> buffers(count, std::vector<char>(24));
  for (int i = 0; i < count; ++i)
    std::snprintf(buffers[i].data(), 24, "%s", trimmed_right(chosen_batches_number(entries[i].quantity, decimals)).c_str());
  char format[16];
  std::snprintf(format, sizeof format, "N20.%d", decimals);
  int start = 1;
  for (;;) {
    // Each row gives four arguments: field name, row number, buffer and format. A single 0 closes
    // the list.
    std::vector<screen_detail::Arg> args;
    for (int i = 0; i < count; ++i) {
      args.push_back(screen_detail::to_arg("quantity"));
      args.push_back(screen_detail::to_arg(i + 1));
      args.push_back(screen_detail::to_arg(buffers[i].data()));
      args.push_back(screen_detail::to_arg(format));
    }
    args.push_back(screen_detail::to_arg(0));
    fkeys(fmsg("list_189", 0), 0);
    setkeys(fkey::abandon, 1, fkey::f8, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("GETARRAY", "chosen_batches", __LINE__);
    getarray_list(form, 1, start, args);
    setkeys(0);
    const int key = *Getfnkey();
    if (key == fkey::abandon) return fkey::abandon;
    if (key != fkey::f8 && key != fkey::accept) {
      bell();
      continue;
    }
    std::vector<double> quantities(count);
    double total = 0;
    int bad = 0;
    // The loop stops at the first bad row; the total is then incomplete, but it is not used on
    // that path.
    for (int i = 0; i < count && !bad; ++i) {
      quantities[i] = vemoround(std::atof(buffers[i].data()), decimals, 0);
      // The bound is asked again at each F8 or F9, with the entry still holding its quantity from
      // before the amendment.
      const double most = bound(entries[i]);
      if (quantities[i] < 0 || most < 0 || quantities[i] > vemoround(most, decimals, 0)) bad = i + 1;
      total += quantities[i];
    }
    if (bad) {
      fpopmsg("que_qty_bad", 0);
      start = bad;
      continue;
    }
    total = vemoround(total, decimals, 0);
    // With a maximum of 10, rows of 6 and 5 show the total 11 and the operator stays on the form.
    if (key == fkey::f8 || total > vemoround(maximum, decimals, 0)) {
      fpopmsg("batch_qty_is", chosen_batches_number(total, decimals).c_str(), 0);
      continue;
    }
    for (int i = 0; i < count; ++i) {
      // The old reserved part decides: an entry of 4, all reserved, amended to 3 becomes 3 and 3,
      // while an unreserved one keeps 0.
      entries[i].reserved = entries[i].reserved > 0 ? quantities[i] : 0;
      entries[i].quantity = quantities[i];
    }
    return fkey::accept;
  }
}
