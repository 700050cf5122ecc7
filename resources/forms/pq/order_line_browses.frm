# The date range of the order-line browses and the reference search of an
# order line's history.
form browse_date_range
  text 18 1 "                                                                                "
  text 19 1 "                                                                                "
  text 18 4 "From date (blank: open)"
  field start_date 18 40 8
  text 19 4 "To date (blank: open)"
  field end_date 19 40 8
end
form reference_search
  text 18 1 "                                                                                "
  text 18 4 "Receipt or invoice reference"
  field reference 18 40 10
end
