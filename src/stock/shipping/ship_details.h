// The shipping details of an order or invoice: the section of the caller's
// form that shows them, their defaults, look-ups, shippers and checks, and
// the total packages and weight of a shipment.
#pragma once

#include <cstdint>
#include <string>

// Kept by the calling program; the texts hold n characters and a zero.
struct ship_details {
  char address[6][34];          // "address_line" 1-6
  char delivery_method[11];     // code table "002"
  char payer_reference[11];     // "017"
  char payer_response[11];      // "018"
  char delivery_reason[11];     // "004"
  char ship_note[2];            // "Y", "N", "P" (printed), "H" (held)
  char shipper[3][11];
  char ship_text[61];
  char appearance[61];
  char despatch_date[9];
  char vehicle_reference[11];
  char client_language[11];     // "001"
  char shipping_department[3];
  char postcode[33];
  char previous_ship_note[2];   // as read
  char previous_department[3];  // as read
  std::int32_t show_address;
  std::int32_t show_method;
  std::int32_t show_despatch;
  std::int32_t show_language;
  // Where the fields stand on the form (0 when absent).
  std::int32_t delmeth_field;
  std::int32_t payer_reference_field;
  std::int32_t payer_response_field;
  std::int32_t delreason_field;
  std::int32_t shipnote_field;
  std::int32_t shipper1_field;
  std::int32_t date_despatched_field;
  std::int32_t clientlang_field;
  std::int32_t shipdept_field;
  std::int32_t postcode_field;
  std::int32_t reenter_field;   // set by ValidateShipDetails, 0 when none
  std::string form;
  std::int32_t hold_allowed;    // ship note "H" is accepted
  std::int32_t postcode_check;  // the postcode rule applies
};

// A shipper's name, address lines and postcode, or a general address.
using shipper_lines = char[6][34];

// Binds the section's fields after the last field number and records where
// they stand; the last field number used.
int UseShipFields(ship_details* details, int last_field);
// Text, appearance, department and (when empty) ship note from the form's
// initial values; with DA0724 the payer response is the user.
void ShipDefaults(ship_details* details);
// The code-table descriptions and the shippers' names and addresses.
void ShowShipDescs(ship_details* details);
// Every value of the section, then the descriptions.
void ShowShipFields(ship_details* details);
// Look-up on the field: -1 after a look-up, 0 for a field without one
// ("no_browse" when the flag is set).
int ShipFieldBrowse(ship_details* details, int field, int message);

// The operator chooses a supplier or general address: -1 with the code (11
// bytes) and its lines filled, 0 otherwise.
int ShipperSelect(char* code, shipper_lines* lines);
// 1 for a supplier (with the purchase ledger installed), 2 for a general
// address (outside legal paper), 0 for neither; the lines filled when given.
int ShipperNameAddress(const char* code, shipper_lines* lines);
// Shows "shipper%d_name" and "shipper%d_address" of each set shipper.
void ShowShippers(const char (*codes)[11], const char* form);
// 1 when every set shipper exists; otherwise "shipper_missing" and the
// number (1 to 3) of the first one missing in *failed.
int ShippersExist(const char (*codes)[11], int* failed);
// 1 when the details pass; 0 with the field to re-enter in the details.
int ValidateShipDetails(ship_details* details);

// The total packages and weight of a shipment ("ship_tail"): -1 when
// accepted, 0 when abandoned (the values as they were).
int ShipTailEntry(long* packages, double* weight, int abandon_allowed);
// True when the operator asks for the figures to be worked out again (F9).
bool AskRecalcShipTail();
