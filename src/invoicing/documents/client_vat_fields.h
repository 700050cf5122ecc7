// The client VAT fields of a document header: the EC state and VAT
// registration of the order's invoice and statement accounts.
#pragma once

struct ophead_rec;

// Reads the EC rows of the header's invoice and statement accounts (a
// blank account, or one without a row, gives empty texts) and binds
// "client_inv_vat_state", "client_inv_vat_regno", "client_str_vat_state"
// and "client_str_vat_regno" after *field_no, advancing it by one for each.
// The texts are held until the next call.
void client_vat_fields(const ophead_rec* header, int* field_no);
