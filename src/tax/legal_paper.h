// Legal-paper records and the ICMS and IPI of a line.
#pragma once

// Reads a legal-paper record: kind 1 exact, 2 next, 3 previous; handle slot
// 0 to 2; record type (7 state, 8 order header, 9 order line). -1 when the
// read succeeded, else 0. With legal paper off nothing is read, the status
// code is kept and the answer is 0.
int lp_read(int kind, int slot, char* key, int lock, void* record, int record_type);

// Writes (operation 4) or rewrites (5) a legal-paper record on the instance
// of the slot: -1 when done, else 0. With legal paper off nothing is written.
inline constexpr int lp_write_new = 4;
inline constexpr int lp_write_rewrite = 5;
int lp_write(int operation, int slot, const void* record, int record_type);
// Deletes the legal-paper record of the key on the instance of the slot: -1
// when deleted, else 0 (also with legal paper off).
int lp_delete(int slot, const char* key, int record_type);
// Releases the locks of the record type's table on the slot's instance.
void lp_unlock(int slot, int record_type);

// The ICMS and IPI of a line (see the tax notes); -1.
int lp_icms_ipi_calc(const char* situation, double icms_rate, double ipi_rate, double* icms_amount,
                     double* ipi_amount, double base, double vat_amount, const char* ipi_in_base,
                     double* net_value, const char* warehouse, const char* product,
                     double list_price, double* carry_net_value, char* carry_warehouse,
                     char* carry_product, double* carry_list_price, int decimals);

// The flags word with its tax price-basis bits set to 1 (allocated), 2
// (ordered) or 4 (despatched quantities); the bits 0x38 are kept.
int lp_basis_1(int flags);
int lp_basis_2(int flags);
int lp_basis_4(int flags);
