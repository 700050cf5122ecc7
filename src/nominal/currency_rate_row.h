// The currency row a nominal amount is converted by, and the texts that show
// an amount in that currency.
#pragma once

struct cencur_rec;

// The row of the currency as seen from the nominal base currency (a blank
// currency, 4 bytes, becomes the base currency in the caller's buffer),
// through the cencur.m handle or the currency-code tables: the base
// currency's own row with operator "*" at byte 43, or for another currency
// a rate row from the base currency (with the code tables: the currency's
// row with the rate's operator text). Its first three characters then hold
// the base currency. 1 found; 0 not, the row cleared.
int nl_currency_rate_row(int currency_handle, char* currency, cencur_rec* row);

// What a screen or print shows of an amount in a currency.
struct nl_currency_display {
  char picture[12];        // input picture "N20.<decimals>"
  char print_format[12];   // "%20.<decimals>f"
  char operator_text[2];   // the rate's operator
  double value;
  int decimals;
  char type_text[32];      // the currency type's description
};

// Fills the display of the value in the currency for the currency type from
// its rate row and the type's row. 1 when the currency has a rate row, 0
// otherwise (the display then uses the base currency's decimals).
int nl_currency_descriptor(int currency_handle, char* currency, const char* currency_type, double value,
                           nl_currency_display* display);
