// Rows of the payment-detail tables of contract and service documents, and
// the header and term records the payment-details window passes.
#pragma once

#include <cstddef>

inline constexpr int rbconp_file = 538;
inline constexpr int rbacchp_file = 539;
inline constexpr int sbcservp_file = 1214;
inline constexpr int sbacchgp_file = 1217;

#pragma pack(push, 1)

// The payment-detail fields that follow the key in every row of these tables.
struct payment_detail_fields {
  char method[5];
  char class_code[9];
  char sales_type[3];
  char charge[2];
  char description[21];
  char terms[4];
  double apport;
  double amount;
  char balance_ind[2];
  char payment_type[5];
  char status_ind[2];
};
static_assert(sizeof(payment_detail_fields) == 69);
static_assert(offsetof(payment_detail_fields, apport) == 44);

// Payment term of a contract document; key 1 document key (53) + term (3).
struct rbconp_rec {
  char key[57];
  payment_detail_fields detail;
};
static_assert(sizeof(rbconp_rec) == 126);
static_assert(offsetof(rbconp_rec, detail) + offsetof(payment_detail_fields, status_ind) == 124);

// Payment term of a service document; key 1 document key (30) + term (3).
struct sbcservp_rec {
  char key[34];
  payment_detail_fields detail;
};
static_assert(sizeof(sbcservp_rec) == 103);
static_assert(offsetof(sbcservp_rec, detail) + offsetof(payment_detail_fields, amount) == 86);

// Payment term of an actual charge; key contract (15) + user (8) + group (10)
// + charge (10) + system (10, right-justified) + component (10) + component
// (6) + actual number (5) + reading sequence (7).
struct rbacchp_rec {
  char key[82];
  payment_detail_fields detail;
};
static_assert(sizeof(rbacchp_rec) == 151);
static_assert(offsetof(rbacchp_rec, detail) + offsetof(payment_detail_fields, terms) == 122);

// Payment term of a service agreement's charge; key the charge (104) + term (3).
struct sbacchgp_rec {
  char key[108];
  payment_detail_fields detail;
};
static_assert(sizeof(sbacchgp_rec) == 177);
static_assert(offsetof(sbacchgp_rec, detail) + offsetof(payment_detail_fields, terms) == 148);

// The payment-details header of a document (60 bytes): the tables keep all
// but the charge value and the 12 bytes after it.
struct payment_header {
  char method[5];
  char class_code[9];
  char sales_type[3];
  double charge_value;
  char unstored[12];
  char charge_ind[2];
  char description[21];
};
static_assert(sizeof(payment_header) == 60);

// One payment term of a document (36 bytes).
struct payment_term {
  char term_number[4];
  char terms[4];
  double apport;
  double amount;
  char balance_ind[2];
  char payment_type[5];
  char status_ind[2];
  char spare[3];
};
static_assert(sizeof(payment_term) == 36);

#pragma pack(pop)
