# Generic maintenance of the customers (slcust.m): the customer code, then
# the customer's columns.
form main
  text   3 2 "Customer"
  field  customer 3 18 8
  text   3 42 "Alpha code"
  field  alpha 3 58 8
  text   5 2 "Name"
  field  name 5 18 33
  text   6 2 "Address"
  field  address1 6 18 33
  field  address2 7 18 33
  field  address3 8 18 33
  field  address4 9 18 33
  text  10 2 "Postcode"
  field  postcode 10 18 33
  text  11 2 "Telephone"
  field  telephone 11 18 33
  text  13 2 "Invoice to"
  field  customer_inv 13 18 9
  text  13 42 "Statement to"
  field  customer_stat 13 58 9
  text  14 2 "Currency"
  field  currency 14 18 3
  text  14 42 "Price list"
  field  price_list 14 58 3
  text  15 2 "Territory"
  field  territory 15 18 7
  text  15 42 "Class"
  field  class 15 58 7
  text  16 2 "Warehouse"
  field  warehouse 16 18 2
  text  16 42 "Tax class"
  field  tax_class 16 58 10
  text  17 2 "Settlement"
  field  sett_code 17 18 4
  text  18 2 "Credit limit"
  field  credit_limit 18 18 20
  text  18 42 "Order balance"
  field  order_balance 18 58 20
end
