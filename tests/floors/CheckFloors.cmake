# The floor check: judges every include of the sources and every link of the
# targets against the floors of cmake/Floors.cmake.
#
#   cmake -DROOT=<source tree> -DFLOORS=<Floors.cmake> -DLINKS=<links file>
#         -P CheckFloors.cmake
#
# ROOT is the tree whose files are read (the project, or a small fixture
# tree); LINKS is the file quarvin_write_floor_links writes at configure
# time ("target|NAME|FOLDER" and "link|NAME|ITEM" lines).
#
# A problem is any of:
#   - a file of a folder includes a file of a higher floor, or of another
#     folder of the same floor;
#   - a file outside platform/ includes a Qt header, or one of platform's
#     headers over Qt (platform/*_qt.h); tests/platform/ tests the layer from
#     inside and may;
#   - a target of a folder links a target of a higher floor, or of another
#     folder of the same floor;
#   - a test folder tests/<folder>/ includes or links something above the
#     floor of <folder>.
# Each problem is printed on a line of its own starting with "floor problem:",
# naming the file, what it includes or links and both floors; the script
# fails when there is one.
cmake_minimum_required(VERSION 3.25)

foreach(_v ROOT FLOORS LINKS)
  if(NOT DEFINED ${_v})
    message(FATAL_ERROR "CheckFloors.cmake needs -D${_v}=...")
  endif()
endforeach()
cmake_path(ABSOLUTE_PATH ROOT NORMALIZE)
string(REGEX REPLACE "/$" "" ROOT "${ROOT}")
include(${FLOORS})

# Each folder's floor, and the include roots: the project root and the
# parent of each folder inside another (quarvin_library makes a folder's
# parent an include root, so "krl/Krl.h" names extlib/krl/Krl.h).
set(_folders "")
set(_roots ${ROOT})
list(LENGTH QUARVIN_FLOORS _floor_count)
foreach(_floor RANGE 1 ${_floor_count})
  quarvin_floor_folders(${_floor} _on_floor)
  foreach(_f ${_on_floor})
    list(APPEND _folders ${_f})
    set(_floor_of_${_f} ${_floor})
    cmake_path(GET _f PARENT_PATH _parent)
    if(_parent)
      list(APPEND _roots ${ROOT}/${_parent})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES _roots)

# _place(PATH): the folder PATH (from ROOT) belongs to, in _folder (empty
# when none), and in _test whether PATH lies in that folder's test folder.
# The longest folder path that holds PATH wins (app/common before app).
macro(_place path)
  set(_p "${path}")
  set(_test FALSE)
  if(_p MATCHES "^tests/(.*)$")
    set(_p "${CMAKE_MATCH_1}")
    set(_test TRUE)
  endif()
  set(_folder "")
  set(_best 0)
  foreach(_f ${_folders})
    string(LENGTH "${_f}" _len)
    if(_len GREATER _best AND (_p STREQUAL _f OR _p MATCHES "^${_f}/"))
      set(_folder ${_f})
      set(_best ${_len})
    endif()
  endforeach()
endmacro()

# "(MODEL, floor 6)", "(tests of MODEL, floor 6)" or "(outside the floors)".
function(_describe folder test out)
  if(NOT folder)
    set(${out} "(outside the floors)" PARENT_SCOPE)
  elseif(test)
    set(${out} "(tests of ${folder}, floor ${_floor_of_${folder}})" PARENT_SCOPE)
  else()
    set(${out} "(${folder}, floor ${_floor_of_${folder}})" PARENT_SCOPE)
  endif()
endfunction()

set(_problems 0)
macro(_problem text)
  message(NOTICE "floor problem: ${text}")
  math(EXPR _problems "${_problems} + 1")
endmacro()

# _judge(WHERE FOLDER TEST USED_FOLDER WHAT): one use of USED_FOLDER by a
# file or target of FOLDER (its tests when TEST); WHERE and WHAT start the
# message ("MODEL/X.cpp", "includes \"fsm/FSM.h\"").
macro(_judge where folder test used what)
  if(NOT "${folder}" STREQUAL "" AND NOT "${used}" STREQUAL "")
    set(_mine ${_floor_of_${folder}})
    set(_theirs ${_floor_of_${used}})
    set(_why "")
    if(${test})
      if(_theirs GREATER _mine)
        set(_why "above the floor of the folder it tests")
      endif()
    elseif(NOT "${used}" STREQUAL "${folder}")
      if(_theirs GREATER _mine)
        set(_why "a higher floor")
      elseif(_theirs EQUAL _mine)
        set(_why "another folder of the same floor")
      endif()
    endif()
    if(_why)
      _describe("${folder}" ${test} _d1)
      _describe("${used}" FALSE _d2)
      _problem("${where} ${_d1} ${what} ${_d2}: ${_why}")
    endif()
  endif()
endmacro()

# The sources: every folder, its tests, and the tools at the top (only the Qt
# rule applies to those). The fixtures of this check are not sources.
set(_tops tests bench fuzz)
foreach(_f ${_folders})
  string(REGEX REPLACE "/.*" "" _top "${_f}")
  list(APPEND _tops ${_top})
endforeach()
list(REMOVE_DUPLICATES _tops)
set(_files "")
foreach(_top ${_tops})
  if(IS_DIRECTORY ${ROOT}/${_top})
    file(GLOB_RECURSE _found RELATIVE ${ROOT}
         ${ROOT}/${_top}/*.h ${ROOT}/${_top}/*.cpp ${ROOT}/${_top}/*.c)
    list(APPEND _files ${_found})
  endif()
endforeach()
list(FILTER _files EXCLUDE REGEX "^tests/floors/")
list(SORT _files)
list(LENGTH _files _file_count)
if(_file_count EQUAL 0)
  _problem("no source files found under ${ROOT}")
endif()

foreach(_file ${_files})
  _place("${_file}")
  set(_file_folder "${_folder}")
  set(_file_test ${_test})
  set(_may_use_qt FALSE)
  if(_file_folder STREQUAL "platform")
    set(_may_use_qt TRUE)  # platform itself, and its tests
  endif()
  cmake_path(GET _file PARENT_PATH _dir)
  file(STRINGS ${ROOT}/${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(_line ${_lines})
    if(_line MATCHES "include[ \t]*\"([^\"]+)\"")
      set(_inc "${CMAKE_MATCH_1}")
      set(_shown "\"${_inc}\"")
      set(_candidates ${ROOT}/${_dir}/${_inc})
      foreach(_r ${_roots})
        list(APPEND _candidates ${_r}/${_inc})
      endforeach()
    elseif(_line MATCHES "include[ \t]*<([^>]+)>")
      set(_inc "${CMAKE_MATCH_1}")
      set(_shown "<${_inc}>")
      if(_inc MATCHES "^Q[A-Za-z]" OR _inc MATCHES "^q[a-z0-9_]*\\.h$")
        if(NOT _may_use_qt)
          _describe("${_file_folder}" ${_file_test} _d1)
          _problem("${_file} ${_d1} includes ${_shown} (Qt, inside platform on floor 2): Qt is included only inside platform")
        endif()
        continue()
      endif()
      # An angle include of a file of ours is judged as any other.
      set(_candidates "")
      foreach(_r ${_roots})
        list(APPEND _candidates ${_r}/${_inc})
      endforeach()
    else()
      continue()
    endif()
    if(IS_ABSOLUTE "${_inc}")
      continue()
    endif()

    # The file the compiler would take: beside the including file first,
    # then on the include roots. A header that is not there (yet) is judged
    # by the path it names.
    set(_target "")
    foreach(_c ${_candidates})
      if(EXISTS ${_c} AND NOT IS_DIRECTORY ${_c})
        set(_target ${_c})
        break()
      endif()
    endforeach()
    if(NOT _target)
      if(_shown MATCHES "^<")
        continue()  # a system header
      elseif(_inc MATCHES "^\\.")
        set(_target ${ROOT}/${_dir}/${_inc})
      else()
        set(_target ${ROOT}/${_inc})
      endif()
    endif()
    cmake_path(NORMAL_PATH _target)
    file(RELATIVE_PATH _used_path ${ROOT} ${_target})
    if(_used_path MATCHES "^\\.\\./")
      continue()  # outside the tree
    endif()
    _place("${_used_path}")
    if(_test)
      continue()  # tests' own helpers belong to no floor
    endif()

    if(_folder STREQUAL "platform" AND _used_path MATCHES "_qt\\.h$" AND NOT _may_use_qt)
      _describe("${_file_folder}" ${_file_test} _d1)
      _problem("${_file} ${_d1} includes ${_shown} (platform, floor 2): Qt is included only inside platform")
    endif()
    _judge("${_file}" "${_file_folder}" ${_file_test} "${_folder}" "includes ${_shown}")
  endforeach()
endforeach()

# The links, as the configuration made them.
set(_link_count 0)
set(_targets "")
if(EXISTS ${LINKS})
  file(STRINGS ${LINKS} _link_lines)
else()
  set(_link_lines "")
endif()
foreach(_line ${_link_lines})
  if(_line MATCHES "^target\\|([^|]+)\\|(.*)$")
    list(APPEND _targets ${CMAKE_MATCH_1})
    set(_dir_of_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  endif()
endforeach()
if(NOT _targets)
  _problem("no targets read from ${LINKS}")
endif()
foreach(_line ${_link_lines})
  if(NOT _line MATCHES "^link\\|([^|]+)\\|(.*)$")
    continue()
  endif()
  set(_user ${CMAKE_MATCH_1})
  set(_item "${CMAKE_MATCH_2}")
  math(EXPR _link_count "${_link_count} + 1")
  _place("${_dir_of_${_user}}")
  set(_user_folder "${_folder}")
  set(_user_test ${_test})
  # An item may wrap its targets in generator expressions
  # ($<LINK_LIBRARY:WHOLE_ARCHIVE,MODEL>); each target named in it counts.
  string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)*" _names "${_item}")
  foreach(_name ${_names})
    if(NOT DEFINED _dir_of_${_name})
      continue()  # Qt, GoogleTest, a genex keyword
    endif()
    _place("${_dir_of_${_name}}")
    if(_test)
      continue()  # a test's own helper library
    endif()
    _judge("${_dir_of_${_user}}/CMakeLists.txt: target ${_user}" "${_user_folder}" ${_user_test}
           "${_folder}" "links ${_name}")
  endforeach()
endforeach()

if(_problems GREATER 0)
  message(FATAL_ERROR "floors: ${_problems} problem(s) in ${_file_count} files and "
                      "${_link_count} links")
endif()
message(STATUS "floors: ${_file_count} files and ${_link_count} links, all on their floors")
