# The change of an item's effective date.
form dates
  text   8 10 "Current period"
  field  oldper 8 30 2
  text   8 33 "/"
  field  oldyr 8 35 2
  text   9 10 "Period from"
  field  per_start 9 30 8
  text   9 40 "to"
  field  per_end 9 43 8
  text  11 10 "Change the date (Y/N)"
  field  change 11 35 1
  text  12 10 "Period"
  field  period 12 35 2
  text  13 10 "Year"
  field  year 13 35 2
  text  14 10 "New effective date"
  field  newdate 14 35 8
end
