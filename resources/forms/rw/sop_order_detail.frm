# Generic maintenance of the order lines (opdet.m): order and line number,
# then the line's columns.
form main
  text   3 2 "Order"
  field  order_no 3 18 10
  text   3 42 "Line"
  field  lineno 3 58 4
  text   5 2 "Product"
  field  product 5 18 20
  text   5 42 "Type"
  field  line_type 5 58 1
  text   6 2 "Description"
  field  description 6 18 21
  text   6 42 "Status"
  field  line_status 6 58 1
  text   7 2 "Comment"
  field  description2 7 18 40
  text   8 2 "Warehouse"
  field  warehouse 8 18 3
  text   8 42 "Bin"
  field  bin 8 58 10
  text   9 2 "Unit"
  field  unit 9 18 10
  text   9 42 "Tax code"
  field  vat_code 9 58 3
  text  11 2 "Ordered"
  field  qty_ordered 11 18 20
  text  12 2 "Allocated"
  field  qty_allocated 12 18 20
  text  13 2 "Despatched"
  field  qty_despatched 13 18 20
  text  15 2 "List price"
  field  list_price 15 18 20
  text  15 42 "Discount %"
  field  discount 15 58 20
  text  16 2 "Net price"
  field  net_price 16 18 20
  text  16 42 "Cost"
  field  cost 16 58 20
  text  17 2 "Value"
  field  value 17 18 20
  text  17 42 "Tax"
  field  vat_amount 17 58 20
end
