// Advance payments allocated to an order before it is released.
#include "src/orderentry/credit/advance_payments.h"

#include <cstdio>
#include <cstdlib>
#include <array>
#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/orderentry/credit/advance_rows.h"
#include "src/orderentry/row_walk.h"

namespace {

// Covers an order with the customer's advance payments in two stages. Before the transaction,
// advance_payments_asked derives a minimum from the order's net value and the customer's
// percentage, loads the open advances and has the operator divide an amount over them on the form.
// The answer travels in an advance_request, whose entries and amounts run in parallel, index for
// index. Inside the transaction, advance_payments_stored hands that request to
// advance_allocation_store, which moves the balances. The amounts already allocated, read while
// loading, are subtracted again when storing, so the same entries must reach both stages.
constexpr const char* kAdvancePaymentsForm = "adv_alloc";
constexpr int slcadv_file = 874;
constexpr int max_rows = 8;

// Loading, storing and release_all use the same two handles, so the unlock reaches the rows that
// the store has locked.
int advances() { return FileHandle(opadvh_file, 2); }
int allocations() { return FileHandle(opadvd_file, 2); }

// Both parts are padded with blanks to a fixed width: customer "C1" and number "12" give 18
// characters with the number starting at offset 8. Comparing the first 8 characters therefore
// matches one customer only, not every code that begins with "C1".
std::string advance_key(const char* customer, const std::string& number) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s%-10.10s", customer, number.c_str());
  return key;
}

// An empty number leaves ten blanks at the end, which makes the key a starting point for the
// order's allocations, and its first 18 characters their common prefix.
std::string allocation_key(const char* customer, const char* order_no, const std::string& number) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s%-10.10s%-10.10s", customer, order_no, number.c_str());
  return key;
}

void release_all() {
  dbi_unlock(advances(), 0);
  dbi_unlock(allocations(), 0);
}

}  // namespace

// One read at the start of the order's allocations settles *existing; the customer's advances are
// then walked, and each one's allocation is fetched by exact key only if there can be one. No row
// is locked here, so another user may change a balance before the store. A read error gives an
// empty list, not a partial one.
std::vector<advance_entry> advance_list_load(const char* customer, const char* order_no, bool* existing) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", allocation_key(customer, order_no, "").c_str());
  opadvd_rec first{};
  *existing = false;
  // Tables that cannot be read offer no advances.
  if (!walk_placed(allocations(), key)) return {};
  const std::string order_prefix = allocation_key(customer, order_no, "").substr(0, 18);
  // The row found may belong to the next order or customer, hence the comparison of 18 characters
  // below. Finding no row is a normal answer; any other negative status is an error.
  const int first_status = dbi_read(allocations(), readmode::next, key, 1, lockflag::none, &first, sizeof first);
  if (first_status < 0 && !dbstatus::no_row(first_status)) return {};
  *existing = first_status >= 0 && std::strncmp(first.key, order_prefix.c_str(), 18) == 0;
  std::vector<advance_entry> list;
  std::snprintf(key, sizeof key, "%-8.8s", customer);
  if (!walk_placed(advances(), key)) return {};
  opadvh_rec row{};
  int status = dbi_read(advances(), readmode::next, key, 1, lockflag::none, &row, sizeof row);
  for (; status >= 0 && std::strncmp(row.key, advance_key(customer, "").c_str(), 8) == 0;
       status = dbi_read(advances(), readmode::next, key, 1, lockflag::none, &row, sizeof row)) {
    if (row.balance <= 0) continue;
    advance_entry entry;
    // The number loses its padding here, and advance_key and allocation_key put it back when the
    // row is looked up again.
    entry.number = trimmed_right(std::string(row.key + 8, 10));
    entry.balance = row.balance;
    if (*existing) {
      char detail_key[121];
      std::snprintf(detail_key, sizeof detail_key, "%s", allocation_key(customer, order_no, entry.number).c_str());
      opadvd_rec detail{};
      const int found = dbi_read(allocations(), readmode::exact, detail_key, 1, lockflag::none, &detail, sizeof detail);
      // An allocation that cannot be read is not "none": the balance would
      // be charged again for what the order already holds.
      if (found < 0 && !dbstatus::no_row(found)) return {};
      if (found >= 0) entry.allocated = detail.amount;
    }
    list.push_back(entry);
  }
  // Running off the end of the table ends the walk normally. Any other negative status drops what
  // was collected, so the operator never allocates from an incomplete list.
  if (status < 0 && !dbstatus::no_row(status)) return {};
  return list;
}

// The first pass locks each advance and its allocation and notes which allocations exist; the
// second reads each row again and changes it. Amounts must hold a value for every entry, since it
// is indexed by the entries. With no entries nothing is changed and the result is -1.
int advance_allocation_store(const char* customer, const char* order_no, const std::vector<advance_entry>& entries,
                             const std::vector<double>& amounts) {
  // Every row is taken first: a refusal leaves all of them as they were.
  std::vector<opadvh_rec> heads(entries.size());
  std::vector<opadvd_rec> details(entries.size());
  std::vector<bool> detail_found(entries.size());
  for (std::size_t n = 0; n < entries.size(); ++n) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", advance_key(customer, entries[n].number).c_str());
    // A missing advance refuses the store just as a locked one does, because there is no balance
    // to take from. A missing allocation, read next, is accepted: the order simply has none of
    // this advance yet.
    if (dbi_read(advances(), readmode::exact, key, 1, lockflag::lock, &heads[n], sizeof heads[n]) < 0) {
      release_all();
      return 0;
    }
    std::snprintf(key, sizeof key, "%s", allocation_key(customer, order_no, entries[n].number).c_str());
    const int status = dbi_read(allocations(), readmode::exact, key, 1, lockflag::lock, &details[n], sizeof details[n]);
    if (status < 0 && status != dbstatus::missing) {
      release_all();
      return 0;
    }
    detail_found[n] = status >= 0;
  }
  bool stored = true;
  for (std::size_t n = 0; n < entries.size() && stored; ++n) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", advance_key(customer, entries[n].number).c_str());
    opadvh_rec head{};
    // The first pass left the handle on the last entry's row, and the rewrite is given no key, so
    // this entry's row is read again before it is changed.
    stored = dbi_read(advances(), readmode::exact, key, 1, lockflag::lock, &head, sizeof head) >= 0;
    // Only the difference moves: with a balance of 500 and 40 allocated before, a new amount of
    // 100 leaves 440, while an amount of 0 gives the 40 back and leaves 540.
    head.balance -= amounts[n] - entries[n].allocated;
    stored = stored && dbi_rewrt(advances(), &head, sizeof head, 0) >= 0;
    std::snprintf(key, sizeof key, "%s", allocation_key(customer, order_no, entries[n].number).c_str());
    if (!stored) break;
    if (!detail_found[n]) {
      // Nothing was allocated and nothing is now, so no empty allocation row is written.
      if (amounts[n] <= 0) continue;
      opadvd_rec detail{};
      std::memcpy(detail.key, key, sizeof detail.key - 1);
      detail.amount = amounts[n];
      stored = dbi_write(allocations(), &detail, sizeof detail, 0) >= 0;
      continue;
    }
    opadvd_rec detail{};
    stored = dbi_read(allocations(), readmode::exact, key, 1, lockflag::lock, &detail, sizeof detail) >= 0;
    if (!stored) break;
    if (amounts[n] <= 0) {
      stored = dbi_erase(allocations(), 0) >= 0;
    } else {
      detail.amount = amounts[n];
      stored = dbi_rewrt(allocations(), &detail, sizeof detail, 0) >= 0;
    }
  }
  release_all();
  if (stored) return -1;
  // A row taken could not be stored: the completion's transaction is
  // refused, so that no advance keeps a change without its allocation.
  dbi_failx("an advance payment allocation could not be stored");
  return 0;
}

// Stops at the first amount refused, and leaves *refused alone when there is none. With a balance
// of 60 and 40 already held by the order, 100 is accepted and 100.01 refused. Both sides are
// rounded to 2 decimals, so that a binary remainder in the sum does not refuse the full amount.
const char* advance_amount_refusal(const std::vector<advance_entry>& entries, const std::vector<double>& amounts,
                                   std::size_t* refused) {
  for (std::size_t n = 0; n < entries.size() && n < amounts.size(); ++n) {
    // What the advance can give the order: its open balance and what the
    // order holds of it already.
    const double available = vemoround(entries[n].balance + entries[n].allocated, 2, 0);
    if (amounts[n] < 0 || vemoround(amounts[n], 2, 0) > available) {
      *refused = n;
      return "adv_amount_refused";
    }
  }
  return nullptr;
}

// Both limits are inclusive: for a minimum of 200 and an order value of 1000, totals of 200 and
// 1000 pass, 199.99 and 1000.01 do not.
const char* advance_total_refusal(double total, double minimum, double order_value) {
  if (total < minimum) return "adv_too_small";
  if (total > order_value) return "adv_too_big";
  return nullptr;
}

// Repeats the input until the operator abandons it or the amounts pass the total check, the check
// per advance and, where needed, a confirmation. The request is filled only on acceptance, so a
// false result leaves it untouched.
bool advance_allocation_entered(const char* customer, const char* order_no, double minimum, double order_value,
                                advance_request* request) {
  openform(kAdvancePaymentsForm);
  char minimum_text[16];
  std::snprintf(minimum_text, sizeof minimum_text, "%12.2f", minimum);
  putfield(kAdvancePaymentsForm, "cust_prompt", fmsg("cust_prompt", 0), "cust_no", customer, "min_adv_prompt",
           fmsg("min_adv_prompt", 0), "min_adv_req", minimum_text, "advance_no_prompt", fmsg("advance_no_prompt", 0),
           "balance_prompt", fmsg("balance_prompt", 0), "alloc_prompt", fmsg("alloc_prompt", 0), 0);
  bool existing = false;
  std::vector<advance_entry> entries = advance_list_load(customer, order_no, &existing);
  // The form has eight lines, so only the first eight advances in key order are offered and
  // counted towards the minimum.
  if (entries.size() > max_rows) entries.resize(max_rows);
  double available = 0;
  for (const advance_entry& entry : entries) available += entry.balance;
  if (available < minimum) {
    closform(kAdvancePaymentsForm);
    return false;
  }
  // The input fields write straight into these buffers, so the vector must not be resized while
  // the form is in use. It lives outside the loop so that a refused entry comes back as typed.
  std::vector<std::array<char, 21>> texts(entries.size());
  for (std::size_t n = 0; n < entries.size(); ++n) {
    char balance[16];
    std::snprintf(balance, sizeof balance, "%12.2f", entries[n].balance);
    putarray(kAdvancePaymentsForm, "advance_no", static_cast<int>(n) + 1, entries[n].number.c_str(), 0);
    putarray(kAdvancePaymentsForm, "balance", static_cast<int>(n) + 1, balance, 0);
    std::snprintf(texts[n].data(), texts[n].size(), "%.2f", entries[n].allocated);
  }
  bool entered = false;
  for (;;) {
    for (std::size_t n = 0; n < entries.size(); ++n)
      AccessScreen(bindkind::input, nullptr, nullptr, static_cast<int>(n) + 1, "alloc_amnt", static_cast<int>(n) + 1,
                   texts[n].data(), "S12", 0, 0);
    fkeys(fmsg("f1_f9", 0), 0);
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("VALIDGET", "advance_allocation", __LINE__);
    enewget(0, static_cast<int>(entries.size()), 1, 1, 0);
    setkeys(0);
    if (*Getfnkey() == fkey::abandon) break;
    if (*Getfnkey() != fkey::accept) continue;
    std::vector<double> amounts;
    double total = 0;
    for (const auto& text : texts) {
      // A field left blank converts to 0, which the store treats as no allocation and erases an
      // existing one.
      amounts.push_back(std::atof(text.data()));
      total += amounts.back();
    }
    if (const char* refusal = advance_total_refusal(total, minimum, order_value)) {
      fpopmsg(refusal, 0);
      continue;
    }
    std::size_t refused = 0;
    if (const char* refusal = advance_amount_refusal(entries, amounts, &refused)) {
      char available[16];
      std::snprintf(available, sizeof available, "%.2f", entries[refused].balance + entries[refused].allocated);
      fpopmsg(refusal, entries[refused].number.c_str(), available, 0);
      continue;
    }
    // Exactly the minimum is taken without a question; more than that must be confirmed, and any
    // key but accept returns to the amounts.
    if (total > minimum) {
      allowkey(fkey::abandon, fkey::accept, 0);
      if (poplist(fmsg("F9F1_accept_adv", 0), nullptr) != fkey::accept) continue;
    }
    request->entries = entries;
    request->amounts = amounts;
    request->total = total;
    entered = true;
    break;
  }
  closform(kAdvancePaymentsForm);
  return entered;
}

// An order outside the conditions returns with needed false and passes freely. Once needed is set,
// each failure leaves entered false, which makes advance_payments_stored refuse the order later.
advance_request advance_payments_asked(order_cycle* c) {
  advance_request request;
  const ophead_rec& h = c->order->header;
  if (!UsingProject("DA0688") || c->settings->consolidated || c->customer.consolidation[0] == 'O' ||
      c->totals.net_value <= 0)
    return request;
  request.needed = true;
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", h.customer);
  slcust_rec row{};
  slcust_xstruct extension{};
  // The extension table is selected before the read, which then fills the extension holding the
  // percentage along with the customer row.
  FXSelect(slcust_file_no, slcadv_file);
  if (!FileReadx(slcust_file_no, 3, -1, "D", 1, key, lockflag::none, &row, &extension, 0, 0, sizeof extension)) {
    fpopmsg(*Geterrcode() == dbstatus::table_held ? "cust_rec_locked" : "cust_file_err", h.customer, 0);
    return request;
  }
  if (extension.min_adv_req <= 0) {
    request.needed = false;
    return request;
  }
  // A net value of 2000 at 25 percent asks for at least 500.
  const double minimum = c->totals.net_value * extension.min_adv_req / 100;
  request.entered = advance_allocation_entered(h.customer, c->order->number, minimum, c->totals.net_value, &request);
  if (!request.entered) fpopmsg("no_advance", 0);
  return request;
}

// The header's advance total is set only after the store succeeded, so it never shows an amount
// that was not booked.
bool advance_payments_stored(order_cycle* c, const advance_request& request) {
  if (!request.needed) return true;
  if (!request.entered ||
      advance_allocation_store(c->order->header.customer, c->order->number, request.entries, request.amounts) != -1)
    return false;
  c->header_ext.advance_amnt = request.total;
  return true;
}
