// The customer's legal-paper tax operations taken into a document header.
#pragma once

struct cetaxop_rec;
struct opheadl_rec;

// The tax operation of the code; false after "cant_get_tax_op" when it is
// not on file.
bool lp_tax_operation_read(const char* code, cetaxop_rec* operation);

// With legal paper in use, the header's legal-paper row takes the
// customer's delivery state and its IPI and ICMS tax operations with their
// codes. false after "cant_get_tax_op" when either operation is not on file
// (the row is then left as it was); true with legal paper off.
bool lp_customer_tax_operations(const char* customer, opheadl_rec* row);
