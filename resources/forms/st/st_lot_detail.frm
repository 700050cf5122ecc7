# The lot of a receipt.
form choose_lot
  text  8 10 "Warehouse"
  field warehouse 8 25 2
  text  9 10 "Product"
  field product 9 25 20
  text  11 10 "Lot number"
  field lot_number 11 25 10
end
