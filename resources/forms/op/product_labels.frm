# Product labels: the number of labels to print.
form get_label_quantity
  text  6 10 "Product"
  field product 6 26 20
  text  7 10 "Warehouse"
  field warehouse 7 26 2
  text  8 10 "Sales order"
  field sales_order 8 26 10
  text  9 10 "Quantity"
  field quantity 9 26 20
  field quantity_unit 9 48 10
  text 10 10 "Batch"
  field batch_number 10 26 10
  text 11 10 "Lot"
  field lot_number 11 26 10
  text 12 10 "Serial number"
  field serial_number 12 26 20
  text 14 10 "Labels to print"
  field label_quantity 14 26 4
end
