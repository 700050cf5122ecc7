# Generic maintenance of the order headers (ophead.m): key, then the
# header's columns in two halves.
form main
  text   3 2 "Order"
  field  order_no 3 18 10
  text   3 42 "Status"
  field  status 3 58 1
  text   4 2 "Alpha code"
  field  cust_alpha 4 18 8
  text   4 42 "Customer"
  field  customer 4 58 8
  text   5 2 "Name"
  field  name 5 18 33
  text   6 2 "Address"
  field  address_1 6 18 33
  field  address_2 7 18 33
  field  address_3 8 18 33
  field  address_4 9 18 33
  text  10 2 "Invoice to"
  field  customer_inv 10 18 9
  text  10 42 "Statement to"
  field  customer_stat 10 58 9
  text  11 2 "Order ref"
  field  customer_order 11 18 20
  text  11 42 "Price list"
  field  price_list 11 58 3
  text  12 2 "Entered"
  field  date_entered 12 18 8
  text  12 42 "Received"
  field  date_received 12 58 8
  text  13 2 "Required"
  field  date_required 13 18 8
  text  13 42 "Promised"
  field  date_promised 13 58 8
  text  14 2 "Despatched"
  field  date_despatched 14 18 8
  text  14 42 "Due"
  field  due_date 14 58 8
  text  15 2 "Invoice"
  field  invoice_no 15 18 10
  text  15 42 "Invoice date"
  field  invoice_date 15 58 8
  text  16 2 "Territory"
  field  territory 16 18 6
  text  16 42 "Class"
  field  class 16 58 6
  text  17 2 "Region"
  field  region 17 18 6
  text  17 42 "Warehouse"
  field  warehouse 17 58 3
  text  18 2 "Held (H)"
  field  hold_indicator 18 18 1
  text  18 42 "Discount %"
  field  order_discount 18 58 20
  text  19 2 "Net value"
  field  net_value 19 18 20
  text  19 42 "Gross value"
  field  gross_value 19 58 20
  text  20 2 "Cost"
  field  order_cost 20 18 20
  text  20 42 "Period"
  field  period 20 58 2
  field  year 20 61 4
  text  21 2 "Back order"
  field  back_order_no 21 18 10
  text  21 42 "Original order"
  field  orig_order_no 21 58 10
  text  22 2 "Invoices (Y/N)"
  field  produce_invs 22 18 1
  text  22 42 "Ship note"
  field  shipno 22 58 11
end
