# Layers, lowest first. A layer links only the layers below it.
sc_layer(platform_base    DIR platform/base    DEPS nlohmann_json::nlohmann_json CURL::libcurl)
sc_layer(platform_testing DIR platform/testing DEPS platform_base)
sc_layer(platform_display DIR platform/display DEPS platform_base PkgConfig::PANGO PkgConfig::CAIRO)
sc_layer(platform_window  DIR platform/window  DEPS platform_display PkgConfig::SDL2)
sc_layer(banks            DIR banks            DEPS platform_base)
sc_layer(comm_base        DIR comm/base        DEPS platform_base)
sc_layer(comm_ads         DIR comm/ads         DEPS comm_base platform_display)
sc_layer(core_model       DIR core/model       DEPS comm_base banks)
sc_layer(core_board       DIR core/board       DEPS core_model platform_display)
sc_layer(scenes           DIR scenes           DEPS core_board comm_ads)
sc_layer(maker_lib        DIR maker            DEPS banks core_model comm_base)
sc_layer(maker_proto      DIR maker/proto      DEPS maker_lib core_board platform_display)
# The local stand-in of the maker's servers: only the game's main and the tests link it.
sc_layer(localserver      DIR server           DEPS platform_base)

if(TARGET platform_testing)
  find_package(Threads REQUIRED)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  target_link_libraries(platform_testing PUBLIC Threads::Threads PRIVATE PkgConfig::HTTPLIB)
endif()
if(TARGET localserver)
  find_package(Threads REQUIRED)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  target_link_libraries(localserver PUBLIC Threads::Threads PRIVATE PkgConfig::HTTPLIB)
endif()

# Programs: each links the highest layers that exist so far.
function(sc_program name src)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${src})
    return()
  endif()
  add_executable(${name} ${PROJECT_SOURCE_DIR}/${src})
  foreach(dep ${ARGN})
    if(TARGET ${dep})
      target_link_libraries(${name} PRIVATE ${dep})
    endif()
  endforeach()
  target_link_libraries(${name} PRIVATE CLI11::CLI11)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  sc_warnings(${name})
endfunction()
sc_program(game  app/game_main.cpp  scenes localserver platform_window platform_display comm_base platform_base)
sc_program(maker app/maker_main.cpp maker_proto maker_lib banks platform_base)

# Tests mirror the source folders.
sc_tests(test_platform_base    DIR tests/platform/base    DEPS platform_base platform_testing)
sc_tests(test_platform_display DIR tests/platform/display DEPS platform_display platform_testing)
sc_tests(test_platform_window  DIR tests/platform/window  DEPS platform_window platform_testing)
sc_tests(test_comm_base        DIR tests/comm/base        DEPS comm_base platform_testing)
sc_tests(test_comm_ads         DIR tests/comm/ads         DEPS comm_ads platform_testing)
sc_tests(test_core_model       DIR tests/core/model       DEPS core_model platform_testing)
sc_tests(test_core_board       DIR tests/core/board       DEPS core_board platform_testing)
sc_tests(test_scenes           DIR tests/scenes           DEPS scenes platform_testing)
if(TARGET test_scenes)
  # Its demonstration app shows the platform's demonstration, which stands beside its own tests.
  target_sources(test_scenes PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform/display/demo.cpp
                                     ${PROJECT_SOURCE_DIR}/tests/platform/display/scenes_demo.cpp)
endif()
sc_tests(test_banks            DIR tests/banks            DEPS banks platform_testing)
sc_tests(test_maker            DIR tests/maker            DEPS maker_lib maker_proto platform_testing)
if(TARGET test_maker AND TARGET maker)
  add_dependencies(test_maker maker)  # its tests run the built tool
endif()
sc_tests(test_server           DIR tests/server           DEPS localserver scenes platform_testing)
if(TARGET test_server AND TARGET game)
  add_dependencies(test_server game)  # one of its tests runs the built game
  target_compile_definitions(test_server PRIVATE SC_GAME_BINARY="$<TARGET_FILE:game>")
endif()
sc_tests(test_app              DIR tests/app              DEPS platform_base platform_testing)
if(TARGET test_app AND TARGET game)
  add_dependencies(test_app game)  # its tests run the built game
endif()

if(SC_BENCH)
  find_package(benchmark QUIET)
  if(benchmark_FOUND)
    file(GLOB bench_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*.cpp)
    foreach(src ${bench_srcs})
      get_filename_component(bname ${src} NAME_WE)
      add_executable(bench_${bname} ${src})
      target_link_libraries(bench_${bname} PRIVATE benchmark::benchmark
        $<TARGET_NAME_IF_EXISTS:scenes> $<TARGET_NAME_IF_EXISTS:maker_lib>
        $<TARGET_NAME_IF_EXISTS:core_board> $<TARGET_NAME_IF_EXISTS:platform_display>
        $<TARGET_NAME_IF_EXISTS:platform_testing> platform_base)
      target_include_directories(bench_${bname} PRIVATE ${PROJECT_SOURCE_DIR})
    endforeach()
  endif()
endif()

# The game walked headless from its start, the daily puzzles over a saved game of 140 solved
# puzzles and the rewards over one at level 20 with no coins; the screenshots and the local server's
# registry stay in the build tree.
if(TARGET game)
  set(walk_dir ${CMAKE_BINARY_DIR}/game_walk)
  file(MAKE_DIRECTORY ${walk_dir})
  add_test(NAME game_walk
           COMMAND $<TARGET_FILE:game> --headless --script ${PROJECT_SOURCE_DIR}/tests/scenes/game_walk.txt
                   --server-dir ${walk_dir}/server
           WORKING_DIRECTORY ${walk_dir})
  add_test(NAME daily_walk_clean COMMAND ${CMAKE_COMMAND} -E rm -rf ${walk_dir}/docs_140)
  add_test(NAME daily_walk_docs
           COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/tests/scenes/walk_docs_140 ${walk_dir}/docs_140)
  set_tests_properties(daily_walk_clean PROPERTIES FIXTURES_SETUP daily_walk_clean)
  set_tests_properties(daily_walk_docs PROPERTIES FIXTURES_REQUIRED daily_walk_clean)
  add_test(NAME daily_walk
           COMMAND $<TARGET_FILE:game> --headless --script ${PROJECT_SOURCE_DIR}/tests/scenes/daily_walk.txt
                   --server-dir ${walk_dir}/server
                   --documents ${walk_dir}/docs_140
           WORKING_DIRECTORY ${walk_dir})
  set_tests_properties(daily_walk_docs PROPERTIES FIXTURES_SETUP daily_walk)
  set_tests_properties(daily_walk PROPERTIES FIXTURES_REQUIRED daily_walk)
  add_test(NAME rewards_walk_clean COMMAND ${CMAKE_COMMAND} -E rm -rf ${walk_dir}/docs_19)
  add_test(NAME rewards_walk_docs
           COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/tests/scenes/walk_docs_19 ${walk_dir}/docs_19)
  add_test(NAME rewards_walk
           COMMAND $<TARGET_FILE:game> --headless --script ${PROJECT_SOURCE_DIR}/tests/scenes/rewards_walk.txt
                   --server-dir ${walk_dir}/server
                   --documents ${walk_dir}/docs_19
           WORKING_DIRECTORY ${walk_dir})
  set_tests_properties(rewards_walk_clean PROPERTIES FIXTURES_SETUP rewards_walk_clean)
  set_tests_properties(rewards_walk_docs PROPERTIES FIXTURES_REQUIRED rewards_walk_clean FIXTURES_SETUP rewards_walk)
  set_tests_properties(rewards_walk PROPERTIES FIXTURES_REQUIRED rewards_walk)
  # The game writes a script's screenshots (and a run's own documents folder) in the temporary folder.
  set_tests_properties(game_walk daily_walk rewards_walk PROPERTIES ENVIRONMENT TMPDIR=${walk_dir})
endif()
