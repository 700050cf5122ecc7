// Nominal transaction rows written from a posting's work table with the
// numbers of the blocks the posting reserved.
#include "src/nominal/posting/nl_transactions.h"

#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/status.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/number_series.h"
#include "src/datafile/access/row_access.h"

namespace {

// Width of both running numbers, which matches the ten-character columns the group and sequence
// keys are built on.
constexpr int number_width = 10;
constexpr int work_reference_key = 2;

// Nominal transactions: by year, code and period, and by each element of
// the code; many rows share a key.
const dictionary::Registration nltran_definition({
    nltran_file, "nltran", "nltran.m", "NLFILESDD", "Nominal transactions", 'S', nltran_row_size,
    {{"tran_key", 1, 0, 20},
     {"element1", 1, 22, 16},
     {"element2", 1, 40, 14},
     {"element3", 1, 56, 12},
     {"element4", 1, 70, 10},
     {"element5", 1, 82, 8},
     {"reference", 1, nltran_reference_at, 10},
     {"amount", 5, 189, 8},
     {"transaction_group", 1, nltran_group_at, 10},
     {"sequence_no", 1, nltran_sequence_at, 10}},
    {{"nltran_key", {"tran_key"}, false},
     {"nltran_element1", {"element1"}, false},
     {"nltran_element2", {"element2"}, false},
     {"nltran_element3", {"element3"}, false},
     {"nltran_element4", {"element4"}, false},
     {"nltran_element5", {"element5"}, false},
     {"nltran_group", {"transaction_group", "sequence_no"}, false},
     {"nltran_reference", {"reference"}, false}},
    {}});

}  // namespace

// Row flags are matched to rows purely by position, so the caller must have built them in the same
// key 2 order. With flags 1, 0, 1 the rows take sequence + 1, group + 1 and sequence + 2. Rows
// written before a failure stay in the file, since nothing is undone here.
int NlTransactionsWrite(int transaction_handle, int work_handle, const std::vector<char>& row_flags,
                        char* sequence, char* group,
                        const std::function<bool(const nl_posting_work_rec&)>& written) {
  char key[121] = {};
  nl_posting_work_rec row{};
  std::size_t n = 0;
  for (int mode = readmode::first;; mode = readmode::next, ++n) {
    const int status = ARead(work_handle, mode, key, work_reference_key, lockflag::none, &row, sizeof row);
    // An empty work table counts as success and uses up no number.
    if (status == dbstatus::end_of_file || (status == dbstatus::missing && mode == readmode::first)) return 1;
    // More rows than flags stops the run, while surplus flags go unnoticed.
    if (status < 0 || n >= row_flags.size()) return 0;
    // The counter moves on before it is used, so it must arrive holding the last number already
    // taken.
    char* counter = row_flags[n] ? sequence : group;
    AdvanceAlnum(counter, 1, number_width);
    std::memcpy(row.transaction + nltran_sequence_at, counter, number_width);
    // The number fills offsets 381 to 390, and the terminator goes to 391.
    row.transaction[nltran_sequence_at + number_width] = '\0';
    // The selection is repeated for every row because the origin test below can change it.
    FXSelect(nltran_file, nltrane_file);
    if (UsingDA0838Or0789() && std::strncmp(row.transaction + nltran_origin_at, "PI", 2) == 0)
      FXSelect(nltran_file, nltrnvp_file);
    if (!FileWritex(nltran_file, 1, transaction_handle, row.transaction, row.extension, 0, nltran_row_size,
                    nltran_extension_size))
      return 0;
    // The callback runs after the write, so a refusal ends the run but leaves this row written.
    if (written && !written(row)) return 0;
  }
}
