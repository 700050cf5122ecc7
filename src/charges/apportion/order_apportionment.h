// Order-level charges shared out over an order's lines: the order's line
// totals, the order-level charges that reach each line, one apportionment
// record per stored charge, and each line's share by the scheme's
// calculation code, hierarchy and threshold band; split discounts taken off
// the line's prices; the order lines a threshold charge covers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

struct LinkedList;
struct cgrepos_rec;
struct opdet_rec;

#pragma pack(push, 1)

// An order-level charge that reaches a line. Duplicates allowed; key 1 the
// first 18 characters, key 2 the scheme.
struct cg_order_charge_rec {
  char key[19];   // "%-14.14s%-4.4s": line key and scheme
  double gross;   // G: the line's quantity times its unit price
  double value;   // V: the line value
  double share;   // the line's share of the scheme's charge, 0 until apportioned
};

// One stored order-level charge; unique on the sequence.
struct cg_apportion_rec {
  char sequence[5];              // of the charge row's key 1
  char scheme[5];
  char after_discount_scheme[5];
  char calculation_code[2];      // "N", "G", "C" or "K"
  std::int32_t hierarchy_limited;  // -1: opheadsc.m holds rows of the scheme
  std::int32_t cumulative;       // -1: a cumulative threshold (hierarchy-limited only)
  std::int32_t include_services; // -1: service lines share (others only)
  std::int32_t split_discount;   // -1: the share comes off the line's prices
  double hierarchy_quantity;     // H
  double band_low;
  double band_high;
  double basis;
  double charge;                 // the row's transaction-currency value
  double net_value;              // line value net of the shares so far
  double net_gross;              // gross value net of the shares so far
  double remainder;              // the charge less every share given
};

#pragma pack(pop)

static_assert(sizeof(cg_order_charge_rec) == 43);
static_assert(offsetof(cg_order_charge_rec, gross) == 19);
static_assert(offsetof(cg_order_charge_rec, share) == 35);
static_assert(sizeof(cg_apportion_rec) == 97);
static_assert(offsetof(cg_apportion_rec, calculation_code) == 15);
static_assert(offsetof(cg_apportion_rec, hierarchy_limited) == 17);
static_assert(offsetof(cg_apportion_rec, split_discount) == 29);
static_assert(offsetof(cg_apportion_rec, hierarchy_quantity) == 33);
static_assert(offsetof(cg_apportion_rec, basis) == 57);
static_assert(offsetof(cg_apportion_rec, charge) == 65);
static_assert(offsetof(cg_apportion_rec, remainder) == 89);

// The lists (freed with cg_free_list).
LinkedList* CGCreateOrderChargeList();
LinkedList* CGCreateApportionmentList();

// Visits the order's lines in key order until the visit answers false.
// False when the order lines could not be read (reported).
bool cg_each_order_line(const char* order_no, const std::function<bool(const opdet_rec&)>& visit);
// The line's quantity and its selling-unit form: despatched for an order of
// status "7" or "8", else to despatch when the line is not allocated and has
// some, else ordered.
void cg_line_quantities(const opdet_rec& line, char order_status, double* quantity, double* selling_quantity);

// Totals the order's lines (bundle components count 0; the goods total
// leaves service lines out) and lists each line's order-level charges.
void CGOrderLineTotals(const char* order_no, LinkedList* order_charges, double* order_total, double* goods_total);
void CGLineOrderCharges(const opdet_rec* line, LinkedList* order_charges);

// Appends the apportionment record of a stored order-level charge row; sets
// *stop when its scheme is the after-discount scheme given. A unit of
// "ENQUIRY" takes a threshold's unit and hierarchy from its criteria.
void CGOrderChargeRecord(int* stop, const char* after_discount_scheme, const char* unit, const char* hierarchy,
                         const char* order_no, const cgrepos_rec* row, LinkedList* apportionment);
// 1 when the entity-scheme text is of the order ("OPORD"), else 0.
int CGIsOrderChargeRow(const char* entity_scheme_text, const char* order_no);
// The scheme header's calculation code and after-discount scheme (5 bytes
// each); *flag -1 when the latter is set or the code is neither "N" nor "G".
void CGSchemeCalcCode(int* flag, char* calculation_code, char* after_discount_scheme, const char* scheme);
// The apportionment records of the charges before the scheme in progress,
// for CGHierSumOrdVal: the lists emptied and filled, the order's status and
// totals out. False when a table failed on the way (reported): then the
// lists and totals are not the order's.
[[nodiscard]] bool CGOrderChargeSetUp(LinkedList* apportionment, LinkedList* order_charges, const char* unit, const char* hierarchy,
                        const char* order_no, char* order_status, double* order_total, double* goods_total);

// The line's share of the order-level charges before the scheme in
// progress. Mode 0 computes only; another mode also takes split discounts
// off the line's prices and stores their line-level rows; mode 99 ends the
// run of calls (0). With the flag 0 the shares of charges that are not split
// discounts are left out of the result.
double CGApportionOrderCharges(LinkedList* stored_charges, LinkedList* apportionment, LinkedList* order_charges,
                               const char* order_status, opdet_rec* line, int mode, int flag, double order_total,
                               double goods_total);
// Stores the share in the line's record of the scheme, when there is one.
void CGSetLineShare(const char* scheme, const opdet_rec* line, double share, LinkedList* order_charges);
// The line-level copy of an order-level charge scaled by the ratio (a
// static row that the next call overwrites).
const cgrepos_rec* CGOrderChargeLineRow(double ratio, const cgrepos_rec* row, const char* line_key);

// The order lines an order-level threshold charge covers: the quantity of
// the lines in the hierarchy converted into the unit, each counted line
// recorded in opheadsc.m for the scheme in progress.
double CGHierQtyLines(const char* unit, const char* hierarchy, const char* order_no);
// For a stored order-level charge with a threshold, records its lines.
void CGRecordThresholdLines(const cgrepos_rec* row);
