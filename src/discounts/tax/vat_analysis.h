// The VAT analysis of a document: goods, VAT and other amounts summed by VAT
// code in a table of ten entries.
#pragma once

inline constexpr int vat_analysis_entries = 10;

// One entry; a code beginning "}" marks a free entry.
struct vat_analysis_entry {
  char code[4];
  double rate;
  double goods;
  double vat;
  double goods_and_vat;  // kept only with item DA0464
  double other;
  double spare;
};

// Adds one line's amounts to the entry of its code, else to the first free
// entry (which takes the code and rate). A code that finds the table full
// adds nothing and fails the document (its open transaction), rather than
// add its amounts to another code's entry.
void vat_analysis_add(const char* code, double rate, double goods, double vat, vat_analysis_entry* table,
                      double other);
