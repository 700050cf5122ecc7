# The manual apportionment of a payment over an invoice's vote lines: each
# line's amount within its maximum, the total kept.
form apportion
  text   2  2 "Vote apportionment"
  text   3  2 "Code"
  field code 3 12 16
  text   4  2 "Invoice"
  field invoice 4 12 10
  text   6  2 "Vote account"
  text   6 19 "Nominal"
  text   6 36 "Original"
  text   6 49 "Maximum"
  text   6 62 "Amount"
  text   6 76 "V"
  array vote_account 7 2 16 10
  array nom_account 7 19 16 10
  array original 7 36 12 10
  array maximum 7 49 12 10
  array line_amount 7 62 12 10
  array vat_indicator 7 76 1 10
  text  18  2 "Total to apportion"
  field user_total 18 24 20
  text  19  2 "Total apportioned"
  field control_total 19 24 20
end
