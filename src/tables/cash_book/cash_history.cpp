// The cash history rows kept beside the first row of each sales-ledger cash
// transaction.
#include "src/tables/cash_book/cash_history.h"

#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/tables/row_layouts.h"
#include "src/tables/cash_book/sales_cash_layout.h"

namespace {

// Registers the cash history table and keeps its rows in step with the cash rows. Writing and
// deleting pass the same test first and answer ok when it fails, so callers may hand over any cash
// row. Both then look the history row up by the first 24 bytes of the cash key through instance 2,
// and the outcome of that read decides what happens to the table.
const dictionary::Registration slcashh_definition({
    slcashh_file, "slcashh", "slcashh.m", "SLFILESDD", "Sales-ledger cash history", 'S', sizeof(slcashh_rec),
    {DICTIONARY_FIELD("cash_key", 1, slcashh_rec, key),
     DICTIONARY_FIELD("currency", 1, slcashh_rec, currency),
     DICTIONARY_FIELD("value", 5, slcashh_rec, value, 2),
     DICTIONARY_FIELD("closing_text", 1, slcashh_rec, closing_text)},
    {{"slcashh_key", {"cash_key"}, true}},
    {}});

// The character '0' (a printable digit), not a zero byte.
constexpr char fill = '0';
constexpr int history_instance = 2;

// The cash offset takes the place that the native offset has in the other cash field lists, and
// the history offset takes that of the SQL row. Repeated fields lie end to end: cash_846 has 3
// entries of 11 bytes, so it covers 846 to 878 and cash_879 follows directly.
#define HISTORY_FIELD(kind, cash_offset, member, width, entries) \
  LayoutField { LayoutField::kind, width, cash_offset, static_cast<int>(offsetof(slcashh_rec, member)), entries }
// Native cash offsets against history offsets.
constexpr LayoutField history_fields[] = {
    HISTORY_FIELD(text, 30, cash_30, 10, 1),
    HISTORY_FIELD(text, 40, cash_40, 4, 1),
    HISTORY_FIELD(text, 44, cash_44, 34, 1),
    HISTORY_FIELD(text, 78, cash_78, 10, 1),
    HISTORY_FIELD(text, 88, currency, 4, 1),
    HISTORY_FIELD(text, 92, cash_92, 12, 1),
    HISTORY_FIELD(text, 104, cash_104, 2, 1),
    HISTORY_FIELD(bytes, 106, cash_106, 8, 3),
    HISTORY_FIELD(bytes, 138, cash_138, 8, 3),
    HISTORY_FIELD(text, 844, cash_844, 2, 1),
    HISTORY_FIELD(text, 846, cash_846, 11, 3),
    HISTORY_FIELD(text, 879, cash_879, 11, 1),
    HISTORY_FIELD(text, 890, cash_890, 9, 1),
    HISTORY_FIELD(text, 899, cash_899, 9, 1),
    HISTORY_FIELD(bytes, 908, cash_908, 1, 1),
    HISTORY_FIELD(text, 1467, code, 4, 1),
    HISTORY_FIELD(text, 1471, text_8, 9, 1),
    HISTORY_FIELD(text, 1480, text_2, 3, 1),
    HISTORY_FIELD(text, 1483, text_4, 5, 1),
    HISTORY_FIELD(bytes, 1488, flag, 1, 1),
    HISTORY_FIELD(bytes, 1489, value, 8, 1),
    HISTORY_FIELD(text, 1807, closing_text, 17, 1),
};
#undef HISTORY_FIELD

// Byte 24 is where prefix (6), account (8) and reference (10) end. A row "/002" fails here, so it
// neither changes nor erases the history of its transaction.
bool first_row_of_transaction(const void* cash_row) {
  return UsingDA0848() && std::memcmp(static_cast<const char*>(cash_row) + 24, "/001", 4) == 0;
}

}  // namespace

int slcash_history_write(const void* cash_row) {
  if (!first_row_of_transaction(cash_row)) return dbstatus::ok;
  slcashh_rec history;
  // The fill has to come before the copies: fill_24 and fill_125 have no entry in the field list
  // and keep these characters.
  std::memset(&history, fill, sizeof history);
  std::memcpy(history.key, cash_row, sizeof history.key);
  // Direction 1 fills the history side from the cash side.
  layout_copy(history_fields, 1, reinterpret_cast<char*>(&history),
              const_cast<char*>(static_cast<const char*>(cash_row)));
  const int handle = FileHandle(slcashh_file, history_instance);
  slcashh_rec stored;
  // Only the status of this read matters; the stored row is not looked at. Missing leads to a new
  // row, any other negative status is returned as the failure, and the rest lead to a rewrite.
  const int found = ARead(handle, readmode::exact, reinterpret_cast<char*>(&history), 1, 0, &stored, sizeof stored);
  if (found == dbstatus::missing) return AWrite(handle, &history, sizeof history, 1);
  return found < 0 ? found : ARewrite(handle, &history, sizeof history, 1);
}

int slcash_history_delete(const void* cash_row) {
  if (!first_row_of_transaction(cash_row)) return dbstatus::ok;
  const int handle = FileHandle(slcashh_file, history_instance);
  slcashh_rec stored;
  // One byte longer than the key and zeroed, so the 24 copied characters are followed by an end
  // byte.
  char key[25] = {};
  std::memcpy(key, cash_row, 24);
  const int found = ARead(handle, readmode::exact, key, 1, 0, &stored, sizeof stored);
  if (found == dbstatus::missing) return dbstatus::ok;
  // AErase is given no key: it depends on the exact read just done on the same handle.
  return found < 0 ? found : AErase(handle);
}
