# bench/<name>_bench.cpp are Google Benchmark programs (bench_<name>); any other
# bench/<name>.cpp is a plain program that prints its own figures (<name>).
# tools/run-benchmarks.sh builds and runs the Google Benchmark ones.
# bench/gui_*.cpp and the benchmarks listed in MV_VIEW_BENCHES measure views: they
# also link mvgui and are built only with it.

set(MV_VIEW_BENCHES analysis_plots_bench tuner_page_render tonegen_page_render metronome_page_bench
    stats_views_bench)

file(GLOB MV_BENCH_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/bench/*.cpp")
add_custom_target(benchmarks)
foreach(src IN LISTS MV_BENCH_SOURCES)
    get_filename_component(name "${src}" NAME_WE)
    set(is_view FALSE)
    if(name MATCHES "^gui_" OR name IN_LIST MV_VIEW_BENCHES)
        set(is_view TRUE)
    endif()
    if(is_view AND NOT MV_BUILD_GUI)
        continue()
    endif()
    if(name MATCHES "^(.*)_bench$")
        set(target bench_${CMAKE_MATCH_1})
        add_executable(${target} "${src}")
        target_link_libraries(${target} PRIVATE mvcore benchmark::benchmark)
    else()
        set(target ${name})
        add_executable(${target} "${src}")
        target_link_libraries(${target} PRIVATE mvcore)
    endif()
    if(is_view)
        # ViewBenchmarks.h, which every view benchmark may share, brings Google
        # Benchmark's header and its static set-up.
        target_link_libraries(${target} PRIVATE mvgui benchmark::benchmark)
    endif()
    target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/bench")
    if(name STREQUAL "make_pitch_corpus")
        # Plays notes from Debian's soundfonts and measures their pitch as the
        # sound maker measures the factory sounds'.
        pkg_check_modules(MV_CORPUS_FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
        target_sources(${target} PRIVATE "${CMAKE_SOURCE_DIR}/tools/soundmaker/PitchAnalysis.cpp")
        target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/tools/soundmaker")
        target_link_libraries(${target} PRIVATE PkgConfig::MV_CORPUS_FLUIDSYNTH)
    endif()
    target_compile_options(${target} PRIVATE ${MV_WARNINGS})
    add_dependencies(${target} mv_assets)
    add_dependencies(benchmarks ${target})
endforeach()
