# The optimised tree beside a sanitized build: build/optimised/, configured RelWithDebInfo
# without sanitizers, builds only the programs that have OPTIMISED cases, and registers only
# those cases; build/'s ctest runs them through the include file below. The tree reads this
# build's demo content and assets instead of making its own.
get_property(ARBOOK_OPTIMISED_PROGRAMS GLOBAL PROPERTY ARBOOK_OPTIMISED_PROGRAMS)
if(NOT ARBOOK_OPTIMISED_PROGRAMS)
  return()
endif()
set(tree ${CMAKE_BINARY_DIR}/optimised)
set(launchers "")
foreach(var CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER)
  if(${var})
    list(APPEND launchers -D${var}=${${var}})
  endif()
endforeach()
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
set(programs "")
set(folders "")
foreach(entry ${ARBOOK_OPTIMISED_PROGRAMS})
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 program)
  list(GET entry 1 folder)
  list(GET entry 2 needs)
  string(REPLACE "," ";" needs "${needs}")
  list(APPEND programs ${program} ${needs})
  list(APPEND folders ${folder})
endforeach()
list(REMOVE_DUPLICATES folders)
list(REMOVE_DUPLICATES programs)
# Configured once; its own build re-runs its configure when a CMakeLists.txt changes.
add_custom_command(OUTPUT ${tree}/CMakeCache.txt
  COMMAND ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR} -B ${tree} -DCMAKE_BUILD_TYPE=RelWithDebInfo
          -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER} ${launchers}
          -DARBOOK_SANITIZE=OFF -DARBOOK_TESTS=ON -DARBOOK_BENCH=OFF -DARBOOK_OPTIMISED_TREE=ON
          -DARBOOK_OPTIMISED_CONTENT=${CMAKE_BINARY_DIR}
  COMMENT "Configuring the optimised tree"
  VERBATIM)
add_custom_target(arbook_optimised_tests ALL
  COMMAND ${CMAKE_COMMAND} --build ${tree} --parallel ${cores} --target ${programs}
  DEPENDS ${tree}/CMakeCache.txt arbook_assets arbook_demo_content
  COMMENT "Building the optimised tree for: ${programs}"
  VERBATIM)

# build/'s ctest reads the tree's test folders; a tree that was not made is a failing test,
# not tests that quietly vanish.
set(include ${CMAKE_CURRENT_BINARY_DIR}/optimised_tests.cmake)
set(text "")
foreach(folder ${folders})
  string(APPEND text "if(EXISTS \"${tree}/${folder}/CTestTestfile.cmake\")\n"
                     "  subdirs(\"${tree}/${folder}\")\n"
                     "else()\n"
                     "  add_test(optimised_tree_missing.${folder} \"${CMAKE_COMMAND}\" -E false)\n"
                     "endif()\n")
endforeach()
file(WRITE ${include} "${text}")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
