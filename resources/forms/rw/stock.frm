# Generic maintenance of the stock items (stock.m): warehouse and product,
# then the item's columns.
form main
  text   3 2 "Warehouse"
  field  warehouse 3 18 2
  text   3 42 "Product"
  field  product 3 58 20
  text   5 2 "Alpha code"
  field  alpha_code 5 18 10
  text   5 42 "Stock type"
  field  stock_type 5 58 1
  text   6 2 "Description"
  field  description 6 18 20
  text   7 2 "Long text"
  field  long_description 7 18 45
  text   8 2 "Unit"
  field  unit 8 18 6
  text   8 42 "Bin"
  field  stock_bin 8 58 10
  text   9 2 "Selling unit"
  field  selling_unit 9 18 6
  text   9 42 "Tax class"
  field  product_tax_class 9 58 10
  text  11 2 "In stock"
  field  qty_in_stock 11 18 20
  text  11 42 "On order"
  field  on_order_qty 11 58 20
  text  12 2 "Allocated"
  field  allocated_qty 12 18 20
  text  12 42 "Back orders"
  field  back_order_qty 12 58 20
  text  13 2 "Forward orders"
  field  forward_order_qty 13 18 20
  text  13 42 "Inspection"
  field  inspection_qty 13 58 20
  text  15 2 "Selling price"
  field  selling_price 15 18 20
  text  15 42 "Weight"
  field  weight 15 58 20
  text  16 2 "Average cost"
  field  average_cost 16 18 20
  text  16 42 "Current cost"
  field  current_cost 16 58 20
  text  18 2 "Supplier"
  field  supplier_code 18 18 8
  text  18 42 "Analysis A"
  field  analysis_a 18 58 10
  text  19 2 "Batch (Y/N)"
  field  batch_flag 19 18 1
  text  19 42 "Serial (Y/N)"
  field  serial_flag 19 58 1
end
