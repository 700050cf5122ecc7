// The print options of a despatch or ship note run, as a caller that keeps
// its own spools hands them over (and gets the document count back).
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct ship_print_options {
  char pagedef[32];               // page list of the technical texts; default "OPTECHPAGE"
  char shipdept[3];               // ship department: the ship-note number series
  char company[2];                // company letter when several share the ledger
  char product_labels[2];         // "Y" / "N"
  char consignment_labels[2];     // "Y" / "N"
  double shipform;                // first ship form for the history; -1 none
  std::int32_t doc_count;         // documents printed so far
  std::int32_t address_labels;    // nonzero: print address labels
  // Spools, by their numbers in this run (spool_stream gives the stream).
  std::int32_t doc_spool;
  std::int32_t address_label_spool;
  std::int32_t consignment_label_spool;
  std::int32_t product_label_spool;
  std::int32_t doc_spool_no;
  std::int32_t address_label_spool_no;
  std::int32_t consignment_label_spool_no;
  std::int32_t product_label_spool_no;
};
#pragma pack(pop)
static_assert(sizeof(ship_print_options) == 89);
static_assert(offsetof(ship_print_options, shipdept) == 32);
static_assert(offsetof(ship_print_options, company) == 35);
static_assert(offsetof(ship_print_options, product_labels) == 37);
static_assert(offsetof(ship_print_options, consignment_labels) == 39);
static_assert(offsetof(ship_print_options, shipform) == 41);
static_assert(offsetof(ship_print_options, doc_count) == 49);
static_assert(offsetof(ship_print_options, address_labels) == 53);
static_assert(offsetof(ship_print_options, doc_spool) == 57);
static_assert(offsetof(ship_print_options, product_label_spool_no) == 85);
