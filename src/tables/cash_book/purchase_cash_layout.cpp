// Purchase-ledger cash rows in their native and SQL layouts: the conversion,
// the access routines and the table definition.
#include "src/tables/cash_book/purchase_cash_layout.h"

#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/status.h"
#include "src/datafile/extensions/extension.h"
#include "src/tables/layout_access.h"
#include "src/tables/row_layouts.h"

namespace {

// Lets callers read and write purchase cash as native rows whichever layout the table stores. The
// access routines pass one record description, holding both row sizes, the extension size and the
// conversion, to the shared layout functions together with the file number. Routines that take a
// handle and an extension record select the extension tables first; the plain ones pass a null
// extension and select nothing.
const dictionary::Registration plcash_definition({
    plcash_file, "plcash", "plcash.m", "PLFILESDD", "Purchase-ledger cash", 'S', sizeof(plcash_rec),
    {{"cash_key", 1, offsetof(plcash_rec, common.key), 28},
     DICTIONARY_FIELD("closing_text", 1, plcash_rec, tail.closing_text)},
    {{"plcash_key", {"cash_key"}, true}},
    {}});

// One member name gives both offsets, because the two structs share their common and tail parts.
// For tail.code these are 1466 native and 908 SQL; the difference of 558 is the 31 entry texts of
// 18 bytes.
#define CASH_FIELD(kind, member, width, entries)                                                  \
  LayoutField {                                                                                   \
    LayoutField::kind, width, static_cast<int>(offsetof(plcash_rec, member)),                     \
        static_cast<int>(offsetof(plcash_sql_rec, member)), entries                               \
  }
// The common part goes across as one block of 908 bytes at offset 0. entry_texts has no entry
// here, so a native row filled from SQL has them cleared. A field added to the tail needs its own
// entry, or its content is lost in the conversion.
constexpr LayoutField cash_fields[] = {
    {LayoutField::bytes, sizeof(plcash_common), 0, 0, 1},
    CASH_FIELD(text, tail.code, 4, 1),
    CASH_FIELD(text, tail.text_8, 9, 1),
    CASH_FIELD(text, tail.text_2, 3, 1),
    CASH_FIELD(text, tail.text_4, 5, 1),
    CASH_FIELD(bytes, tail.entry_codes, 2, 31),
    CASH_FIELD(bytes, tail.entry_amounts, 8, 31),
    CASH_FIELD(text, tail.closing_text, 17, 1),
};
#undef CASH_FIELD

// plcash_map is handed over as the conversion, so its direction rule has to stay as the shared
// layout functions expect it.
const RecordKind cash{sizeof(plcash_rec), sizeof(plcash_sql_rec), plcash_x_size, plcash_map};

int purchase_cash_layout_read(int handle, int mode, char* key, int key_no, int lock, void* record) {
  return layout_read(cash, plcash_file, handle, mode, key, key_no, lock, record, nullptr);
}
// The selection is repeated before each read, so it does not depend on what an earlier call
// selected.
int purchase_cash_layout_readx(int handle, int mode, char* key, int key_no, int lock, void* record, void* xstruct) {
  FXSelect(plcash_file, -1);
  return layout_read(cash, plcash_file, handle, mode, key, key_no, lock, record, xstruct);
}

}  // namespace

void plcash_map(int direction, void* sql_row, void* native_row) {
  layout_map(cash_fields, direction, sql_row, sizeof(plcash_sql_rec), native_row, sizeof(plcash_rec));
}

// These reads take the route without an extension record. The four forms below add one for exact
// and next reads, each by key 1 or by a given key number.
DEFINE_LAYOUT_READS(plcash, purchase_cash_layout_read)
int plcash_AReadxD(int handle, char* key, int lock, void* record, void* xstruct) {
  return purchase_cash_layout_readx(handle, readmode::exact, key, 1, lock, record, xstruct);
}
int plcash_AReadxN(int handle, char* key, int lock, void* record, void* xstruct) {
  return purchase_cash_layout_readx(handle, readmode::next, key, 1, lock, record, xstruct);
}
int plcash_AReadxKeyD(int handle, char* key, int key_no, int lock, void* record, void* xstruct) {
  return purchase_cash_layout_readx(handle, readmode::exact, key, key_no, lock, record, xstruct);
}
int plcash_AReadxKeyN(int handle, char* key, int key_no, int lock, void* record, void* xstruct) {
  return purchase_cash_layout_readx(handle, readmode::next, key, key_no, lock, record, xstruct);
}

// The row description stays the same for every file; only the comparison changes. File 409 gives
// true and is read with its extension record, another file gives false.
int plcash_ReadNext(int file, char* key, void* record, void* xstruct) {
  return layout_read_next(cash, file, file == plcash_file, key, record, xstruct);
}

int plcash_AWrite(int handle, void* record) { return layout_write(cash, plcash_file, handle, record, nullptr, 1); }
int plcash_AWrite0(int handle, void* record) { return layout_write(cash, plcash_file, handle, record, nullptr, 0); }
// Same write flag as plcash_AWrite; the difference is the selection and the extension record.
int plcash_AWritex(int handle, void* record, void* xstruct) {
  FXSelect(plcash_file, -1);
  return layout_write(cash, plcash_file, handle, record, xstruct, 1);
}
int plcash_ARewrite(int handle, void* record) { return layout_rewrite(cash, plcash_file, handle, record, nullptr); }
// As with the reads, the selection must precede the call that uses the extension record.
int plcash_ARewritex(int handle, void* record, void* xstruct) {
  FXSelect(plcash_file, -1);
  return layout_rewrite(cash, plcash_file, handle, record, xstruct);
}
