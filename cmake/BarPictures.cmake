# Run as a script at build time: puts the desktop icon set's pictures over
# the buttons of the toolbar strips. For each strip bitmap named in LIST
# (lines "bitmap index icon-name", # for comments), copies
# SOURCE/images/bar<bitmap>.bmp to OUTPUT_DIR/images/bar<bitmap>.bmp with
# picture <index> replaced by ICONS/<icon-name>.png scaled to 15 x 15 and
# centred in the strip's 16 x 15 cell. Half-transparent edges become either
# the picture or the strips' light grey face (192, 192, 192), which the
# toolbar shows as the button's own face. A missing icon leaves the drawn
# picture. CONVERT is ImageMagick's convert.
file(STRINGS ${LIST} _lines REGEX "^[0-9]")
set(_bitmaps "")
foreach(_line IN LISTS _lines)
  string(REGEX REPLACE "[ \t]+" ";" _fields "${_line}")
  list(GET _fields 0 _bitmap)
  list(APPEND _bitmaps ${_bitmap})
endforeach()
list(REMOVE_DUPLICATES _bitmaps)
file(MAKE_DIRECTORY ${OUTPUT_DIR}/images)
foreach(_bitmap IN LISTS _bitmaps)
  set(_args ${SOURCE}/images/bar${_bitmap}.bmp)
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "[ \t]+" ";" _fields "${_line}")
    list(GET _fields 0 _b)
    list(GET _fields 1 _index)
    list(GET _fields 2 _name)
    if(NOT _b STREQUAL _bitmap)
      continue()
    endif()
    set(_icon ${ICONS}/${_name}.png)
    if(NOT EXISTS ${_icon})
      message(STATUS "No picture ${_name} in ${ICONS}: bar${_bitmap} keeps its drawn picture")
      continue()
    endif()
    math(EXPR _x "${_index} * 16")
    list(APPEND _args
      "(" ${_icon} -filter Lanczos -resize 15x15 -channel A -threshold 50% +channel
          -background "#C0C0C0" -alpha remove -alpha off
          -gravity center -extent 16x15 ")"
      -gravity NorthWest -geometry +${_x}+0 -composite)
  endforeach()
  set(_out ${OUTPUT_DIR}/images/bar${_bitmap}.bmp)
  execute_process(COMMAND ${CONVERT} ${_args} -type TrueColor BMP3:${_out}.tmp
                  RESULT_VARIABLE _result ERROR_VARIABLE _error)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "Could not make the toolbar strip bar${_bitmap}: ${_error}")
  endif()
  file(RENAME ${_out}.tmp ${_out})
endforeach()
