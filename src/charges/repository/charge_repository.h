// The charge repository (cgrepos.m): the stored charges and discounts of an
// order or order line; repository lists of rows in memory, the table
// operations that load, store, move and delete them, and their keys.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

struct LinkedList;

inline constexpr int cgrepos_file = 621;
inline constexpr int cg_repos_prefix_length = 50;  // active flag, class, qualifier, entity key
inline constexpr int cg_repos_last_sequence = 9999;  // four digits: a prefix holds at most 9999 rows

// A stored charge (388 bytes). Texts end with a NUL; for a free-of-charge
// row ("FOC") the rate value holds the unit of the free quantity, the rate
// qualifier the free product (warehouse and product) and the base value the
// free quantity.
#pragma pack(push, 1)
struct cgrepos_rec {
  char repos_key1[55];      // active flag, class (4), qualifier (5), entity key (40), sequence (4)
  char repos_key2[23];      // year (4), period (2), scheme (4), rule (4), charge code (8)
  char repos_key3[50];      // qualifier (5), entity key (40), scheme (4)
  char chcodedet[5];        // charge code detail sequence
  char rcode[13];           // rate code
  char rcodedet[5];         // rate code detail sequence
  char account_code[9];     // customer or supplier
  char tran_group[11];
  char lineord[2];          // "L" line, "O" order
  char chg_type[4];         // "AMT", "PCT", "FOC"
  char rateval[21];         // "%20.*f"; "FOC": the unit, "%-10.10s"
  char ratequal[23];        // currency, "PERCENTAGE"; "FOC": warehouse (2) and product (20)
  double baseval;           // "FOC": the free quantity
  char basequal[23];        // "INVALID_CHARGE" for a charge the calculation marked invalid
  double chg_value;
  char chg_qual[23];        // currency of the charge value
  double basecurrval;
  char basecurrqual[4];
  double trancurrval;
  char trancurrqual[4];
  char calcudate[9];        // dd/mm/yy
  char gl_code[17];
  char print_totals[5][11];
};
#pragma pack(pop)
static_assert(sizeof(cgrepos_rec) == 388);
static_assert(offsetof(cgrepos_rec, repos_key2) == 55);
static_assert(offsetof(cgrepos_rec, repos_key3) == 78);
static_assert(offsetof(cgrepos_rec, chcodedet) == 128);
static_assert(offsetof(cgrepos_rec, rcode) == 133);
static_assert(offsetof(cgrepos_rec, rcodedet) == 146);
static_assert(offsetof(cgrepos_rec, account_code) == 151);
static_assert(offsetof(cgrepos_rec, tran_group) == 160);
static_assert(offsetof(cgrepos_rec, lineord) == 171);
static_assert(offsetof(cgrepos_rec, chg_type) == 173);
static_assert(offsetof(cgrepos_rec, rateval) == 177);
static_assert(offsetof(cgrepos_rec, ratequal) == 198);
static_assert(offsetof(cgrepos_rec, baseval) == 221);
static_assert(offsetof(cgrepos_rec, basequal) == 229);
static_assert(offsetof(cgrepos_rec, chg_value) == 252);
static_assert(offsetof(cgrepos_rec, chg_qual) == 260);
static_assert(offsetof(cgrepos_rec, basecurrval) == 283);
static_assert(offsetof(cgrepos_rec, basecurrqual) == 291);
static_assert(offsetof(cgrepos_rec, trancurrval) == 295);
static_assert(offsetof(cgrepos_rec, trancurrqual) == 303);
static_assert(offsetof(cgrepos_rec, calcudate) == 307);
static_assert(offsetof(cgrepos_rec, gl_code) == 316);
static_assert(offsetof(cgrepos_rec, print_totals) == 333);

// Keys. An "active" argument is 'Y' or 'N'; for reads and matches also 0 or
// a blank, meaning any. Texts are cut or padded to their widths. Each builder
// returns its own static buffer, which its next call overwrites.
const char* CGRepKey(int active, const char* charge_class, const char* qualifier, const char* entity_key,
                     const char* sequence);
const char* CGRepPeriodKey(const char* year, const char* period, const char* scheme, const char* rule,
                           const char* charge_code);
const char* CGEntitySchemeKey(const char* qualifier, const char* entity_key, const char* scheme);
// "%04d" of the number, cut to four characters (10000 gives "1000").
const char* CGRepSequenceText(int number);

// 0 when the row (key-1 text) matches every argument given, else -1; an
// empty text matches anything.
int CGRepMatch(int active, const char* charge_class, const char* qualifier, const char* entity_key,
               const char* row);
int CGRepMatchPeriod(const char* year, const char* period, const char* scheme, const char* rule,
                     const char* charge_code, const char* key2_text);
int CGRepMatchEntityScheme(const char* qualifier, const char* entity_key, const char* scheme,
                           const char* key3_text);

// Key fields taken from a text by what the text is: 621 a repository row
// (key-2 fields: the row from byte 55), -1 an entity-scheme text (the row
// from byte 78), 611 a charge code detail row. An unknown number shows
// "File not defined" and gives an empty field.
char CGExtractActive(const char* text, int table);
const char* CGExtractChargeClass(const char* text, int table);
const char* CGExtractEntityQualifier(const char* text, int table);
const char* CGExtractEntityKey(const char* text, int table);
const char* CGExtractRepSequence(const char* text, int table);
const char* CGExtractYear(const char* text, int table);
const char* CGExtractPeriod(const char* text, int table);
const char* CGExtractChargeScheme(const char* text, int table);
const char* CGExtractSchemeRule(const char* text, int table);
const char* CGExtractChargeCode(const char* text, int table);
// Of the rule and rate tables: 609 the scheme of a cgsrule.m row, 613 the
// rate code of a cgratdet.m row; the sequence of a cgchgdet.m (611) or
// cgratdet.m (613) row.
const char* CGExtractSchemeCode(const char* text, int table);
const char* CGExtractRateCode(const char* text, int table);
const char* CGExtractSequence(const char* text, int table);

// Repository lists: whole rows, unique on key 1, with the table's three keys.
LinkedList* CGCreateRepList();
void CGFreeRepList(LinkedList* list);
void CGClearRepList(LinkedList* list);
// Inserts every stored row of the entity of each class not in the list yet
// (instance 3); the number inserted.
int CGRepLoadList(LinkedList* list, int active, LinkedList* classes, const char* qualifier,
                  const char* entity_key);
// Numbers the row after the highest sequence of its prefix in the list,
// rewrites the caller's key 1 and inserts a copy: -1, or 0 when the list
// holds that key already.
int CGRepAddToList(LinkedList* list, cgrepos_rec* row);
// Visits the list's rows whose key of that number (0 to 2) begins with the
// prefix, in the key's order, until the visit answers false.
void CGRepListEach(LinkedList* list, int key_no, std::string_view prefix,
                   const std::function<bool(const cgrepos_rec&)>& visit);
// As CGRepReadNext, over the list.
int CGRepListReadNext(LinkedList* list, int active, const char* charge_class, const char* qualifier,
                      const char* entity_key, cgrepos_rec* row, int* first);
// Erases the matching rows from the list; the count.
int CGRepDeleteClassFromList(LinkedList* list, int active, const char* charge_class, const char* qualifier,
                             const char* entity_key);
int CGRepDeleteFromList(LinkedList* list, int active, LinkedList* classes, const char* qualifier,
                        const char* entity_key);

// Table reads on the instance given: set *first to 1 before a loop; 1 with
// the next matching row, 0 at the first row that does not match (or the end,
// or a failed table, which is reported), *first then back at 1.
int CGRepReadNext(int instance, int active, const char* charge_class, const char* qualifier,
                  const char* entity_key, cgrepos_rec* row, int* first);
int CGRepReadNextByPeriod(int instance, const char* year, const char* period, const char* scheme,
                          const char* rule, const char* charge_code, cgrepos_rec* row, int* first);
int CGRepReadNextByEntityScheme(int instance, const char* qualifier, const char* entity_key,
                                const char* scheme, cgrepos_rec* row, int* first);
// The same over the rows whose key 1 begins with the prefix (any length).
int CGRepReadNextByPrefix(int instance, const char* prefix, cgrepos_rec* row, int* first);
// The instance the built-in functions and the apportionment read the table
// on, so that they move no position of the repository's own reads.
inline constexpr int cgrepos_scan_instance = 4;

// Table changes (instance 2). A clear flag empties the list afterwards.
// Deletes every stored row of the entity for each class; the number deleted,
// or -1 when a row could not be had (held by another user, a failed table)
// or deleted: the deletion stops there.
[[nodiscard]] int CGRepDeleteMaster(int active, LinkedList* classes, const char* qualifier, const char* entity_key);
// Deletes the stored row of each list row's key 1: the number deleted, or -1
// when any was missing (the others are deleted all the same).
[[nodiscard]] int CGRepDeleteFromMasterUsingList(LinkedList* list, int clear);
// Replaces the entity's stored rows of the classes by the list's rows,
// numbered from 0001 per prefix: the number written, or -1 when a write
// failed, in which case the stored rows are as they were before the call.
[[nodiscard]] int CGRepCopyToMaster(LinkedList* list, int active, LinkedList* classes, const char* qualifier,
                      const char* entity_key, int clear);
// Writes the list's rows after the highest stored sequence of each prefix:
// the number written, or -1 when a row could not be numbered or written, in
// which case none of the list's rows stays stored.
[[nodiscard]] int CGRepAddToMaster(LinkedList* list, int clear);
[[nodiscard]] int CGRepReplaceMaster(LinkedList* to_delete, LinkedList* to_add, int clear_deleted, int clear_added);
// The next free sequence of the text's 50-character prefix in the table, or
// -1 when the key of that number exists already or the prefix is full.
int CGRepNextSequence(const char* text, int instance);
// Turns each active row of the entity into an inactive one: the count, or -1
// when an inactive row of the key exists.
[[nodiscard]] int CGRepMarkMasterInactive(LinkedList* classes, const char* qualifier, const char* entity_key);
// Copies the entity's rows to another qualifier and entity key: the count,
// or -1 when a copy's key exists already.
[[nodiscard]] int CGRepCopyMaster(int active, LinkedList* classes, const char* qualifier, const char* entity_key,
                    const char* new_qualifier, const char* new_entity_key);
