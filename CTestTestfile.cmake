# ctest reads this file only where no build folder holds the tests: run in the source folder, or
# with a preset whose build folder does not exist yet. The tests belong to a build, so it says to
# build first and fails. It leaves the same in the build folder of every preset not configured
# yet, since ctest makes that folder for its logs and reads it the next time; configuring the
# preset replaces it with the build's own tests.
set(build_first "busgame is not built here: build first (scripts/run-tests.sh, or cmake --preset NAME && cmake --build --preset NAME), then run ctest --preset NAME")
set(stand_in "message(\"${build_first}\")\nadd_test(build-first false)\n")
execute_process(COMMAND pwd OUTPUT_VARIABLE source OUTPUT_STRIP_TRAILING_WHITESPACE)
if(EXISTS "${source}/CMakePresets.json")
  file(READ "${source}/CMakePresets.json" presets)
  string(JSON count LENGTH "${presets}" configurePresets)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON name GET "${presets}" configurePresets ${i} name)
    string(JSON hidden ERROR_VARIABLE no_hidden GET "${presets}" configurePresets ${i} hidden)
    if(NOT hidden AND NOT EXISTS "${source}/build/${name}/CMakeCache.txt")
      file(WRITE "${source}/build/${name}/CTestTestfile.cmake" "${stand_in}")
    endif()
  endforeach()
endif()
cmake_language(EVAL CODE "${stand_in}")
