// The EAN barcodes of products and service items (table ceean.m): one code
// held in memory, read, checked, saved and deleted, its check digit, and
// its screen or print fields. With feature switch DA0658 off every routine
// does nothing (and a check accepts).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/dictionary/dictionary.h"

inline constexpr int ceean_file = 598;
inline constexpr const char* ceean_table = "ceean.m";

// Units of handling a code belongs to.
namespace ean_type {
constexpr int receipt = 1;
constexpr int stock = 2;
constexpr int despatch = 3;
constexpr int consumer = 4;
constexpr int po_service = 5;
constexpr int op_service = 6;
}  // namespace ean_type

#pragma pack(push, 1)
// A row of ceean.m.
struct ceean_rec {
  char item_key[23];  // "%1.1d%-2.2s%-20.20s": type, warehouse, product; key 1
  char item_key_end[1];
  char code[14];      // the digits followed by the check digit; key 2
  char code_end[1];
};

// One code in memory.
struct ean_rec {
  char code[14];          // up to 13 digits, without the check digit
  char check_digit[2];
  char code_as_read[14];  // to see a change
  std::int32_t exists;    // -1 when the code has its row
  std::int32_t field_no;  // the last field number its fields took
  std::int32_t attribute;
  std::int32_t screen;    // -1 screen fields, 0 print fields
  char warehouse[3];
  char product[21];
  std::int32_t type;
};
#pragma pack(pop)
static_assert(sizeof(ceean_rec) == 39);
static_assert(offsetof(ceean_rec, code) == 24);
static_assert(sizeof(ean_rec) == 74);
static_assert(offsetof(ean_rec, check_digit) == 14);
static_assert(offsetof(ean_rec, code_as_read) == 16);
static_assert(offsetof(ean_rec, exists) == 30);
static_assert(offsetof(ean_rec, field_no) == 34);
static_assert(offsetof(ean_rec, attribute) == 38);
static_assert(offsetof(ean_rec, screen) == 42);
static_assert(offsetof(ean_rec, warehouse) == 46);
static_assert(offsetof(ean_rec, product) == 49);
static_assert(offsetof(ean_rec, type) == 70);

// The four codes of a product: receipt, stock, despatch, consumer.
struct ean_set {
  ean_rec codes[4];
};

extern const dictionary::TableDefinition ceean_definition;

// The GS1 check digit (0-9) of a string of digits.
int ean_check_digit(const char* digits);
// The check digit of the code padded to 13 digits; blank for a blank code.
void ean_set_check_digit(ean_rec* ean);
// The code trimmed and followed by its check digit, in a static buffer.
const char* ean_text(const ean_rec* ean);
void ean_init(int type, const char* warehouse, const char* product, ean_rec* ean);
// -1 found, 0 not found (the code blank). With lock, a row another user
// holds is waited for while the operator asks; given up, the code is read
// as it stands, without the lock (a save then waits for the row again).
int ean_read(int lock, ean_rec* ean);
// -1 accepts, 0 refuses with a pop-up.
int ean_validate(ean_rec* ean);
// Writes, rewrites or deletes the code's row as it changed; 1, or 0 when
// the storage refused the change.
int ean_save(ean_rec* ean);
// Erases the code's row; the code no longer exists once it is gone (also
// when it was gone already), and still exists when the row could not be
// erased (held by another user, or refused by the storage).
void ean_delete(ean_rec* ean);
// Declares the code's two fields after *field_no (advanced by 2).
void ean_fields(int* field_no, ean_rec* ean);

void ean_set_init(const char* warehouse, const char* product, ean_set* set);
void ean_set_attribute(ean_set* set, int value);
void ean_set_mode(ean_set* set, int value);
void ean_set_read(int lock, ean_set* set);
void ean_set_save(ean_set* set);
void ean_set_delete(ean_set* set);
void ean_set_fields(int* field_no, ean_set* set);
int ean_set_field_no(const ean_set* set, int type);

// Print fields of one code of a type, declared only when the code exists;
// the code is kept by the caller until the block is printed.
void ean_print_one(int* field_no, int type, const char* warehouse, const char* product, ean_rec* ean);
// Print fields of the four codes of a product (a missing code prints blank).
void ean_print_set(int* field_no, const char* warehouse, const char* product, ean_set* set);

// The item that owns a code, read for display from a ceean.m key (type
// digit, warehouse, product): the purchase service (type 5), the order
// service (type 6) or the stock item with its extension record (types 1 to
// 4). -1 read; 0 no such item (or DA0658 off: nothing is read); 1 the read
// failed (the status code says why). Short of -1 both texts are blank.
int ean_owner(const char* key);
// The owner's texts until the next look-up: a service's description and
// unit; a stock item's selling unit (its description for a consumer-unit
// code) and its consumer unit.
const char* ean_owner_text1();
const char* ean_owner_text2();

// A document line's EAN fields, held until the next call: the four codes of
// a product, and the code of a service of the type given.
void product_ean_fields(int* field_no, const char* warehouse, const char* product);
void service_ean_fields(int* field_no, int type, const char* warehouse, const char* service);
