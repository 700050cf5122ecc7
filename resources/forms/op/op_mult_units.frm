# The order-unit window and the stock-quantity window of a line's quantity.
form alt_unit_details
  text   5 10 "Unit     Quantity              Factor      Op"
  text   6 3 "Order"
  field  or_unit 6 10 6
  field  or_qty 6 19 20
  field  or_factor 6 41 10
  field  or_op 6 53 1
  text   7 3 "Sell"
  field  sl_unit 7 10 6
  field  sl_qty 7 19 20
  field  sl_factor 7 41 10
  field  sl_op 7 53 1
  text   8 3 "Stock"
  field  st_unit 8 10 6
  field  st_qty 8 19 20
  text  10 3 "Lower"
  field  lo_qty 10 10 20
  field  units 10 31 6
  field  st_lo_qty 11 10 20
  field  st_units 11 31 6
  field  sl_lo_qty 12 10 20
  field  sl_units 12 31 6
  text  10 40 "Higher"
  field  hi_qty 10 48 20
  field  st_hi_qty 11 48 20
  field  sl_hi_qty 12 48 20
end
form unit_details
  text   6 3 "Stock unit"
  field  stock_unit 6 20 6
  text   7 3 "Selling unit"
  field  sell_unit 7 20 6
  text   8 3 "Factor"
  field  factor 8 20 10
  field  operator 8 32 1
  text   9 3 "Selling quantity"
  field  sell_qty 9 20 20
  text  10 3 "Stock quantity"
  field  stock_qty 10 20 20
end
