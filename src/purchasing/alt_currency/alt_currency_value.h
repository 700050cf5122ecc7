// Amounts of a customer's or supplier's document shown either in their own
// currency or in the account's alternative currency: the run's list of the
// amounts on the forms, their conversion and the operator's switch.
#pragma once

namespace alt_currency_action {
constexpr int register_value = 0;
constexpr int remove = 1;
constexpr int switch_display = 2;
constexpr int list = 99;
}  // namespace alt_currency_action

// Ledger kinds: 0 customer, 1 supplier, 2 neither (no alternative currency).
// Display states: 1 own currency, 2 alternative currency. Put methods: 0
// putfield, 1 putarray, 2 with an attribute, 3 usefield, 4 bound field.
//
// Register (0) stores or updates the value shown at the form, field and
// element and converts it, giving the text and currency to show and the
// state without putting anything; remove (1) and switch (2) act on all
// entries, a form's, or one form-and-field pair (null names mean all); the
// switch sets state 1 or 2 by the choice or toggles it (0) and puts the
// texts into the forms; list (99) shows the entries for diagnosis. 1 when
// the arguments are refused ("invalid_parameters"), else 0; without
// alternative currencies (DA0659) always 0 at once.
int alt_currency_value(int action, int ledger_kind, const char* account, const char* form, const char* field,
                       int element, double value, int decimals_mode, const char* currency_field,
                       const char* currency, const char* currency_type, const char* year, const char* date,
                       const char* period, int display_choice, int show_flag, int put_method, int attribute,
                       int field_sequence, const char* type_code, int currency_field_sequence, char* text_out,
                       char* currency_out, int* state_out);
