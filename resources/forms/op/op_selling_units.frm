# The alternative selling-unit window of a line's quantity.
form unit_details
  text   6 3 "Stock unit"
  field  stock_unit 6 20 6
  text   7 3 "Stock quantity"
  field  stock_qty 7 20 20
  text   8 3 "Factor"
  field  factor 8 20 10
  text   9 3 "Selling unit"
  field  sell_unit 9 20 6
  text  10 3 "Selling quantity"
  field  sell_qty 10 20 20
end
