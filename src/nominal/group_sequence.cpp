// The posting group and sequence numbers of a nominal transaction row.
#include "src/nominal/group_sequence.h"

#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/number_series.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/posting/nl_transactions.h"

namespace {

// Stamps a transaction row with its posting group, its sequence number and a blank batch
// reference. The posting type decides which pair of counters serves the row, and it comes from the
// caller or from a master lookup that remembers its last answer. The row is written only after all
// the numbers are drawn, so a failure leaves it alone, though a group number already drawn stays
// in the caller's buffer for the next row.
constexpr int group_sequence_width = 10;
constexpr int group_sequence_code_at = 2;
constexpr int group_sequence_group_at = 371;
constexpr int group_sequence_batch_at = 392;

// The posting type of the last master read, kept with its code.
struct group_sequence_last_master {
  std::string code;
  char type = ' ';
};

// The posting type of the code's master: blank for a missing master, '\0'
// when the master cannot be read.
char group_sequence_master_type(int master_handle, const std::string& code) {
  // Kept between calls, so a run of rows on one code reads the master once. A missing master is
  // remembered too, as a blank type; the empty code only marks that nothing has been read yet.
  static group_sequence_last_master last;
  if (!last.code.empty() && last.code == code) return last.type;
  char key[121];
  nominal_code_key(key, code.c_str());
  nlmast_rec master{};
  const int status = ARead(master_handle, readmode::exact, key, 1, lockflag::none, &master, sizeof master);
  const bool found = status >= 0;
  // A failed read is not remembered, so the next row with this code tries the master again.
  if (!found && status != dbstatus::missing) return '\0';
  last.code = code;
  last.type = found && master.posting_type[0] ? master.posting_type[0] : ' ';
  return last.type;
}

}  // namespace

bool nl_assign_group_sequence(int master_handle, char* group_number, char* group_g_number, char* transaction_row,
                              const char* posting_type) {
  const std::string code(transaction_row + group_sequence_code_at, 16);
  const char type = master_handle == -1 ? (posting_type && *posting_type ? posting_type[0] : ' ')
                                        : group_sequence_master_type(master_handle, code);
  if (type == '\0') return false;
  const bool grouped = type == 'G';
  char* group = grouped ? group_g_number : group_number;
  // NextSeqKey answers -1 on success here. A group buffer that is already filled skips the draw,
  // which is how the rows of one posting keep one group.
  if (blank(group) && NextSeqKey(grouped ? "NLGGROUPNO" : "NLGROUPNO", group, group_sequence_width) != -1)
    return false;
  char sequence[group_sequence_width + 1];
  if (NextSeqKey(grouped ? "NLSEQGROUP" : "NLSEQUENCE", sequence, group_sequence_width) != -1) return false;
  std::memcpy(transaction_row + group_sequence_group_at, group, group_sequence_width);
  std::memcpy(transaction_row + nltran_sequence_at, sequence, group_sequence_width);
  std::memset(transaction_row + group_sequence_batch_at, ' ', group_sequence_width);
  return true;
}
