# The release of stopped orders: the selection, the progress and the counts,
# and the single orders chosen.
form main
  text  3  2 "Select single orders (y/n)"
  field select 3 40 1
  text  4  2 "Orders from"
  field order1 4 20 10
  text  4 34 "to"
  field order2 4 40 10
  text  5  2 "Alpha codes from"
  field alpha1 5 20 8
  text  5 34 "to"
  field alpha2 5 40 8
  text  6  2 "Required from"
  field date1 6 20 8
  text  6 34 "to"
  field date2 6 40 8
  text  7  2 "Status range"
  field status 7 20 3
  text  8  2 "Operator present (y/n)"
  field interact 8 40 1
  field cr_check_prompt 9 2 56
  field cr_check 9 60 1
  field cr_check_2 10 60 1
  field partial_prompt 11 2 56
  field partial 11 60 1
  field carrier_range_prompt 12 2 14
  field carrier_range_from 12 18 3
  field carrier_range_to 12 23 3
  field del_range_prompt 12 30 14
  field del_range_from 12 46 3
  field del_range_to 12 51 3
  field batch_range_prompt 13 2 14
  field batch_range_from 13 18 8
  field batch_range_to 13 28 8
  field load_range_prompt 13 40 14
  field load_range_from 13 56 8
  field load_range_to 13 66 8
  field msg_1 14 2 40
  field order_message 15 2 20
  field order_number 15 24 10
  field read_message 16 2 20
  field number_read 16 24 10
  field changed_message 17 2 20
  field number_changed 17 24 10
  field released_message 18 2 20
  field number_released 18 24 10
  field held_message 19 2 20
  field number_held 19 24 10
  field held_note 20 2 60
  field convert_prompt 21 2 22
  field convert_fwd 21 26 1
  field cusno_prompt 21 32 20
  field cusno1 21 53 8
  field cusno2 21 63 8
end
form select_orders
  text  2 10 "Orders to release"
  array order 3 10 10 20
end
