// EC trade statistics: whether they are in use, and the EC details of a new
// sales order header recorded without a form.
#pragma once

#include <cstddef>

inline constexpr int slcuste_file = 29;
inline constexpr int stocke_file = 30;
inline constexpr int plsuppe_file = 31;
inline constexpr int opheade_file = 37;

#pragma pack(push, 1)
// EC row of a customer (slcuste.m) or supplier (plsuppe.m).
struct slcuste_rec {
  char account[10];           // key 1
  char vat_reg[16];
  char reserved_26[15];
  char vat_reg_state[4];
  char party_state[4];        // a customer's arrival state
  char deliv_terms[4];
  char nat_of_tranac[3];
  char mode_of_transp[2];
  char reserved_58[6];
};

// EC row of a sales order header (opheade.m) or sales invoice header.
struct opheade_rec {
  char doc_key[11];           // key 1: the order number
  char reserved_11[14];
  char our_vat_state[4];
  char client_vat_state[4];
  char client_vat_reg[16];
  char reserved_49[15];
  char client_ssd_state[4];   // blank on invoice headers
  char reserved_68[6];
};
#pragma pack(pop)
static_assert(sizeof(slcuste_rec) == 64);
static_assert(offsetof(slcuste_rec, vat_reg_state) == 41);
static_assert(offsetof(slcuste_rec, party_state) == 45);
static_assert(sizeof(opheade_rec) == 74);
static_assert(offsetof(opheade_rec, our_vat_state) == 25);
static_assert(offsetof(opheade_rec, client_vat_reg) == 33);
static_assert(offsetof(opheade_rec, client_ssd_state) == 64);

// -1 when EC trade statistics are in use: the sales ledger, stock or
// purchase ledger is installed ("SL_INSTAL", "ST_INSTAL", "PL_INSTAL" "YES")
// and its EC extension table opens. Asked once a run; the answer is kept.
int ec_trade_active();

// The EC details of a document header. Built for the silent creation (mode
// 1) of a sales order header (kind 8): a missing row is written with our
// state ("ECSTATE") and the customer's VAT state, registration and arrival
// state from the customer's EC row; an existing row stays. -1 when done;
// 0 when EC trade is not in use or another mode or kind is asked for.
int ec_transaction_head_details(const char* header_key, const char* party, const char* defaults_customer, int kind,
                                int mode, int handle, int handle_given, const char* company, int despatch_flag);
