# The MRP tag enquiry: the starting record, the record shown with its level,
# and a page of its tags.
form tag_details
  text  3 1 "                                                                                "
  text  3 1 "Started at"
  field orig_mrrec_tag 3 12 10
  field orig_wh_prod 3 24 22
  field orig_move_date 3 48 8
  text  5 1 "Record"
  field mr_tag 5 12 10
  field mr_wh_prod 5 24 22
  field mr_move_date 5 48 8
  text  5 60 "Level"
  field mr_level 5 66 2
  text  6 1 "Came from"
  array hist_ordno 6 12 10 1
  array hist_wh_prod 6 24 22 1
  array hist_move_date 6 48 8 1
  array hist_level 6 66 2 1
  text  8 1 "Page"
  field page_no 8 6 3
  text  8 10 "of"
  field tot_page_no 8 13 3
  text  9 1 "Order       Type Tag           Line/date   Quantity"
  array order_no 10 1 12 12
  array tagtype 10 14 2 12
  array tag 10 18 12 12
  array line_no 10 32 10 12
  array tag_quantity 10 44 20 12
end
