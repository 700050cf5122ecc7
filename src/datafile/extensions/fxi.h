// The extension information of a base table (`Fxi`) and the calls that build it:
// which extension tables it has, which are active, selected or rolled, and
// where each column lies in the extension record (`xstruct`) and in its row.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Row-key mode: builds key n of the row from the xstruct ('O') or splits the
// key text of the row into the xstruct ('I'); returns the row (key buffer).
using FxKeyFunction = char* (*)(char* row, char* xstruct, char direction, int key_index);
// Fills a new (zeroed) extension row with its default values.
using FxInitialiser = void (*)(char* row);
// A further transfer step of one extension table.
using FxHook = void (*)(char* row, char* xstruct, char direction);
// The key text of a base row when its key is not one contiguous field.
using FxBaseKeyFunction = std::string (*)(const char* base_row);

constexpr int FX_NAME_LENGTH = 20;

#pragma pack(push, 1)
// One column of an extension table: copied `length` bytes between the
// xstruct and the extension row.
struct FxColumn {
  char name[FX_NAME_LENGTH + 1];
  std::int32_t length;
  std::int32_t x_offset;
  std::int32_t row_offset;
};
// One column of a rolled extension table: it lives in the base row.
struct FxRollColumn {
  std::int32_t length;
  std::int32_t row_offset;   // in the extension row
  std::int32_t base_offset;  // in the base row
};
#pragma pack(pop)
static_assert(sizeof(FxColumn) == 33);
static_assert(sizeof(FxRollColumn) == 12);

// One extension table of a base table, in the order of the definition.
struct FxEntry {
  std::int32_t file = 0;      // the extension table
  std::int32_t active = 0;    // switched on for this run
  std::int32_t selected = 0;  // takes part in the next x-struct operation
  std::int32_t sticky = 0;    // the selection survives the end of an operation
  std::int32_t rolled = 0;    // its columns live in the base row
  std::vector<char> row;      // extension row buffer (base size for the row-key entry)
  std::int32_t key_offset = 0;  // offset of its primary key in its row
  std::int32_t key_length = 0;  // width of its primary key
  std::vector<FxColumn> columns;
  std::vector<FxRollColumn> rolls;
  FxInitialiser initialiser = nullptr;
  FxHook hook = nullptr;
};

// The extension information of one base table, made on first use and kept
// for the run.
struct Fxi {
  std::int32_t file = 0;
  std::int32_t base_key_offset = 0;
  std::int32_t base_key_length = 0;
  std::int32_t entry_count = 0;
  std::int32_t active_count = 0;
  std::uint32_t base_size = 0;
  std::uint32_t x_size = 0;
  std::int32_t row_key = 0;  // -1 in row-key mode
  std::int32_t copy = 0;     // row-key mode: the first base-size bytes are copied as one block
  std::vector<FxEntry> entries;
  FxKeyFunction key_function = nullptr;
  std::vector<char> rolled_base;  // the base table's full row, when an entry is rolled
  FxBaseKeyFunction base_key_function = nullptr;
};
using FxInfo = struct Fxi;

// Columns collected for the extension table being declared, by name.
using FxColumnList = std::map<std::string, FxColumn>;

// Definition calls, made by a table's extension definition.
FxEntry* FXInit(FxInfo* fxi, std::uint32_t x_size, std::uint32_t base_size, FxColumnList& columns);
void FXRowKey(FxInfo* fxi, int copy, FxKeyFunction key_function);
void FXDisk(FxInfo* fxi, FxEntry* entry, int file, int active);
void FXCol(FxColumnList& columns, const char* name, const void* x_field, const void* xstruct,
           const void* row_field, const void* row, int length, int file);
void TransferFXCols(FxEntry* entry, FxColumnList& columns);

// Moves one entry's columns between its row buffer and the xstruct: 'I' row
// to xstruct, 'O' xstruct to row (then the base key, key function and hook).
void FXTransfer(FxInfo* fxi, FxEntry* entry, char* xstruct, const char* base_row, char direction);
// Moves a rolled entry's columns between its row buffer and a full base row.
void FXRollCopy(FxEntry* entry, char* base_row, char direction);
// The text that keys the extension rows of a base row: its key bytes, a
// zero byte among them taken as a blank.
std::string FXBaseKey(const FxInfo* fxi, const char* base_row);
// The key column of an extension table's rows for a base key text: the text
// up to its end, cut or blank-padded to the width of the column. Every
// extension row is written and looked for by it.
std::string FXExtensionKey(const std::string& base_key, int width);
// Row-key mode: key key_index of a row, built from the xstruct by the
// table's key function; ends the run when the table has none.
std::string FXRecordKey(FxInfo* fxi, char* xstruct, int key_index);
