// The VAT codes of one transaction or invoice: the goods and other totals of
// each code and the VAT given out so far, which spread each code's VAT over
// its goods lines.
#pragma once

#include <map>
#include <string>

struct vl_vat_record {
  int method = 0;            // the VAT method of the code for the document's direction
  double other_total = 0;    // lines of the code that are not goods
  double goods_total = 0;
  double vat_apportioned = 0;
  double goods_apportioned = 0;
};

struct vl_vat_list {
  std::map<std::string, vl_vat_record> records;  // by VAT code (3 characters)
  bool has_goods = false;
  // Adds a line's amount to its code's goods or other total; the code's
  // method is its first VAT method when first_method, else its second.
  void add(const std::string& vat_code, bool first_method, bool goods, double amount);
};

// The VAT share of a goods line of the code: the part of the code's other
// total that the goods given out so far reach, less what was given; 0 when
// the line or the goods total rounds to 0.
double vl_vat_share(vl_vat_record& record, double line_amount);

// The vote code of a line's code: the code itself when it is a nominal code
// of the current company's nlcode.m (opened by the run), else its mapped
// vote code.
std::string vl_vote_code_of(const std::string& code);
