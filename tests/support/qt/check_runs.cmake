# cmake -DPROGRAM=<Qt Test program> -DRUNS=<file> -P check_runs.cmake
# Fails unless each test function of the program (its -functions list) is run by one of the
# ctest runs that RUNS names: one line per run, the functions it runs.
cmake_minimum_required(VERSION 3.16)
# The program ends at once on -functions, its temporary folders (made as it starts) left: they
# go with a folder of this check's own.
set(scratch ${RUNS}.tmp)
file(REMOVE_RECURSE ${scratch})
file(MAKE_DIRECTORY ${scratch})
execute_process(COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${scratch} ${PROGRAM} -functions
  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
file(REMOVE_RECURSE ${scratch})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} -functions failed (${rc})")
endif()
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*\\(\\)" functions "${out}")
file(STRINGS ${RUNS} runs)
string(REPLACE ";" " " run "${runs}")
separate_arguments(run)
set(missing)
foreach(f ${functions})
  string(REPLACE "()" "" f "${f}")
  if(NOT f IN_LIST run)
    list(APPEND missing ${f})
  endif()
endforeach()
if(missing)
  string(REPLACE ";" ", " missing "${missing}")
  message(FATAL_ERROR "${PROGRAM}: no ctest run runs ${missing}")
endif()
list(LENGTH functions count)
message(STATUS "${count} test functions, each in a run")
