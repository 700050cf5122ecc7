# The quotation run: the selection, the progress and the counts.
form main
  text  3  2 "Customers from"
  field customer_number_from 3 22 8
  text  3 34 "to"
  field customer_number_to 3 40 8
  text  4  2 "Quotations from"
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
  text  8  2 "Dates from"
  field date_from 8 22 8
  text  8 34 "to"
  field date_to 8 40 8
  field comp_prefix 9 2 20
  field prefix 9 24 1
  field tran_msg1 10 2 18
  field tranco1f 10 22 10
  field tranco1t 10 40 10
  field tran_msg2 11 2 18
  field tranco2f 11 22 10
  field tranco2t 11 40 10
  field tran_msg3 12 2 18
  field tranco3f 12 22 10
  field tranco3t 12 40 10
  text 13  2 "Kind (Q or P)"
  field quote 13 22 1
  field msg_4 15 2 40
  field spooled_msg 16 2 24
  field number_spooled 16 28 10
  field value_nett_msg 17 2 24
  field total_value_nett 17 28 20
  field value_gross_msg 18 2 24
  field total_value_gross 18 28 20
end
