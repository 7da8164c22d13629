# The floors of the house, bottom up (CONTRIBUTING.md "Layers"). A folder
# uses (includes, links) only folders of lower floors; the folders of one
# floor never use each other. Qt is included only inside platform/.
#
# This list is the one place the floors are written down: the root
# CMakeLists.txt adds the folders from it, tests/CMakeLists.txt their test
# folders, and the floor check (tests/floors) reads it to judge every include
# and link. It only sets variables and defines a function, so the check, a
# `cmake -P` script, includes it as well.
#
# One element per floor, floor 1 first; each element names the floor's
# folders, separated by spaces, as paths from the project root. A folder
# that does not exist yet is skipped. A folder inside another (app/common in
# app) is a folder of its own: a file belongs to the longest folder path that
# holds it.
set(QUARVIN_FLOORS
  "resources"
  "platform"
  "extlib/krl extlib/q2krl extlib/q2kinfo extlib/rdx extlib/wfpn extlib/walker extlib/formsgen extlib/molecules"
  "foundation"
  "fsm"
  "MODEL"
  "app/common"
  "shapes script"
  "mapview check"
  "script/views"
  "pages protocol dataforms"
  "app")

# quarvin_floor_folders(FLOOR OUT): the folders of floor FLOOR (1 is the
# lowest) as a list in OUT.
function(quarvin_floor_folders floor out)
  math(EXPR _index "${floor} - 1")
  list(GET QUARVIN_FLOORS ${_index} _folders)
  string(REPLACE " " ";" _folders "${_folders}")
  set(${out} ${_folders} PARENT_SCOPE)
endfunction()
