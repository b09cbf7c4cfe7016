# cmake -DSOURCE=<project> -DWORK=<scratch folder> -DFOLDERS=<top folders> -DGENERATOR=<g>
#       -P configure_checks.cmake
# Configures copies of the project and fails unless each broken copy stops the configure with
# its message, and the untouched copy configures.
set(tree ${WORK}/tree)

function(fresh_copy)
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${tree})
  file(COPY ${SOURCE}/CMakeLists.txt ${SOURCE}/cmake DESTINATION ${tree})
  foreach(folder ${FOLDERS})
    if(IS_DIRECTORY ${SOURCE}/${folder})
      file(COPY ${SOURCE}/${folder} DESTINATION ${tree})
    endif()
  endforeach()
endfunction()

# configure(WHAT EXPECT <regex or "">  args...): an empty EXPECT means the configure must pass.
function(configure what expect)
  execute_process(COMMAND ${CMAKE_COMMAND} -G ${GENERATOR} -S ${tree} -B ${WORK}/build ${ARGN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " err "${err}")
  if(expect STREQUAL "")
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${what}: the configure failed:\n${err}")
    endif()
  elseif(rc EQUAL 0)
    message(FATAL_ERROR "${what}: the configure passed")
  elseif(NOT err MATCHES "${expect}")
    message(FATAL_ERROR "${what}: the configure failed without \"${expect}\":\n${err}")
  else()
    message(STATUS "${what}: stopped as expected")
  endif()
endfunction()

fresh_copy()
configure("untouched copy" "")

fresh_copy()
configure("without Qt" "Qt 5\\.15 \\(Core Gui Widgets .*\\) was not found\\. Install the packages"
  -DCMAKE_DISABLE_FIND_PACKAGE_Qt5=ON)

fresh_copy()
configure("without Qt's serial port" "Failed to find Qt5 component \"SerialPort\""
  -DCMAKE_DISABLE_FIND_PACKAGE_Qt5SerialPort=ON)

fresh_copy()
file(WRITE ${tree}/newsubsystem/CMakeLists.txt "add_library(newsubsystem STATIC new.cpp)\n")
configure("unlisted top folder" "newsubsystem: has a CMakeLists.txt but is not listed in CMakeLists.txt")

fresh_copy()
file(WRITE ${tree}/tests/newtests/CMakeLists.txt "\n")
configure("unlisted test folder" "tests/newtests: has a CMakeLists.txt but is not listed in tests/CMakeLists.txt")

fresh_copy()
file(WRITE ${tree}/TorvikConnection/Src/extra/more.cpp "int more() { return 1; }\n")
configure("source in a new subfolder" "no target compiles .* TorvikConnection/Src/extra/more\\.cpp")

file(REMOVE_RECURSE ${WORK})
