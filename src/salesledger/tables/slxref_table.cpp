// The dictionary definitions of slxref.m and slxrefr.m, and the numbering
// of the sequenced cross-references.
#include "src/salesledger/tables/slxref_table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/core/values/dates.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/values/strings.h"
#include "src/datafile/access/row_access.h"

namespace {

// Registers two layouts of the item cross-reference, and numbers, converts and reads the sequenced
// one. Plain rows are keyed by customer and settling item; sequenced rows add five digits, so that
// rows of one item have distinct keys. A new row's number is one more than xref_last_sequence
// returns, and xref_to_xrefr builds the row under it without writing it. xref_read_next_of_item
// finds rows by the 18 characters both keys start with.
const dictionary::Registration slxref_definition({
    slxref_file_no, "slxref", slxref_table, "SLFILESDD", "Sales ledger item cross-references", 'S',
    sizeof(slxref_rec),
    {DICTIONARY_FIELD("owner", 1, slxref_rec, owner),
     DICTIONARY_FIELD("settled_item", 1, slxref_rec, settled_item),
     DICTIONARY_FIELD("xref_date", 1, slxref_rec, date),
     DICTIONARY_FIELD("amount", 5, slxref_rec, amount),
     DICTIONARY_FIELD("reference", 1, slxref_rec, reference),
     DICTIONARY_FIELD("item_type", 1, slxref_rec, item_type),
     DICTIONARY_FIELD("currency", 1, slxref_rec, currency),
     DICTIONARY_FIELD("posting_date", 1, slxref_rec, posting_date)},
    {{"slxref_owner", {"owner"}, false}},
    {}});

// The second key leads from a settled item back to the items that settled it, in date order, and
// rows may share it.
const dictionary::Registration slxrefr_definition({
    slxrefr_file_no, "slxrefr", slxrefr_table, "SLFILESDD", "Sales ledger sequenced item cross-references", 'S',
    sizeof(slxrefr_rec),
    {DICTIONARY_FIELD("xref_key", 1, slxrefr_rec, key),
     DICTIONARY_FIELD("settled_item", 1, slxrefr_rec, settled_item),
     DICTIONARY_FIELD("xref_date", 1, slxrefr_rec, date),
     DICTIONARY_FIELD("amount", 5, slxrefr_rec, amount),
     DICTIONARY_FIELD("reference", 1, slxrefr_rec, reference),
     DICTIONARY_FIELD("item_type", 1, slxrefr_rec, item_type),
     DICTIONARY_FIELD("currency", 1, slxrefr_rec, currency),
     DICTIONARY_FIELD("posting_date", 1, slxrefr_rec, posting_date),
     DICTIONARY_FIELD("settled_key", 1, slxrefr_rec, settled_key)},
    {{"slxrefr_key", {"xref_key"}, true}, {"slxrefr_settled", {"settled_key"}, false}},
    {}});

constexpr int read_instance = 3;
constexpr int owner_length = 18;

}  // namespace

int xref_last_sequence(const char* customer, const char* owning_item) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s%-10.10s", customer, owning_item);
  const std::string owner = key;
  int last = 0;
  slxrefr_rec row{};
  // The key has no sequence, so reading starts at the item's lowest row: "C1      CASH1     "
  // sorts before the same text followed by 00001.
  bool found = FileReadFrom(slxrefr_file_no, read_instance, 1, key, &row) != 0;
  for (; found && owner.compare(0, owner_length, row.key, owner_length) == 0;
       found = FileRead(slxrefr_file_no, read_instance, "N", 1, key, 0, &row, 0) != 0) {
    const int sequence = std::atoi(std::string(row.key + owner_length, 5).c_str());
    // The highest number is kept, not a count, so gaps do no harm: rows 00001 and 00004 give 4.
    if (sequence > last) last = sequence;
  }
  // Only a missing row or the end of the table ends the item's rows: a read
  // that failed would number the next row over one already on file.
  if (!found && !dbstatus::no_row(*Geterrcode())) return -1;
  return last;
}

void xref_to_xrefr(const slxref_rec& plain, slxrefr_rec* sequenced, int sequence) {
  *sequenced = slxrefr_rec{};
  // The precisions end the reads at 8 and 10 characters, because owner has no terminator. C1,
  // CASH1 and 1 give "C1      CASH1     00001".
  std::snprintf(sequenced->key, sizeof sequenced->key, "%-8.8s%-10.10s%05d", plain.owner, plain.owner + 8, sequence);
  std::memcpy(sequenced->settled_item, plain.settled_item, sizeof plain.settled_item);
  std::memcpy(sequenced->date, plain.date, sizeof plain.date);
  sequenced->amount = plain.amount;
  std::memcpy(sequenced->reference, plain.reference, sizeof plain.reference);
  std::memcpy(sequenced->item_type, plain.item_type, sizeof plain.item_type);
  std::memcpy(sequenced->currency, plain.currency, sizeof plain.currency);
  std::memcpy(sequenced->posting_date, plain.posting_date, sizeof plain.posting_date);
  // Only ten of settled_item's twelve characters go into the key. The day number is right-aligned
  // in eight places so that character order is date order; 8 + 10 + 8 leaves one byte for the
  // terminator.
  std::snprintf(sequenced->settled_key, sizeof sequenced->settled_key, "%-8.8s%-10.10s%8ld", plain.owner,
                plain.settled_item, datchk(field_text(plain.date, 8).c_str()));
}

int xref_read_next_of_item(const char* key, slxrefr_rec* row, int instance, int lock) {
  char position[121] = {};
  std::snprintf(position, sizeof position, "%-18.18s", key);
  slxrefr_rec ignored{};
  if (FileRead(slxrefr_file_no, instance, "D", 1, position, 0, &ignored, 0)) {
    std::snprintf(position, sizeof position, "%-18.18s", key);
    // An exact hit is a row keyed by the 18 characters alone: it is the next row.
    if (!lock) {
      *row = ignored;
      return 1;
    }
    // The first read took no lock, so the row is read again with one, and the caller gets this
    // second copy.
    return FileRead(slxrefr_file_no, instance, "D", 1, position, 1, row, 0);
  }
  // Only these two statuses let the search go on to the next row; any other is left standing for
  // the caller.
  if (*Geterrcode() != -2 && *Geterrcode() != -4) return 0;
  return FileRead(slxrefr_file_no, instance, "N", 1, position, lock, row, 0);
}
