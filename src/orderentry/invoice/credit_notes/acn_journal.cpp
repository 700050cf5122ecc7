// The sales-ledger journal rows of queued automatic credit notes.
#include "src/orderentry/invoice/credit_notes/acn_journal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/output/printlog.h"
#include "platform/core/values/strings.h"
#include "platform/core/storage/table_handle.h"
#include "platform/core/values/times.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderentry/invoice/credit_notes/acn_post_queue.h"
#include "src/pricing/periods/periods.h"
#include "src/salesledger/customer_read.h"
#include "src/salesledger/journals/journal_batch_post.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/salesledger/tables/slitem_table.h"

namespace {

constexpr int acn_journal_read_instance = 3;  // read only

template <std::size_t N>
void acn_journal_put(char (&to)[N], const char* from, std::size_t width = N - 1) {
  std::snprintf(to, N, "%.*s", static_cast<int>(width < N - 1 ? width : N - 1), from);
}

// The row of the customer, all blank when it is not on file; false when it
// could not be read (the status code tells).
bool customer_of(const char* account, slcust_rec* customer) {
  *customer = slcust_rec{};
  return read_customer_on_instance(acn_journal_read_instance, account, customer) != CustomerRead::failed;
}

// The text at byte 324 of the credited invoice's ledger item, empty when
// the item is not on file; false when it could not be read.
bool item_text(const char* account, const char* reference, std::string* text) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s%-10.10s", account, reference);
  slitem_rec item{};
  text->clear();
  if (FileRead(slitem_file_no, acn_journal_read_instance, "D", 1, key, 0, &item, 0)) {
    *text = field_text(item.text_324, 4);
    return true;
  }
  return dbstatus::no_row(*Geterrcode());
}

// The work file and the journal table of a posting, closed on every way out.
class PostingTables {
 public:
  explicit PostingTables(const std::string& work_file)
      : work_(opened(dbi_open(work_file.c_str(), 0, 0, 0))),
        journal_(opened(dbi_open(buildpath("SLFILESDD", "sljrn.m"), 2, 0, 0))) {}
  bool open() const { return work() >= 0 && journal() >= 0; }
  int work() const { return work_.handle(); }
  int journal() const { return journal_.handle(); }

 private:
  static int opened(int handle) { return handle < 0 ? -1 : handle; }
  TableHandle work_;
  TableHandle journal_;
};

// The next work row in key order (the first with first set); false at the end.
bool next_work_row(int work, bool first, char* key, acn_work_row* row) {
  return ARead(work, first ? readmode::first : readmode::next, key, 1, lockflag::none, row, sizeof *row) >= 0;
}

}  // namespace

int acn_journal_row(const acn_work_row& work, const char* batch, int count, int journal, int calendar) {
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  const std::string account = field_text(work.account, 8);
  // A customer or item that cannot be read would leave the row without its
  // texts: it is not written.
  slcust_rec customer{};
  std::string invoice_text;
  if (!customer_of(account.c_str(), &customer) ||
      !item_text(account.c_str(), work.invoice_reference, &invoice_text))
    return *Geterrcode() < 0 ? *Geterrcode() : dbstatus::error;
  slcash_rec row{};
  sl_journal_common& fields = *reinterpret_cast<sl_journal_common*>(&row.common);
  char item_reference[16];
  std::snprintf(item_reference, sizeof item_reference, "%6s/%03d", batch, count);
  char part[8];
  std::snprintf(part, sizeof part, "/%03d", 1);
  std::snprintf(fields.key, sizeof fields.key, "%-6.6s%-*.*s%-*.*s%-4.4s", batch, 8, 8, account.c_str(), 10, 10,
                item_reference, part);
  acn_journal_put(fields.date, Getsysdate(), 8);
  acn_journal_put(fields.name, customer.name, sizeof customer.name);
  acn_journal_put(fields.customer_text, customer.alpha, sizeof customer.alpha);
  acn_journal_put(fields.currency, customer.currency, 3);
  acn_journal_put(fields.narrative, fmsg("ACN_post", 0), 10);
  acn_journal_put(fields.references[1], work.invoice_reference, sizeof work.invoice_reference);
  acn_journal_put(fields.references[2], work.credit_reference, sizeof work.credit_reference);
  fields.reference_amounts[1] = work.amount;
  fields.reference_amounts[2] = -work.amount;
  acn_journal_put(fields.posted, "N");
  acn_journal_put(fields.analysis[0], customer.text_312, sizeof customer.text_312);
  acn_journal_put(fields.analysis[1], customer.text_324, sizeof customer.text_324);
  acn_journal_put(fields.analysis[2], customer.text_336, sizeof customer.text_336);
  acn_journal_put(fields.user, ch_getuser());
  acn_journal_put(fields.entry_date, Getsysdate(), 8);
  acn_journal_put(fields.entry_time, Getsystime(), 8);
  acn_journal_put(row.tail.code, invoice_text.c_str());
  acn_journal_put(row.tail.text_8, Getsysdate(), 8);
  char period[3] = "", year[3] = "";
  if (period_lookup(Getsysdate(), period, year, SysKeyValue("FINPERCAL", "10"), calendar)) {
    acn_journal_put(row.tail.text_2, period);
    std::snprintf(row.tail.text_4, sizeof row.tail.text_4, "%4d", full_year(std::atoi(year)));
  }
  return slcash_AWrite(journal, &row, nullptr, 0);
}

void acn_batch_post(const char* batch) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("sl", "journal_entry", 10);
  sl_journal_batch_post(batch);
  restapp(saved);
}

int acn_journal_post(const std::string& work_file) {
  PostingTables tables(work_file);
  if (!tables.open()) {
    // The queued credit notes stay unmatched: the log says so.
    printlog(fmsg("acn_jrn_unopened", 0), 0);
    return 0;
  }
  const CalendarTable calendar;
  const int sysdir = SysDirHandle(1, 2);
  int written = 0;
  char key[121] = "";
  acn_work_row work{};
  bool more = next_work_row(tables.work(), true, key, &work);
  while (more) {
    // One batch: its number and its rows stand or fall together.
    TransactionScope batch_rows;
    char number[5] = "";
    if (!acn_batch_number(sysdir, tables.journal(), number)) {
      batch_rows.fail("no journal batch number");
      printlog(fmsg("no_acn_jrn_batch", 0), 0);
      break;
    }
    char batch[8];
    std::snprintf(batch, sizeof batch, "SJ%s", number);
    int count = 0;
    for (; more && count < acn_batch_rows; more = next_work_row(tables.work(), false, key, &work)) {
      if (acn_journal_row(work, batch, count + 1, tables.journal(), calendar.handle()) < 0) break;
      ++count;
    }
    if (more && count < acn_batch_rows) {
      batch_rows.fail("a journal row was not written");
      printlog(fmsg("acn_jrn_write_failed", batch, 0), 0);
      break;
    }
    if (!batch_rows.commit()) {
      printlog(fmsg("acn_jrn_write_failed", batch, 0), 0);
      break;
    }
    written += count;
    acn_batch_post(batch);
  }
  return written;
}
