// The shipping section of a caller's form: its fields, defaults,
// descriptions and look-ups.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/user.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/nominal/narratives.h"
#include "src/stock/shipping/ship_details.h"

namespace {

// Ties a caller's form to one ship_details: the fields are bound to its buffers, filled with
// defaults, shown, and served with look-ups. UseShipFields has to run first, because it records
// the field numbers that ShipFieldBrowse matches and that ShowShipFields tests for the postcode.
// The show flags choose the optional parts both when binding and when showing, so they should not
// change in between. ShowShipFields ends by calling ShowShipDescs, which can also be called alone
// when only descriptions need refreshing.
constexpr const char* kLanguageTable = "001";
constexpr const char* kMethodTable = "002";
constexpr const char* kReasonTable = "004";
constexpr const char* kPayerReferenceTable = "017";
constexpr const char* kPayerResponseTable = "018";

// Hands out field numbers in the order of the bind calls, starting after the last one the caller
// used: with 10 given, the first field bound is 11. Moving a bind call therefore renumbers the
// fields after it.
class Binder {
 public:
  explicit Binder(int last) : number_(last) {}
  int bind(const char* field, int occurrence, char* buffer, const char* format) {
    AccessScreen(bindkind::input, nullptr, nullptr, ++number_, field, occurrence, buffer, format, 0, 0);
    return number_;
  }
  int last() const { return number_; }

 private:
  int number_;
};

// A code field of a table and the description field that goes with it.
struct CodeField {
  const char* table;
  // Points at the buffer in the caller's details, not at a copy, so a look-up works on the code
  // itself.
  char* code;
  const char* description_field;
};

void show_description(const ship_details* details, const CodeField& field) {
  putfield(details->form.c_str(), field.description_field, narrative_description(field.table, field.code), 0);
}

}  // namespace

// With last_field 10 and the address and method shown, the address lines become 11 to 16, delmeth
// 17, the payer fields 18 and 19, delreason 20, shipnote 21 and the shippers 22 to 24. Without the
// address, delmeth is 11.
int UseShipFields(ship_details* details, int last_field) {
  Binder binder(last_field);
  if (details->show_address)
    for (int line = 1; line <= 6; ++line) binder.bind("address_line", line, details->address[line - 1], "S32");
  // A part that is not shown uses up no number and records 0, which ShipFieldBrowse passes over.
  details->delmeth_field = details->show_method
                               ? binder.bind("delmeth", 0, details->delivery_method, narrative_format(kMethodTable))
                               : 0;
  details->payer_reference_field =
      binder.bind("payer_reference", 0, details->payer_reference, narrative_format(kPayerReferenceTable));
  details->payer_response_field =
      binder.bind("payer_response", 0, details->payer_response, narrative_format(kPayerResponseTable));
  details->delreason_field =
      binder.bind("delreason", 0, details->delivery_reason, narrative_format(kReasonTable));
  // The format is chosen once, here, so the ship note must already be in the details when the
  // fields are bound.
  details->shipnote_field =
      binder.bind("shipnote", 0, details->ship_note, details->ship_note[0] == 'P' ? "-U1" : "U1");
  // Only the first shipper's number is kept. The other two must be bound straight after it,
  // because ShipFieldBrowse and ValidateShipDetails reach them by counting on from shipper1_field.
  details->shipper1_field = binder.bind("shipper1", 0, details->shipper[0], "S10");
  binder.bind("shipper2", 0, details->shipper[1], "S10");
  binder.bind("shipper3", 0, details->shipper[2], "S10");
  binder.bind("shiptext", 0, details->ship_text, "S60");
  binder.bind("appear", 0, details->appearance, "S60");
  details->date_despatched_field = 0;
  if (details->show_despatch) {
    details->date_despatched_field = binder.bind("date_despatched", 0, details->despatch_date, "D8");
    binder.bind("vehicle_reference", 0, details->vehicle_reference, "S10");
  }
  details->clientlang_field = details->show_language ? binder.bind("clientlang", 0, details->client_language,
                                                                   narrative_format(kLanguageTable))
                                                     : 0;
  details->shipdept_field = binder.bind("shipdept", 0, details->shipping_department, "U2");
  // This is the condition under which ValidateShipDetails checks for an empty postcode, so a
  // refusal there has a field to return to.
  details->postcode_field = UsingDA0820() && details->postcode_check
                                ? binder.bind("postcode", 0, details->postcode, "S32")
                                : 0;
  return binder.last();
}

void ShipDefaults(ship_details* details) {
  const char* form = details->form.c_str();
  getinitval(form, "shiptext", details->ship_text, sizeof details->ship_text);
  getinitval(form, "appear", details->appearance, sizeof details->appearance);
  getinitval(form, "shipdept", details->shipping_department, sizeof details->shipping_department);
  // A ship note already held stays, while the three texts above are asked for whatever they hold.
  if (details->ship_note[0] == '\0') getinitval(form, "shipnote", details->ship_note, sizeof details->ship_note);
  // Ten characters and the zero fill the buffer, so a longer user name is cut.
  if (UsingDA0724()) std::snprintf(details->payer_response, sizeof details->payer_response, "%.10s", ch_getuser());
}

void ShowShipDescs(ship_details* details) {
  if (details->show_method) show_description(details, {kMethodTable, details->delivery_method, "delmeth_desc"});
  show_description(details, {kPayerReferenceTable, details->payer_reference, "payer_ref_desc"});
  show_description(details, {kPayerResponseTable, details->payer_response, "payer_response_desc"});
  show_description(details, {kReasonTable, details->delivery_reason, "delreason_desc"});
  if (details->show_language)
    show_description(details, {kLanguageTable, details->client_language, "clientlang_desc"});
  ShowShippers(details->shipper, details->form.c_str());
}

void ShowShipFields(ship_details* details) {
  const char* form = details->form.c_str();
  if (details->show_address)
    for (int line = 1; line <= 6; ++line) putarray(form, "address_line", line, details->address[line - 1], 0);
  if (details->show_method) putfield(form, "delmeth", details->delivery_method, 0);
  // Names and values go in pairs, and the closing 0 ends the list; a value left out would shift
  // the pairs after it.
  putfield(form, "payer_reference", details->payer_reference, "payer_response", details->payer_response,
           "delreason", details->delivery_reason, "shipnote", details->ship_note, "shipper1", details->shipper[0],
           "shipper2", details->shipper[1], "shipper3", details->shipper[2], "shiptext", details->ship_text,
           "appear", details->appearance, "shipdept", details->shipping_department, 0);
  if (details->show_despatch)
    putfield(form, "date_despatched", details->despatch_date, "vehicle_reference", details->vehicle_reference, 0);
  if (details->show_language) putfield(form, "clientlang", details->client_language, 0);
  // Tests the recorded number instead of the settings, so the postcode is shown only after
  // UseShipFields has bound it.
  if (details->postcode_field) putfield(form, "postcode", details->postcode, 0);
  ShowShipDescs(details);
}

// Tries the five code fields first, then the three shippers. The answer says whether the field has
// a look-up, so it is -1 even when the operator leaves the list without choosing.
int ShipFieldBrowse(ship_details* details, int field, int message) {
  const CodeField code_fields[] = {
      {kMethodTable, details->delivery_method, "delmeth_desc"},
      {kPayerReferenceTable, details->payer_reference, "payer_ref_desc"},
      {kPayerResponseTable, details->payer_response, "payer_response_desc"},
      {kReasonTable, details->delivery_reason, "delreason_desc"},
      {kLanguageTable, details->client_language, "clientlang_desc"},
  };
  // Runs parallel to code_fields: both lists must keep the same order, or a pick would fill
  // another field's code.
  const int code_numbers[] = {details->delmeth_field, details->payer_reference_field,
                              details->payer_response_field, details->delreason_field, details->clientlang_field};
  for (int i = 0; i < 5; ++i) {
    // The test for 0 keeps a field number of 0 from matching a code field that is absent from the
    // form.
    if (code_numbers[i] == 0 || code_numbers[i] != field) continue;
    char description[61] = "";
    if (narrative_pick(code_fields[i].table, code_fields[i].code, description))
      putfield(details->form.c_str(), code_fields[i].description_field, description, 0);
    return -1;
  }
  // With shipper1_field 22, field 24 gives 2, the third shipper; fields 21 and 25 give -1 and 3
  // and fall outside the range.
  const int shipper = field - details->shipper1_field;
  // Without the first test, unbound details would take fields 0 to 2 for shippers.
  if (details->shipper1_field != 0 && shipper >= 0 && shipper < 3) {
    shipper_lines lines{};
    if (ShipperSelect(details->shipper[shipper], &lines)) ShowShippers(details->shipper, details->form.c_str());
    return -1;
  }
  if (message) fpopmsg("no_browse", 0);
  return 0;
}
