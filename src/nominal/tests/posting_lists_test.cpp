// Posting lines kept in named lists on the consolidation master, blocks of
// counter numbers, yes-or-no keys, the balance changes of a posting and its
// numbered transaction rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/posting/nl_balances.h"
#include "src/nominal/posting/nl_transactions.h"
#include "src/nominal/posting/posting_lists.h"
#include "src/nominal/posting/posting_numbers.h"
#include "tools/run_company.h"

namespace {

// CONLINKEDL switches the lists on. The two counters hold the last number given out, and the two
// yes-or-no keys start with the opposite of what their test sets.
const char* const master_keys = R"(
system CONLINKEDL "YES"
system NLSEQUENCE "0000000041"
system NLSEQGROUP "G000000009"
system NLPDETBAL "YES"
system NLADJPRINT "NO"
)";

TEST(PostingLists, InactiveWithoutTheSwitch) {
  // The feature is on but the key says NO, so the key alone is enough to keep the lists off.
  fixture::RunCompany company("system CONLINKEDL \"NO\"\n", "posting_lists_off", {"DA0651"});
  LinkedList list{};
  // Starting at -1 shows that the call itself writes the 0.
  int active = -1;
  int owner = 0;
  ConLinkedList(posting_list::create, posting_list::by_name, &owner, &list, "post.wrk", &active);
  EXPECT_EQ(active, 0);
  EXPECT_FALSE(list_created(&list));
}

TEST(PostingLists, ListWrittenByOneProgramReadByAnother) {
  fixture::RunCompany company(master_keys, "posting_lists", {"DA0651"});
  // The two programs are told apart by the addresses of these integers, not by their values, which
  // are both 0.
  int writer = 0, reader = 0;
  LinkedList list{};
  int active = 0;
  LinkedList* written = ConLinkedList(posting_list::create, posting_list::by_name, &writer, &list, "post.wrk", &active);
  ASSERT_EQ(active, 1);
  char line[posting_line_size] = {};
  for (const char* text : {"first line\n", "second line\n"}) {
    // The buffer must be filled again for each entry, since writing one empties it.
    std::snprintf(line, sizeof line, "%s", text);
    WriteListEntry(written, line);
    EXPECT_EQ(line[0], '\0');
  }
  // A second create under the name gives the list already made.
  LinkedList other{};
  EXPECT_EQ(ConLinkedList(posting_list::create, posting_list::by_name, &reader, &other, "post.wrk", &active), written);
  EXPECT_FALSE(list_created(&other));

  // A find needs no list of its own: it returns the one made under the name and makes the caller
  // its owner, which the release below relies on.
  LinkedList* found = ConLinkedList(posting_list::find, posting_list::by_name, &reader, nullptr, "post.wrk", &active);
  ASSERT_EQ(active, 1);
  ASSERT_EQ(found, written);
  // 1 asks for the first entry and 0 for the next. The answer is -1 with a line and 0 at the end
  // of the list or, as with 7, for a request that is neither.
  ASSERT_EQ(ListFirstNext(1, line, found), -1);
  EXPECT_STREQ(line, "first line\n");
  ASSERT_EQ(ListFirstNext(0, line, found), -1);
  EXPECT_STREQ(line, "second line\n");
  EXPECT_EQ(ListFirstNext(0, line, found), 0);
  EXPECT_EQ(ListFirstNext(7, line, found), 0);

  DumpListToFile(found);
  EXPECT_EQ(*Geterrcode(), 0);
  std::ostringstream dumped;
  // The dump goes to the company's directory under a name that includes the run's unique number.
  // The lines appear in the order written, with no newline added to their own.
  dumped << std::ifstream(company.path() + "/workll" + std::to_string(uniqueno()) + ".tmp").rdbuf();
  EXPECT_EQ(dumped.str(), "first line\nsecond line\n");

  // The reader now owns it: released by owner, the name is free again.
  ConLinkedList(posting_list::release, posting_list::by_owner, &reader, found, "", &active);
  // A find that reports inactive here shows that the release removed the name as well as the
  // owner.
  ConLinkedList(posting_list::find, posting_list::by_name, &reader, nullptr, "post.wrk", &active);
  EXPECT_EQ(active, 0);
}

TEST(PostingLists, InactiveWhenEverySlotIsTaken) {
  fixture::RunCompany company(master_keys, "posting_lists_full", {"DA0651"});
  // One list and one owner more than there are slots, so that the last create has its own storage
  // and fails for want of a slot alone.
  static LinkedList lists[posting_list_slots + 1];
  static int owners[posting_list_slots + 1];
  int active = 0;
  for (int n = 0; n < posting_list_slots; ++n) {
    const std::string name = "list" + std::to_string(n);
    ConLinkedList(posting_list::create, posting_list::by_name, &owners[n], &lists[n], name.c_str(), &active);
    ASSERT_EQ(active, 1);
  }
  ConLinkedList(posting_list::create, posting_list::by_name, &owners[posting_list_slots],
                &lists[posting_list_slots], "one more", &active);
  EXPECT_EQ(active, 0);
  EXPECT_FALSE(list_created(&lists[posting_list_slots]));
  // The slots are kept outside this test, so each owner gives its slot back; otherwise later tests
  // in the process would find the lists full.
  for (int n = 0; n < posting_list_slots; ++n)
    ConLinkedList(posting_list::release, posting_list::by_owner, &owners[n], &lists[n], "", &active);
}

TEST(PostingNumbers, BlocksOfCounterNumbers) {
  fixture::RunCompany company(master_keys, "posting_numbers");
  char first[11] = {}, last[11] = {};
  // The first value is the counter before the block, not the first number to use: 41 and a count
  // of 3 give 41 and 44, so the block is 42 to 44. The key then holds 44.
  EXPECT_EQ(ReserveSysNumbers(3, "NLSEQUENCE", first, last, 10), 1);
  EXPECT_STREQ(first, "0000000041");
  EXPECT_STREQ(last, "0000000044");
  EXPECT_STREQ(SysKeyValue("NLSEQUENCE", "00"), "0000000044");
  // A count of zero succeeds and a missing key fails. Neither touches the caller's buffer, which
  // still reads 41 although the counter now stands at 44.
  EXPECT_EQ(ReserveSysNumbers(0, "NLSEQUENCE", first, last, 10), 1);
  EXPECT_EQ(ReserveSysNumbers(2, "NOSUCHKEY", first, last, 10), 0);
  EXPECT_STREQ(first, "0000000041");

  char sequence[11], group[11];
  // Two group numbers and no sequence numbers are asked for. The unneeded sequence is filled with
  // the word "unused", while the group moves from 9 to 11 and keeps its letter and width.
  ReserveNlNumbers(2, 0, sequence, group);
  EXPECT_STREQ(sequence, "unused");
  EXPECT_STREQ(group, "G000000009");
  EXPECT_STREQ(SysKeyValue("NLSEQGROUP", "00"), "G000000011");
}

TEST(PostingNumbers, YesNoKeysRewrittenOnlyWhenChanged) {
  fixture::RunCompany company(master_keys, "posting_yes_no");
  const int handle = dbi_open("sysdir.m", 2, 0, 0);
  ASSERT_GE(handle, 0);
  EXPECT_TRUE(SetSysKeyYesNo("NLPDETBAL", handle, 0));
  EXPECT_TRUE(SetSysKeyYesNo("NLADJPRINT", handle, 1));
  EXPECT_TRUE(SetSysKeyYesNo("NLADJPRINT", handle, 1));
  // A missing key counts as success, and the read further down shows that no row was made for it.
  EXPECT_TRUE(SetSysKeyYesNo("NLYDETBAL", handle, 0)) << "a key the company does not hold is left so";
  sysdir_rec row{};
  char key[121] = "NLPDETBAL";
  ASSERT_GE(dbi_read(handle, readmode::exact, key, 1, 0, &row, sizeof row), 0);
  EXPECT_STREQ(row.value, "NO");
  std::snprintf(key, sizeof key, "NLADJPRINT");
  ASSERT_GE(dbi_read(handle, readmode::exact, key, 1, 0, &row, sizeof row), 0);
  EXPECT_STREQ(row.value, "YES");
  std::snprintf(key, sizeof key, "NLYDETBAL");
  EXPECT_LT(dbi_read(handle, readmode::exact, key, 1, 0, &row, sizeof row), 0);
  dbi_close(handle, 0);
  // The handle is already closed, so the read fails, and unlike a missing key that gives false.
  EXPECT_FALSE(SetSysKeyYesNo("NLPDETBAL", handle, 1)) << "a table that cannot be read sets nothing";
}

// Reads a double at a byte offset of a raw row. The copy avoids an unaligned read, since a
// character buffer has no alignment to rely on.
double at(const char* row, int offset) {
  double value;
  std::memcpy(&value, row + offset, sizeof value);
  return value;
}

TEST(PostingBalances, ChangesAddedToTheFlaggedPeriodsOnly) {
  fixture::RunCompany company("table nlmast.m\nrow\ncode \"4000\"\ntable nlacc.m\nrow\ncode \"ACC1\"\n",
                              "posting_balances");
  LinkedList list{};
  ASSERT_EQ(nl_balance_list_create(&list), -1);
  nl_balance_entry entry{};
  // 1 means a new entry with zero amounts. After list_write the same code gives 0 and the amounts
  // gathered so far, so a caller can add to them and write the entry back.
  ASSERT_EQ(NlBalanceEntry('N', "4000", &entry, &list), 1);
  entry.current_balance += 50;
  entry.period_actual[2] += 50;
  entry.period_actual[3] += 7;  // a period without its flag
  list_write(&list, &entry);
  ASSERT_EQ(NlBalanceEntry('N', "4000", &entry, &list), 0);
  EXPECT_DOUBLE_EQ(entry.current_balance, 50);
  ASSERT_EQ(NlBalanceEntry('A', "ACC1", &entry, &list), 1);
  entry.opening_year_bal = -20;
  entry.account_future_move[2] = 3;
  list_write(&list, &entry);

  // Index 2 is period 3. Only that flag is set, so the 7 in period 4 must not reach the master
  // row.
  bool flags[nl_periods] = {};
  flags[2] = true;
  const int master = dbi_open((std::string(FilePrefix(nlmast_file)) + "nlmast.m").c_str(), 2, 0, 0);
  const int account = dbi_open((std::string(FilePrefix(nlacc_file)) + "nlacc.m").c_str(), 2, 0, 0);
  const nl_posting_tables tables{master, account};
  EXPECT_EQ(ApplyNlBalances(&list, flags, &tables), 1);

  char row[sizeof(nlmast_rec)] = {};
  char key[121] = "4000            ";
  ASSERT_GE(dbi_read(master, readmode::exact, key, 1, 0, row, sizeof(nlmast_rec)), 0);
  EXPECT_DOUBLE_EQ(at(row, 256), 50);        // current balance
  // The row has one slot ahead of period 1, so period 3, index 2 in the entry, lies at 264 + 8 * 3
  // = 288. The account's future movements at 364 are laid out the same way.
  EXPECT_DOUBLE_EQ(at(row, 264 + 8 * 3), 50);  // period 3
  EXPECT_DOUBLE_EQ(at(row, 264 + 8 * 4), 0);   // period 4 not flagged
  std::snprintf(key, sizeof key, "%-16.16s", "ACC1");
  ASSERT_GE(dbi_read(account, readmode::exact, key, 1, 0, row, sizeof(nlacc_rec)), 0);
  EXPECT_DOUBLE_EQ(at(row, 204), -20);
  EXPECT_DOUBLE_EQ(at(row, 364 + 8 * 3), 3);

  // A code without its row stops the run so that the posting rolls back.
  ASSERT_EQ(NlBalanceEntry('N', "9999", &entry, &list), 1);
  list_write(&list, &entry);
  // One code without a master row makes the whole call return 0, and the caller must not commit on
  // that.
  EXPECT_EQ(ApplyNlBalances(&list, flags, &tables), 0);
  list_free(&list);
  dbi_close(master, 0);
  dbi_close(account, 0);
}

TEST(PostingTransactions, WorkRowsWrittenInReferenceOrderWithTheirNumbers) {
  fixture::RunCompany company("table nltran.m\n", "posting_transactions");
  const std::string work_path = company.path() + "/nle.t";
  // The work file has two keys: the work key at the start and the 10-character reference inside
  // the transaction, which begins at byte 72. The second one lets the rows be read in reference
  // order.
  ASSERT_GE(dbi_create_keys(work_path.c_str(), 0, sizeof(nl_posting_work_rec), 0, 0,
                            {{0, 65, false}, {72 + nltran_reference_at, 10, false}}),
            0);
  const int work = dbi_open(work_path.c_str(), 2, 0, 0);
  // The references are written out of order, so that a run in the order of writing would give
  // different numbers.
  for (const char* reference : {"REF1", "REF3", "REF2"}) {
    nl_posting_work_rec row{};
    std::snprintf(row.work_key, sizeof row.work_key, "%-16.16s", reference);
    // Two characters of year, 16 of code and two of period make 20, and the terminator makes 21.
    std::snprintf(row.transaction, 21, "25%-16.16s01", "4000");
    std::snprintf(row.transaction + nltran_reference_at, 11, "%-10.10s", reference);
    ASSERT_GE(dbi_write(work, &row, sizeof row, 0), 0);
  }
  const int transactions = dbi_open((std::string(FilePrefix(nltran_file)) + "nltran.m").c_str(), 2, 0, 0);
  char sequence[11] = "0000000041", group[11] = "G000000009";
  // The flags follow reference order, not the order of writing: 1 takes the next sequence number
  // and 0 the next group number. REF1 gets 42, REF2 gets G000000010 and REF3 gets 43, and both
  // counters are left at the last number used.
  EXPECT_EQ(NlTransactionsWrite(transactions, work, {1, 0, 1}, sequence, group), 1);
  EXPECT_STREQ(sequence, "0000000043");
  EXPECT_STREQ(group, "G000000010");

  std::string numbers;
  char row[nltran_row_size] = {};
  // The first read takes the first row and the later ones step on, until a negative result marks
  // the end.
  for (int mode = readmode::first; dbi_read(transactions, mode, nullptr, 1, 0, row, sizeof row) >= 0;
       mode = readmode::next)
    numbers += std::string(row + nltran_reference_at, 4) + "=" + std::string(row + nltran_sequence_at) + " ";
  EXPECT_EQ(numbers, "REF1=0000000042 REF2=G000000010 REF3=0000000043 ");
  // A row without its flag is refused.
  EXPECT_EQ(NlTransactionsWrite(transactions, work, {1}, sequence, group), 0);
  dbi_close(transactions, 0);
  dbi_close(work, 0);
}

}  // namespace
