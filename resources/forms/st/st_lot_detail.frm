# The lot of a receipt.
form choose_lot
  text  8 10 "Warehouse"
  field warehouse 8 25 2
  text  9 10 "Product"
  field product 9 25 20
  text  11 10 "Lot number"
  field lot_number 11 25 10
end

# The details of a lot: its key, its group and the columns of the lot row.
form screen
  text  4 5 "Warehouse"
  field warehouse 4 20 2
  text  5 5 "Product"
  field product 5 20 20
  text  6 5 "Lot number"
  field lot_number 6 20 10
  text  8 5 "Lot group"
  field product_group 8 20 10
  field product_group_desc 8 32 30
  text  9 5 "Entered at"
  field in_time 9 20 8
  text  10 5 "Description"
  field description 10 20 30
end
