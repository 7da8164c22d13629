# Runs the floor check on the fixture tree TREE (its links in TREE/links.txt)
# and compares its problems with TREE/expected.txt, one problem a line, in
# any order: every expected problem must be reported, nothing else, and the
# check must fail exactly when problems are expected.
#
#   cmake -DTREE=<fixture> -DFLOORS=<Floors.cmake> -DCHECK=<CheckFloors.cmake>
#         -P CheckFixture.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(
  COMMAND ${CMAKE_COMMAND} -DROOT=${TREE} -DFLOORS=${FLOORS} -DLINKS=${TREE}/links.txt
          -P ${CHECK}
  RESULT_VARIABLE _rc
  OUTPUT_VARIABLE _out
  ERROR_VARIABLE _err)

# Problems are printed one a line; lines of the check's own failure message
# (indented by cmake) are not problems.
string(REPLACE ";" "\\;" _all "${_out}${_err}")
string(REPLACE "\n" ";" _all "${_all}")
set(_got "")
foreach(_line ${_all})
  if(_line MATCHES "^floor problem: (.*)$")
    list(APPEND _got "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(_want "")
if(EXISTS ${TREE}/expected.txt)
  file(STRINGS ${TREE}/expected.txt _want)
endif()

set(_failures "")
foreach(_w ${_want})
  list(FIND _got "${_w}" _at)
  if(_at EQUAL -1)
    string(APPEND _failures "  not reported: ${_w}\n")
  endif()
endforeach()
foreach(_g ${_got})
  list(FIND _want "${_g}" _at)
  if(_at EQUAL -1)
    string(APPEND _failures "  reported but not expected: ${_g}\n")
  endif()
endforeach()
if(_want AND _rc EQUAL 0)
  string(APPEND _failures "  the check passed although it reported problems\n")
elseif(NOT _want AND NOT _rc EQUAL 0)
  string(APPEND _failures "  the check failed on a right tree (exit ${_rc})\n")
endif()

if(_failures)
  message(FATAL_ERROR "floor check on ${TREE}:\n${_failures}\nits output:\n${_out}${_err}")
endif()
list(LENGTH _want _n)
message(STATUS "floor check on ${TREE}: ${_n} problem(s) found, as expected")
