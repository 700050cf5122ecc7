# Settlement-discount terms: a category's rates and days, and typed amounts and dates.
form sett_disc
  text    5 3 "Settlement discount"
  text    7 3 "Step"
  text    7 9 "Rate %"
  text    7 17 "Days"
  text    7 24 "Discount"
  text    7 47 "Last date"
  text    8 3 "1"
  text    9 3 "2"
  text   10 3 "3"
  text   11 3 "4"
  array   rate 8 9 5 4
  array   days 8 17 3 4
  field   amount1 8 24 20
  field   amount2 9 24 20
  field   amount3 10 24 20
  field   amount4 11 24 20
  field   ddate1 8 47 8
  field   ddate2 9 47 8
  field   ddate3 10 47 8
  field   ddate4 11 47 8
end

form amounts_and_dates
  text    5 3 "Settlement discount amounts"
  text    7 3 "Step"
  text    7 9 "Discount"
  text    7 27 "Last date"
  text    8 3 "1"
  text    9 3 "2"
  text   10 3 "3"
  text   11 3 "4"
  array   amount 8 9 15 4
  array   date 8 27 8 4
end
