# The demo step's staleness check on a small tree: outputs stay while the generator's sources
# are the same, and go (for arbook-demo to make anew) when one changes, is added or removed.
# cmake -DSTAMP_SCRIPT=... -DWORK=DIR -P generator_stamp_test.cmake
file(REMOVE_RECURSE ${WORK})
set(src ${WORK}/demo)
set(out ${WORK}/out)
file(WRITE ${src}/scene_art.cpp "const Color kSky{120, 180, 230};\n")
file(WRITE ${src}/scene_art.h "#pragma once\n")

function(stamp)
  execute_process(COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DSOURCE_DIR=${src} -P ${STAMP_SCRIPT}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the stamp script failed: ${result}")
  endif()
endfunction()

function(expect_output present why)
  if(present AND NOT EXISTS ${out}/ui/mainBg.png)
    message(FATAL_ERROR "the output went although ${why}")
  elseif(NOT present AND EXISTS ${out}/ui/mainBg.png)
    message(FATAL_ERROR "the output stayed although ${why}")
  endif()
endfunction()

stamp()
file(WRITE ${out}/ui/mainBg.png "drawn with the first sky")
stamp()
expect_output(TRUE "no source changed")

file(WRITE ${src}/scene_art.cpp "const Color kSky{100, 170, 230};\n")
stamp()
expect_output(FALSE "a colour in scene_art.cpp changed")

file(WRITE ${out}/ui/mainBg.png "drawn with the second sky")
stamp()
expect_output(TRUE "no source changed since")
file(WRITE ${src}/title_art.cpp "// a new generator\n")
stamp()
expect_output(FALSE "a source was added")

file(WRITE ${out}/ui/mainBg.png "drawn again")
file(REMOVE ${src}/title_art.cpp)
stamp()
expect_output(FALSE "a source was removed")
file(REMOVE_RECURSE ${WORK})
message(STATUS "the demo's staleness check: 4 of 4 cases")
