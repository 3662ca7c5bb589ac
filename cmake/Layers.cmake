# Each layer is a static library made of the .cpp files of its folder (no recursion).
# Project code is built with -Wall -Wextra. Warnings are errors only where SC_WERROR is on (the
# presets turn it on): a plain build with another compiler or build type must not fail on a new
# warning, such as GCC 12's -Wrestrict false positive at -O3.
option(SC_WERROR "Treat warnings in project code as errors" OFF)

# The libFuzzer build (clang only): project code gets the fuzzer's coverage hooks and the address
# and undefined-behaviour sanitizers; the targets of fuzz/ link the fuzzer's own main.
option(SC_FUZZ "Build the libFuzzer targets of fuzz/ (clang)" OFF)
if(SC_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

function(sc_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${SC_WERROR}>:-Werror>)
endfunction()

# sc_layer(NAME DIR <dir> [DEPS <targets...>])
function(sc_layer name)
  cmake_parse_arguments(L "" "DIR" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${L_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  # Layers that have no sources yet are skipped; imported targets always link.
  foreach(dep ${L_DEPS})
    if(TARGET ${dep})
      target_link_libraries(${name} PUBLIC ${dep})
    endif()
  endforeach()
  sc_warnings(${name})
endfunction()

# sc_tests(NAME DIR <dir> DEPS <targets...>): one test program from every .cpp below DIR.
function(sc_tests name)
  cmake_parse_arguments(L "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${L_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  # The first dependency is the layer under test; the rest join when they exist.
  list(GET L_DEPS 0 layer)
  if(NOT TARGET ${layer})
    return()
  endif()
  add_executable(${name} ${srcs})
  foreach(dep ${L_DEPS})
    if(TARGET ${dep})
      target_link_libraries(${name} PRIVATE ${dep})
    endif()
  endforeach()
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  sc_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120)
endfunction()
