# Joins files into one (cmake "-DIN=a|b|c" -DOUT=... -P ...): the editor and the add-ons the pane
# uses become one script and one style sheet of the page.
string(REPLACE "|" ";" IN "${IN}")
file(WRITE "${OUT}" "")
foreach(part ${IN})
  file(READ "${part}" text)
  file(APPEND "${OUT}" "${text}\n")
endforeach()
