// For purchasing tests: the purchase ledger's currencies of a company. Base
// currency GBP; EUR at 1.25 divided (3 decimals) and USD at 1.25 multiplied
// for year 15, type 01, period 01; no rate for any other currency.
#pragma once

inline constexpr const char* purchase_currencies = R"(
system BASECURR "GBP"
system PLYEAR "15"
system PLCURRTYPE "01"
system PLPERIOD "01"
table cencur.m
row
  to_currency "GBP"
  decimals 2
row
  to_currency "EUR"
  decimals 2
row
  to_currency "USD"
  decimals 2
row
  currency_type "01"
  frequency "Y"
row
  from_currency "GBP"
  year "15"
  to_currency "EUR"
  currency_type "01"
  operator "/"
  frequency "Y"
  decimals 3
row
  from_currency "GBP"
  year "15"
  to_currency "USD"
  currency_type "01"
  operator "*"
  frequency "Y"
  decimals 2
table cerate.m
row
  from_currency "GBP"
  year "15"
  to_currency "EUR"
  currency_type "01"
  rate 1.25
row
  from_currency "GBP"
  year "15"
  to_currency "USD"
  currency_type "01"
  rate 1.25
)";
