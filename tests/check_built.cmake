# cmake -P check_built.cmake FILE...: fails, saying to build first, when a file the tests run is
# missing (a build folder configured and not built, or built in part).
set(missing "")
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 3 ${last})
  if(NOT EXISTS "${CMAKE_ARGV${i}}")
    list(APPEND missing "${CMAKE_ARGV${i}}")
  endif()
endforeach()
if(missing)
  list(JOIN missing ", " missing)
  message(FATAL_ERROR "busgame is not built here (missing: ${missing}): build first with cmake --build --preset NAME, then run ctest --preset NAME")
endif()
