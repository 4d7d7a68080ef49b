# One test executable per folder of tests/: test_model, test_state, test_engine,
# test_controller and test_midi link only mvcore; test_widgets, test_pages and
# test_app link mvgui and are labelled "gui" (they need a display: run under xvfb-run).
# Every test gets a private temporary home, so none can touch the user's folders.

include(GoogleTest)

file(GLOB MV_TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/support/*.cpp")
add_library(mv_test_support STATIC ${MV_TEST_SUPPORT_SOURCES})
target_include_directories(mv_test_support PUBLIC "${CMAKE_SOURCE_DIR}/tests")
target_compile_definitions(mv_test_support PUBLIC
    MV_TEST_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
    MV_TEST_ASSETS_DIR="${MV_ASSETS_DIR}")
target_link_libraries(mv_test_support PUBLIC mvcore GTest::gtest GTest::gmock)

# Helpers of the GUI tests: offscreen painting, simulated mouse input, the chooser
# and settings-page helpers, and the screens written under build/screens/.
if(MV_BUILD_GUI)
    file(GLOB MV_GUI_TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/support/gui/*.cpp")
    add_library(mv_gui_test_support STATIC ${MV_GUI_TEST_SUPPORT_SOURCES})
    target_compile_options(mv_gui_test_support PRIVATE ${MV_WARNINGS})
    target_compile_definitions(mv_gui_test_support PRIVATE MV_TEST_SCREENS_DIR="${CMAKE_BINARY_DIR}/screens")
    target_link_libraries(mv_gui_test_support PUBLIC mv_test_support mvgui)
    # Key presses are sent to the test windows through the X server.
    find_package(X11 REQUIRED)
    target_link_libraries(mv_gui_test_support PRIVATE X11::X11)
endif()

set(MV_CORE_TEST_FOLDERS model state engine controller midi)
set(MV_GUI_TEST_FOLDERS widgets pages app)

# A stage that runs only some tests builds only the sources that hold them: with
# MV_TEST_SOURCES_MATCHING set, a source of tests is compiled only when one of its
# test names matches that regular expression (the thread-sanitizer stage's
# "Concurrency"); the folder's helpers, which hold no tests, always are.
set(MV_TEST_SOURCES_MATCHING "" CACHE STRING "Build only the test sources with a test whose name matches")

function(mv_add_test_folder folder kind)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp")
    if(MV_TEST_SOURCES_MATCHING)
        set(matched FALSE)
        foreach(src IN LISTS sources)
            file(STRINGS "${src}" tests REGEX "^TEST(_F|_P)? *\\(")
            list(FILTER tests INCLUDE REGEX "^TEST(_F|_P)? *\\([^)]*${MV_TEST_SOURCES_MATCHING}")
            file(STRINGS "${src}" any REGEX "^TEST(_F|_P)? *\\(")
            if(tests)
                set(matched TRUE)
            elseif(any)
                list(REMOVE_ITEM sources "${src}")
            endif()
        endforeach()
        if(NOT matched)
            return()
        endif()
    endif()
    if(NOT sources)
        return()
    endif()
    set(target test_${folder})
    add_executable(${target} ${sources})
    target_compile_options(${target} PRIVATE ${MV_WARNINGS})
    if(kind STREQUAL "gui")
        target_sources(${target} PRIVATE "${CMAKE_SOURCE_DIR}/tests/support/main/GuiTestMain.cpp")
        target_link_libraries(${target} PRIVATE mv_gui_test_support)
    else()
        target_sources(${target} PRIVATE "${CMAKE_SOURCE_DIR}/tests/support/main/CoreTestMain.cpp")
        target_link_libraries(${target} PRIVATE mv_test_support)
    endif()
    # A folder of a few sources does not win back the header's own compile.
    list(LENGTH sources count)
    if(count GREATER_EQUAL 10)
        string(TOUPPER "${kind}" pch)
        mv_precompile_headers(${target} ${pch} TESTS)
    endif()
    add_dependencies(${target} mv_assets)
    if(kind STREQUAL "gui")
        # GUI tests share one X display. A test whose fixture name ends in "FocusTest"
        # needs its window to keep the keyboard focus, which any other test's window may
        # take: those run alone. (A property value cannot hold a list here; the test
        # process sets TZ itself.)
        gtest_discover_tests(${target}
            DISCOVERY_MODE PRE_TEST
            DISCOVERY_TIMEOUT 60
            TEST_FILTER "-*FocusTest.*"
            PROPERTIES LABELS "${kind}" ENVIRONMENT "LC_ALL=C.UTF-8"
            TEST_PREFIX "${folder}.")
        gtest_discover_tests(${target}
            DISCOVERY_MODE PRE_TEST
            DISCOVERY_TIMEOUT 60
            TEST_FILTER "*FocusTest.*"
            PROPERTIES LABELS "${kind}" ENVIRONMENT "LC_ALL=C.UTF-8" RUN_SERIAL TRUE
            TEST_PREFIX "${folder}.")
    else()
        gtest_discover_tests(${target}
            DISCOVERY_MODE PRE_TEST
            DISCOVERY_TIMEOUT 60
            PROPERTIES LABELS "${kind}" ENVIRONMENT "LC_ALL=C.UTF-8"
            TEST_PREFIX "${folder}.")
    endif()
endfunction()

foreach(f IN LISTS MV_CORE_TEST_FOLDERS)
    mv_add_test_folder(${f} core)
endforeach()
if(MV_BUILD_GUI)
    foreach(f IN LISTS MV_GUI_TEST_FOLDERS)
        mv_add_test_folder(${f} gui)
    endforeach()
endif()

# The library can be used from an outside program through the generated mvcore.pc.
if(NOT MV_SANITIZERS)
    add_test(NAME outside_program_links_mvcore
        COMMAND "${CMAKE_SOURCE_DIR}/tests/outside/build-outside-program.sh" "${CMAKE_BINARY_DIR}" "${CMAKE_CXX_COMPILER}")
    set_tests_properties(outside_program_links_mvcore PROPERTIES LABELS core)
endif()

# Shell tests that start the application itself (under xvfb-run).
function(mv_add_app_test name script)
    add_test(NAME ${name} COMMAND "${CMAKE_SOURCE_DIR}/tests/outside/${script}" "$<TARGET_FILE:MVTuner>")
    set_tests_properties(${name} PROPERTIES LABELS gui TIMEOUT 120)
endfunction()

if(MV_BUILD_GUI)
    # The application starts without audio or MIDI devices and shows its window.
    mv_add_app_test(app_window_shows app-window-shows.sh)
    # A logout's SIGTERM quits like the close box: every settings file is written.
    mv_add_app_test(app_quit_saves_settings app-quit-saves.sh)
    # A second launch on the same data folder hands its document to the first and quits.
    mv_add_app_test(app_second_launch_forwards app-second-launch.sh)
    # A launch that cannot make the instance lock says so and writes nothing.
    mv_add_app_test(app_instance_lock_refused app-instance-lock-refused.sh)
    # Named pipes as documents are refused unopened; the program still quits on SIGTERM.
    mv_add_app_test(app_pipe_argument_refused app-pipe-argument.sh)
endif()

# The live cases: the real program in a real window with a real audio server
# (Xvfb, JACK's dummy driver), driven with clicks and heard through recordings.
# Each case starts its own display and server, so they run side by side; they
# measure with pitch_track and click_onsets from bench/. Not part of the main
# stage's run (./test.sh live runs them).
if(MV_BUILD_GUI AND MV_BUILD_BENCH)
    file(GLOB MV_LIVE_CASES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/live/*.sh")
    list(FILTER MV_LIVE_CASES EXCLUDE REGEX "/live\\.sh$")
    foreach(case IN LISTS MV_LIVE_CASES)
        get_filename_component(name "${case}" NAME_WE)
        add_test(NAME live.${name} COMMAND "${case}")
        set_tests_properties(live.${name} PROPERTIES LABELS live TIMEOUT 300
            ENVIRONMENT "MV_LIVE_BIN=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
    endforeach()
endif()
