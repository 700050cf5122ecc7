# The lots of an order line, ten a page.
form main
  text  3 3 "Lots of the order line"
  text  3 55 "Page"
  field page 3 60 3
  text  3 64 "of"
  field pages 3 67 3
  text  5 3 "Lot number"
  text  5 18 "Quantity"
  text  5 32 "Calculated"
  text  5 44 "Expires"
  array lot_num 7 3 12 10
  array lot_unit 7 18 10 10
  array calc_date 7 32 8 10
  array exp_date 7 44 8 10
end
