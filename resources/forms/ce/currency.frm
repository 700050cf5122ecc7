# The rates of a currency conversion.
form exchange_rates
  text    5 3 "Exchange rates"
  text    7 3 "From"
  field   source_currency 7 12 3
  field   source_currency_desc 7 17 30
  text    8 3 "To"
  field   target_currency 8 12 3
  field   target_currency_desc 8 17 30
  text    9 3 "Via"
  field   cross_currency 9 12 3
  field   cross_currency_desc 9 17 30
  text   11 3 "Leg"
  text   11 9 "To"
  text   11 14 "Rate"
  text   11 36 "Op"
  text   11 40 "Fixed"
  text   12 3 "1"
  field   target1 12 9 3
  field   exchange_rate1 12 14 20
  field   operator1 12 36 1
  field   fixed_indicator1 12 40 1
  text   13 3 "2"
  field   source2 13 5 3
  field   target2 13 9 3
  field   exchange_rate2 13 14 20
  field   operator2 13 36 1
  field   fixed_indicator2 13 40 1
end
