# The despatch-confirmation program: the order's header with its status,
# hold, pages and amounts.
form header
  text  3  2 "Order"
  field order 3 16 10
  text  3 30 "Status"
  field status_msg 3 38 40
  field hold_msg 4 38 40
  text  4  2 "Customer"
  field customer 4 16 8
  text  5  2 "Address"
  array address_line 5 16 33 5
  text 10  2 "Postcode"
  field postcode 10 16 20
  text  5 52 "Entered"
  field date_entered 5 62 8
  text  6 52 "Received"
  field date_received 6 62 8
  text  7 52 "Despatched"
  field date_despatched 7 64 8
  text  8 52 "Cust order"
  field cust_order 8 62 17
  text 11  2 "Territory"
  field territory 11 16 6
  text 11 26 "Class"
  field ind_class 11 33 6
  text 11 42 "Region"
  field region 11 50 6
  field pages 12 2 40
  text 13  2 "Value"
  field value 13 16 20
  text 13 40 "Gross"
  field value_gross 13 50 20
end
