// The rewrite of a repriced line while another user works on it: the line is
// read again with its lock as it stands at its rewrite, so that a change
// committed since the walk's shared reads began stays.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/cyclor/reprice_rewrite.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "tools/other_process.h"
#include "tools/pricing_fixture.h"

namespace {

using pricing_fixture::Company;
using pricing_fixture::write_row;

ophead_rec standard_order() {
  ophead_rec header = ophead_new();
  set_row_text(header.order_no, ophead_key("SO1"));
  set_row_text(header.customer, "C1");
  set_row_text(header.status, "S");
  set_row_text(header.price_list, "A");
  return header;
}

// Template SO1 (band A) with line 1: product P1 at 50, 2 ordered; price list
// A gives P1 at 60.
void build_rewrite_company(Company& company) {
  company.build();
  company.add_vat_code("S", 20);
  company.add_customer("C1", "");
  const ophead_rec header = standard_order();
  write_row(company.path_of("ophead"), &header, sizeof header);
  opdet_rec line = opdet_new();
  opdet_set_key(line, "SO1", 1);
  set_row_text(line.line_type, "P");
  set_row_text(line.product, "P1");
  line.list_price = line.net_price = line.unit_list_price = line.unit_net_price = 50;
  line.unit_qty_ordered = line.qty_ordered = 2;
  set_row_text(line.vat_ind, "Y");
  set_row_text(line.vat_code, "S");
  company.add_line(line);
  char row[120] = {};
  std::snprintf(row, 34, "%-3.3s%-20.20s  %-8.8s", "A", "P1", "");
  const double price = 60;
  std::memcpy(row + 62, &price, sizeof price);
  write_row(company.path_of("oplist"), row, sizeof row);
}

// What the other user does to line SO1 1 once the walk has read it.
enum class other_user {
  changes_quantity,     // 5 ordered, committed at once
  prices_it_at_60,      // its list and net price set to 60 and 5 ordered, committed at once
  holds_then_changes,   // 5 ordered, held 300 ms before the commit
  holds_past_the_wait,  // 5 ordered, held until the rewrite has given up, then rolled back
  deletes,              // deleted, committed at once
};

// The other user's side, in a process of its own: waits for the go, does its
// change in a transaction of its own, says 'h' while it holds the line
// (after the commit when it does not hold it).
int other_user_works(const std::string& path, other_user what, fixture::Signal& go, fixture::Signal& told,
                     fixture::Signal& finished) {
  go.wait();
  const int handle = dbi_open(path.c_str(), 2, 0, 0);
  char key[32] = {};
  std::snprintf(key, sizeof key, "%s", opdet_key("SO1", 1).c_str());
  opdet_rec line{};
  if (handle < 0 || dbi_beginx() < 0 ||
      dbi_read(handle, readmode::exact, key, 1, lockflag::lock, &line, sizeof line) < 0)
    return 1;
  if (what == other_user::deletes) {
    if (dbi_erase(handle, 0) < 0) return 2;
  } else {
    line.unit_qty_ordered = line.qty_ordered = 5;
    if (what == other_user::prices_it_at_60) line.list_price = line.net_price = 60;
    if (dbi_rewrt(handle, &line, sizeof line, 0) < 0) return 2;
  }
  if (what == other_user::holds_then_changes || what == other_user::holds_past_the_wait) {
    told.send('h');
    if (what == other_user::holds_past_the_wait) {
      finished.wait();
      dbi_abortx();
      return 0;
    }
    usleep(300 * 1000);
    return dbi_commitx() < 0 ? 3 : 0;
  }
  const int committed = dbi_commitx();
  told.send('c');
  return committed < 0 ? 3 : 0;
}

}  // namespace

TEST(RepriceRewrite, TheLineIsPricedAsItStandsAtItsRewrite) {
  struct Case {
    const char* name;
    other_user what;
    reprice_rewrite_result result;
    bool waited;
    bool stored;  // the line is still there
    double quantity, list_price, value;
  };
  const Case cases[] = {
      {"changed", other_user::changes_quantity, reprice_rewrite_result::rewritten, false, true, 5, 60, 250},
      {"priced", other_user::prices_it_at_60, reprice_rewrite_result::unchanged, false, true, 5, 60, 0},
      {"held", other_user::holds_then_changes, reprice_rewrite_result::rewritten, true, true, 5, 60, 250},
      {"held too long", other_user::holds_past_the_wait, reprice_rewrite_result::held, true, true, 2, 50, 0},
      {"deleted", other_user::deletes, reprice_rewrite_result::gone, false, false, 0, 0, 0},
  };
  setenv("CYCLOR_LOCKWAIT", "0.5", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Company company((std::string("reprice-rewrite-") + std::to_string(int(c.what))).c_str());
    build_rewrite_company(company);
    const std::string path = company.path_of("opdet");
    // The other user's process is forked before this one opens anything.
    fixture::Signal go, told, finished;
    const pid_t pid = fork();
    if (pid == 0) _exit(other_user_works(path, c.what, go, told, finished));

    int handle = -1;
    AOpen(path.c_str(), nullptr, 1, &handle, 0, 0);
    ASSERT_GE(handle, 0);
    // The walk: its shared reads find the line as it was.
    ASSERT_GE(dbi_beginx(), 0);
    char key[32] = {};
    std::snprintf(key, sizeof key, "%s", opdet_key("SO1", 1).c_str());
    opdet_rec seen{};
    ASSERT_GE(ARead(handle, readmode::exact, key, 1, lockflag::none, &seen, int(opdet_size)), 0);
    go.send('g');
    told.wait();

    bool waited = false;
    reprice_work work;
    const reprice_rewrite_result result =
        reprice_rewrite_line(handle, standard_order(), seen, reprice_new_price(standard_order(), seen, reprice_tables{}),
                             reprice_tables{}, work, [&] {
          EXPECT_GE(dbi_commitx(), 0);  // the walk lets go of its shared reads
          waited = true;
        });
    if (dbi_in_transaction()) {
      EXPECT_GE(dbi_commitx(), 0);
    }
    finished.send('f');
    int exit_status = -1;
    waitpid(pid, &exit_status, 0);
    EXPECT_TRUE(WIFEXITED(exit_status) && WEXITSTATUS(exit_status) == 0) << exit_status;
    EXPECT_EQ(int(result), int(c.result));
    EXPECT_EQ(waited, c.waited);

    opdet_rec stored{};
    const int found = ARead(handle, readmode::exact, key, 1, lockflag::none, &stored, int(opdet_size));
    ASSERT_EQ(found >= 0, c.stored) << found;
    if (!c.stored) continue;
    EXPECT_DOUBLE_EQ(stored.unit_qty_ordered, c.quantity);
    EXPECT_DOUBLE_EQ(stored.list_price, c.list_price);
    EXPECT_DOUBLE_EQ(stored.net_price, c.list_price);
    EXPECT_DOUBLE_EQ(stored.unit_net_price, c.result == reprice_rewrite_result::rewritten ? 60 : 50);
    EXPECT_DOUBLE_EQ(stored.value, c.value);
    // The line's lock was given back: another user can take it at once.
    EXPECT_EQ(fixture::in_child([&] { return fixture::hold_row(path, opdet_key("SO1", 1)) ? 0 : 1; }), 0);
  }
  unsetenv("CYCLOR_LOCKWAIT");
}
