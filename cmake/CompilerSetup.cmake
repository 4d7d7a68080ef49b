# Compiler cache, warnings and sanitizers for the whole build.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    # Several checkouts share one cache; relative paths let them hit each other's entries.
    set(ENV{CCACHE_BASEDIR} "${CMAKE_SOURCE_DIR}")
    set(CMAKE_C_COMPILER_LAUNCHER "${CMAKE_COMMAND};-E;env;CCACHE_BASEDIR=${CMAKE_SOURCE_DIR};CCACHE_SLOPPINESS=pch_defines,time_macros;${CCACHE_PROGRAM}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CMAKE_C_COMPILER_LAUNCHER}")
endif()

if(MV_SANITIZERS)
    add_compile_options(-fsanitize=${MV_SANITIZERS} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=${MV_SANITIZERS})
endif()

if(MV_BUILD_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "MV_BUILD_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
    endif()
    # Instrument everything for coverage; only the fuzz executables link the fuzzer's main.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# Warnings for our own code only (JUCE's sources get their own flags).
set(MV_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
