# The stock lock: the date stock work was locked.
form stock_locked
  text  5 3 "Stock locked since"
  field date 5 24 8
end

# Serial numbers typed for a receipt, and a range of them.
form serial_numbers
  text  2 3 "Serial numbers"
  text  3 3 "Warehouse"
  field warehouse 3 14 2
  text  3 18 "Product"
  field product 3 27 20
  text  3 49 "Quantity"
  field quantity 3 59 6
  array serial_number 5 3 20 16
  array error 5 26 20 16
end

form serial_number_range
  text  8 10 "Letter"
  field alpha 8 20 1
  text  8 24 "Digit"
  field numeric 8 32 1
  text  10 10 "Format"
  field serial_format 10 30 20
  text  11 10 "First number"
  text  12 10 "Last number"
  array serial_number 11 30 20 2
  text  13 10 "Quantity"
  field quantity 13 30 2
end

# A pallet of a receipt, and the number of automatic pallets.
form pallet_quantity
  text  6 5 "Lot"
  field lot_number 6 20 10
  text  7 5 "Warehouse"
  field warehouse 7 20 2
  text  7 25 "Product"
  field product 7 34 20
  text  8 5 "To receive"
  field to_receive 8 20 20
  text  9 5 "On pallets"
  field received 9 20 20
  text  9 42 "Unit"
  field stocking_unit 9 48 6
  text  11 5 "Pallet number"
  field pallet_number 11 20 20
  text  12 5 "Quantity"
  field quantity 12 20 20
end

form number_of_pallets
  text  15 5 "Warehouse"
  field warehouse 15 20 2
  text  15 25 "Product"
  field product 15 34 20
  text  16 5 "Quantity"
  field quantity 16 20 20
  field unit 16 42 6
  text  18 5 "Pallets"
  field number_of_pallets 18 20 20
end
