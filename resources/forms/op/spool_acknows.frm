# The acknowledgement run: the selection, the progress and the counts.
form main
  text  3  2 "Customers from"
  field customer_number_from 3 22 8
  text  3 34 "to"
  field customer_number_to 3 40 8
  text  4  2 "Orders from"
  field order_number_from 4 22 10
  text  4 34 "to"
  field order_number_to 4 40 10
  text  5  2 "Territories from"
  field territory_from 5 22 6
  text  5 34 "to"
  field territory_to 5 40 6
  text  6  2 "Classes from"
  field ind_class_from 6 22 6
  text  6 34 "to"
  field ind_class_to 6 40 6
  text  7  2 "Regions from"
  field region_from 7 22 6
  text  7 34 "to"
  field region_to 7 40 6
  field skip_lock_ord_msg 8 2 44
  field skip_locked_ord 8 48 1
  field comp_prefix 9 2 20
  field prefix 9 24 1
  field msg_4 11 2 40
  field read_msg 12 2 20
  field number_read 12 24 10
  field spooled_msg 13 2 20
  field number_spooled 13 24 10
  field value_msg 14 2 20
  field total_value 14 24 20
end
