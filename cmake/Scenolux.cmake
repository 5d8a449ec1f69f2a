# Shared build settings and helpers for the Scenolux libraries, tests and tools.

# Messages are cut to their buffers on purpose, so truncation is not a warning here.
set(SCENOLUX_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports false -Wrestrict overlaps inside std::string at -O2.
  list(APPEND SCENOLUX_WARNINGS -Wno-format-truncation -Wno-restrict)
endif()

if(SCENOLUX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(SCENOLUX_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_definitions(SCENOLUX_FUZZING=1)
  add_link_options(-fsanitize=address,undefined)
endif()

# scenolux_library(<folder> [DEPS <folder>...] [LIBS <target>...] [SOURCE_DIRS <subfolder>...])
# Builds src/<folder>/*.cpp (or the *.cpp of the SOURCE_DIRS below it) into the static
# library scenolux_<folder>. Dependencies
# run one way only (see .ci/check-includes), so the libraries never form a cycle.
function(scenolux_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS;SOURCE_DIRS" ${ARGN})
  if(NOT ARG_SOURCE_DIRS)
    set(ARG_SOURCE_DIRS .)
  endif()
  set(sources "")
  foreach(dir ${ARG_SOURCE_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  set(target scenolux_${folder})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_compile_options(${target} PRIVATE ${SCENOLUX_WARNINGS})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${PROJECT_SOURCE_DIR}/src)
  foreach(dep ${ARG_DEPS})
    target_link_libraries(${target} ${scope} scenolux_${dep})
  endforeach()
  if(ARG_LIBS)
    target_link_libraries(${target} ${scope} ${ARG_LIBS})
  endif()
endfunction()

# scenolux_test_suite(<folder> [SCREEN] [DEPS <folder>...])
# Builds tests/<folder>/*.cpp into one GoogleTest executable, test_<folder>.
# Tests are discovered when they run, so nothing needs a display at build time.
# SCREEN: the tests map windows, read the screen back or send synthetic input, so no
# two of them may share the display at the same time.
function(scenolux_test_suite folder)
  cmake_parse_arguments(ARG "SCREEN" "" "DEPS" ${ARGN})
  set(lock "")
  if(ARG_SCREEN)
    set(lock RESOURCE_LOCK screen)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target test_${folder})
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${SCENOLUX_WARNINGS})
  target_link_libraries(${target} PRIVATE scenolux_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  foreach(dep ${folder} ${ARG_DEPS})
    target_link_libraries(${target} PRIVATE scenolux_${dep})
  endforeach()
  target_compile_definitions(${target} PRIVATE
    SCENOLUX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SCENOLUX_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/${folder}/data")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${folder} ${lock}
      ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endfunction()
