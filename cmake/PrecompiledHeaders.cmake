# Precompiled headers for the targets with many sources. Almost every source
# includes JUCE's module headers and the standard library's, which make up most of
# what the compiler reads (a page's source: 200,000 lines, of them 5,000 its own);
# read once per target they take a third of the build's time off.
#
# Each target compiles its own: GCC refuses a header precompiled with other
# definitions or another code model (-fPIC for the libraries, -fPIE for the
# programs), so one cannot serve both. Only outside headers go in, so that a change
# to one of the program's headers still rebuilds just the sources that include it.

option(MV_PRECOMPILED_HEADERS "Precompile JUCE's and the standard library's headers" ON)

set(MV_PCH_STANDARD
    <algorithm> <array> <atomic> <cmath> <cstdint> <functional> <limits> <map> <memory>
    <mutex> <optional> <string> <thread> <utility> <vector>)
# Not juce_dsp, which none of the sources includes: its SIMD overloads of jmin and
# jmax break calls such as jmin<int64> in every source that would see them.
set(MV_PCH_CORE ${MV_PCH_STANDARD})
foreach(m IN LISTS MV_JUCE_CORE_MODULES)
    if(NOT m STREQUAL "juce_dsp")
        list(APPEND MV_PCH_CORE "<${m}/${m}.h>")
    endif()
endforeach()
set(MV_PCH_GUI ${MV_PCH_CORE})
foreach(m IN LISTS MV_JUCE_GUI_MODULES)
    list(APPEND MV_PCH_GUI "<${m}/${m}.h>")
endforeach()
set(MV_PCH_TESTS <gtest/gtest.h> <gmock/gmock.h>)

# mv_precompile_headers(<target> CORE|GUI [TESTS])
function(mv_precompile_headers target kind)
    if(NOT MV_PRECOMPILED_HEADERS)
        return()
    endif()
    set(headers ${MV_PCH_${kind}})
    if("TESTS" IN_LIST ARGN)
        list(APPEND headers ${MV_PCH_TESTS})
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
    # ccache caches a compile that uses GCC's precompiled header only when the
    # preprocessed text names the header.
    if(CCACHE_PROGRAM AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -fpch-preprocess)
    endif()
endfunction()
