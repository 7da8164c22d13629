# Shared build helpers.
#
# quarvin_library(NAME [SHARED] [WHOLE] LINKS ... [PRIVATE_LINKS ...]): one
# target per folder, built from every .cpp of the folder (new files are picked
# up without editing the list). LINKS are passed on to whatever links the
# target; PRIVATE_LINKS only build it (their include paths stay with the
# folder; a static target still hands them on to the final link). WHOLE:
# those that link the library link all of it, also the objects nothing
# references (static registrations); a folder whose sources use
# PF_REGISTER_CREATABLE is linked whole without being told.
# quarvin_tests(NAME LINKS ...): one GoogleTest executable per test folder.

if(QUARVIN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(QUARVIN_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

# Debug data is kept compressed, in the objects and in what is linked from
# them: each of the forty-odd test and bench programs carries the debug data
# of most of the house, and uncompressed a sanitizer build and an optimised
# build together took some 13 GB of disk. The debuggers and the sanitizers'
# symbolizer read the compressed sections as they are.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
check_cxx_compiler_flag(-gz=zlib QUARVIN_HAS_GZ)
check_linker_flag(CXX -Wl,--compress-debug-sections=zlib QUARVIN_LD_COMPRESSES)
if(QUARVIN_HAS_GZ)
  add_compile_options(-gz=zlib)
endif()
if(QUARVIN_LD_COMPRESSES)
  add_link_options(-Wl,--compress-debug-sections=zlib)
endif()

function(quarvin_library name)
  cmake_parse_arguments(Q "SHARED;WHOLE" "" "LINKS;PRIVATE_LINKS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB _hdr CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT _src)
    if(Q_PRIVATE_LINKS)
      message(FATAL_ERROR "${name}: a folder without sources has nothing to link privately")
    endif()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/..)
    target_link_libraries(${name} INTERFACE ${Q_LINKS})
    return()
  endif()
  if(Q_SHARED)
    add_library(${name} SHARED ${_src} ${_hdr})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
    target_link_libraries(${name} PUBLIC ${Q_LINKS})
    return()
  endif()

  # A file that registers a class for creation by name (PF_REGISTER_CREATABLE)
  # is often referenced by nothing else; from a plain static library the
  # linker would drop it, and creation by that name would answer null.
  if(NOT Q_WHOLE)
    foreach(_f ${_src})
      file(STRINGS ${_f} _registrations REGEX "^[ \t]*PF_REGISTER_CREATABLE[ \t]*\\(")
      if(_registrations)
        set(Q_WHOLE TRUE)
        break()
      endif()
    endforeach()
  endif()
  if(NOT Q_WHOLE)
    add_library(${name} STATIC ${_src} ${_hdr})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
    target_link_libraries(${name} PUBLIC ${Q_LINKS})
    if(Q_PRIVATE_LINKS)
      target_link_libraries(${name} PRIVATE ${Q_PRIVATE_LINKS})
    endif()
    return()
  endif()

  # Linked whole: the archive is NAME_archive (its file still libNAME.a), and
  # NAME, the target everyone links, hands it on whole. Every path to it goes
  # through NAME with the same feature, so the linker sees it once, however
  # many folders link it.
  add_library(${name}_archive STATIC ${_src} ${_hdr})
  set_target_properties(${name}_archive PROPERTIES OUTPUT_NAME ${name})
  target_include_directories(${name}_archive PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(${name}_archive PUBLIC ${Q_LINKS})
  if(Q_PRIVATE_LINKS)
    target_link_libraries(${name}_archive PRIVATE ${Q_PRIVATE_LINKS})
  endif()
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_archive>")
endfunction()

function(quarvin_tests name)
  cmake_parse_arguments(Q "" "" "LINKS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _src)
    return()  # a test folder whose first test is still to come
  endif()
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE ${Q_LINKS} quarvin_testsupport GTest::gtest)
  target_compile_definitions(${name} PRIVATE
    QUARVIN_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# quarvin_fuzzer(NAME SOURCE LINKS ... [SEEDS folders] [OPTIONS flags]): a
# libFuzzer target, run by ctest of the fuzz build for a bounded time on its
# seed folder, with any further libFuzzer flags.
function(quarvin_fuzzer name source)
  cmake_parse_arguments(Q "" "SECONDS" "LINKS;SEEDS;OPTIONS" ${ARGN})
  if(NOT Q_SECONDS)
    set(Q_SECONDS ${QUARVIN_FUZZ_SECONDS})
  endif()
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${Q_LINKS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(_corpus ${CMAKE_CURRENT_BINARY_DIR}/corpus/${name})
  file(MAKE_DIRECTORY ${_corpus})
  # The seeds: the folders named with SEEDS (the target's own and any
  # test-fixture folders, fuzz/Seeds.cmake).
  set(_dirs ${_corpus})
  foreach(_d ${Q_SEEDS})
    if(EXISTS ${_d})
      list(APPEND _dirs ${_d})
    endif()
  endforeach()
  add_test(NAME ${name} COMMAND ${name} -max_total_time=${Q_SECONDS}
           -rss_limit_mb=2048 -timeout=10 ${Q_OPTIONS} ${_dirs})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                       TIMEOUT 300)
endfunction()

# Adds each listed folder that has a CMakeLists.txt, in the order given, and
# notes it for the floor check (quarvin_write_floor_links).
macro(quarvin_add_folders)
  foreach(_d ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_d}/CMakeLists.txt)
      add_subdirectory(${_d})
      set_property(GLOBAL APPEND PROPERTY QUARVIN_ADDED_FOLDERS ${CMAKE_CURRENT_SOURCE_DIR}/${_d})
    endif()
  endforeach()
endmacro()

# Adds the folders of floor FLOOR of cmake/Floors.cmake.
macro(quarvin_add_floor floor)
  quarvin_floor_folders(${floor} _quarvin_floor_folders)
  quarvin_add_folders(${_quarvin_floor_folders})
endmacro()

# Writes what the floor check needs to know of the targets into FILE: for
# every folder added with quarvin_add_folders, one line "target|NAME|FOLDER"
# per target it defines (FOLDER from the project root) and one line
# "link|NAME|ITEM" per item the target links, for itself or for those that
# link it. Call it once every folder is added, so that every link is known.
function(quarvin_write_floor_links file)
  get_property(_dirs GLOBAL PROPERTY QUARVIN_ADDED_FOLDERS)
  set(_text "")
  foreach(_dir ${_dirs})
    file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR} ${_dir})
    get_directory_property(_targets DIRECTORY ${_dir} BUILDSYSTEM_TARGETS)
    foreach(_t ${_targets})
      string(APPEND _text "target|${_t}|${_folder}\n")
      set(_items "")
      foreach(_property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(_linked ${_t} ${_property})
        if(_linked)
          list(APPEND _items ${_linked})
        endif()
      endforeach()
      list(REMOVE_DUPLICATES _items)
      foreach(_item ${_items})
        # "::@(...)" marks where a link was made from another folder; it
        # names no target.
        if(NOT _item MATCHES "^::@")
          string(APPEND _text "link|${_t}|${_item}\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
  file(WRITE ${file} "${_text}")
endfunction()
