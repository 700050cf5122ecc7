// Nominal transaction rows written from a posting's work table with the
// numbers of the blocks the posting reserved.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

inline constexpr int nltran_file = 242;
inline constexpr int nltrane_file = 897;
inline constexpr int nltrnvp_file = 1028;
inline constexpr int nltran_row_size = 403;
inline constexpr int nltran_extension_size = 60;

#pragma pack(push, 1)
// A row of the posting work table: its work key, the transaction row and
// the transaction's extension row; key 2 is the transaction's reference.
struct nl_posting_work_rec {
  char work_key[72];
  char transaction[nltran_row_size];
  char extension[nltran_extension_size];
  char text_link[10];
};
#pragma pack(pop)
static_assert(sizeof(nl_posting_work_rec) == 545);
static_assert(offsetof(nl_posting_work_rec, transaction) == 72);
static_assert(offsetof(nl_posting_work_rec, extension) == 475);

// Places within the transaction row.
inline constexpr int nltran_reference_at = 109;
inline constexpr int nltran_origin_at = 181;
inline constexpr int nltran_group_at = 371;
inline constexpr int nltran_sequence_at = 381;
// The keys of a transaction group (group and sequence) and of a reference.
inline constexpr int nltran_group_key = 7;
inline constexpr int nltran_reference_key = 8;

// Writes every work row, in the order of key 2, as a new nltran.m row with
// its extension row (nltrnvp.m as well for origin "PI" when DA0838 or DA0789
// holds). The n-th row takes the next number after sequence (row flag 1)
// or after group (row flag 0); both advance in place (10 characters). 1
// when every row was written; 0 at the first row that could not be read or
// written, or that has no flag, or that written refuses (it is told of each
// row as written, with its number).
int NlTransactionsWrite(int transaction_handle, int work_handle, const std::vector<char>& row_flags,
                        char* sequence, char* group,
                        const std::function<bool(const nl_posting_work_rec&)>& written = nullptr);
