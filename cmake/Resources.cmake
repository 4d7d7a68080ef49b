# The read-only assets folder beside the program (bin/assets). Hand-written data
# under resources/assets/ (string tunings, factory scales, ...) is copied into it;
# generated resources (factory sounds and their archives) are produced into it at
# build time. Nothing generated is committed.

file(GLOB_RECURSE MV_STATIC_ASSETS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/assets/*")
set(MV_STATIC_ASSETS_STAMP "${CMAKE_BINARY_DIR}/static-assets.stamp")
add_custom_command(OUTPUT "${MV_STATIC_ASSETS_STAMP}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${MV_ASSETS_DIR}"
    COMMAND "${CMAKE_COMMAND}" -E copy_directory "${CMAKE_SOURCE_DIR}/resources/assets" "${MV_ASSETS_DIR}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${MV_STATIC_ASSETS_STAMP}"
    DEPENDS ${MV_STATIC_ASSETS}
    COMMENT "Copying the static assets")

# mv_assets: everything the assets folder holds; executables that read assets depend on it.
add_custom_target(mv_assets ALL DEPENDS "${MV_STATIC_ASSETS_STAMP}")

# Factory sounds: tools/soundmaker (mv_soundmaker) synthesises the clicks and the
# pure tone, has espeak-ng speak the counting voices and renders the instruments
# from Debian's General MIDI soundfont through libfluidsynth, then packs each set
# into "<Stem>_v001.zip" in the assets folder. It is built from its own sources and
# the few engine files that write sets, so it (and the sounds) are made again only
# when those change, not with every change to the engine. Making them all takes a
# few seconds, so every build tree (sanitizer builds too) makes its own. Tests that need the sets
# unpacked use mvtest::unpackFactorySounds() (tests/support/FactorySounds.h).

option(MV_FACTORY_SOUNDS "Make the factory sounds at build time" ON)
set(MV_SOUND_JOBS 4 CACHE STRING "Threads the sound maker uses")
# Under ThreadSanitizer the maker works on one set at a time: its workers share
# nothing, but fluidsynth is not instrumented and could only raise false alarms.
if(MV_SANITIZERS MATCHES "thread")
    set(MV_SOUND_JOBS_USED 1)
else()
    set(MV_SOUND_JOBS_USED ${MV_SOUND_JOBS})
endif()

if(MV_FACTORY_SOUNDS AND NOT MV_BUILD_FUZZ)
    set(MV_SOUNDS_STAMP "${CMAKE_BINARY_DIR}/factory-sounds.stamp")
    pkg_check_modules(MV_FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
    file(GLOB MV_SOUNDMAKER_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tools/soundmaker/*.cpp")
    add_executable(mv_soundmaker ${MV_SOUNDMAKER_SOURCES}
        "${CMAKE_SOURCE_DIR}/engine/ESFAudioFormat.cpp"
        "${CMAKE_SOURCE_DIR}/engine/PatchConfig.cpp"
        "${CMAKE_SOURCE_DIR}/engine/SampleSet.cpp"
        "${CMAKE_SOURCE_DIR}/engine/SampleSetFiles.cpp"
        "${CMAKE_SOURCE_DIR}/engine/SampleSetInfo.cpp"
        "${CMAKE_SOURCE_DIR}/model/DirectoryWalk.cpp"
        "${CMAKE_SOURCE_DIR}/model/OutsideText.cpp"
        "${CMAKE_SOURCE_DIR}/model/WholeFileWriter.cpp")
    target_include_directories(mv_soundmaker PRIVATE "${CMAKE_SOURCE_DIR}")
    target_compile_options(mv_soundmaker PRIVATE ${MV_WARNINGS})
    target_link_libraries(mv_soundmaker PRIVATE mv_juce_core PkgConfig::MV_SODIUM PkgConfig::MV_FLUIDSYNTH)
    set_target_properties(mv_soundmaker PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")

    add_custom_command(OUTPUT "${MV_SOUNDS_STAMP}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${MV_ASSETS_DIR}"
        # The maker is a build tool: its own leaks are of no interest to a sanitizer build.
        COMMAND "${CMAKE_COMMAND}" -E env ASAN_OPTIONS=detect_leaks=0
                $<TARGET_FILE:mv_soundmaker> --out "${MV_ASSETS_DIR}" --work "${CMAKE_BINARY_DIR}/soundmaker-work"
                --jobs ${MV_SOUND_JOBS_USED} --stamp "${MV_SOUNDS_STAMP}"
        DEPENDS mv_soundmaker
        COMMENT "Making the factory sounds"
        USES_TERMINAL)

    if(MV_BUILD_TESTS)
        add_test(NAME soundmaker_measures_pitch COMMAND mv_soundmaker --self-test)
        set_tests_properties(soundmaker_measures_pitch PROPERTIES LABELS core)
    endif()
    add_custom_target(mv_factory_sounds DEPENDS "${MV_SOUNDS_STAMP}")
    add_dependencies(mv_assets mv_factory_sounds)
endif()

# The factory-sound tests measure the made loops with the maker's own pitch
# analysis; test_engine is defined later (cmake/Tests.cmake), hence the deferral.
function(mv_share_pitch_analysis_with_tests)
    if(TARGET test_engine AND TARGET mv_soundmaker)
        target_sources(test_engine PRIVATE "${CMAKE_SOURCE_DIR}/tools/soundmaker/PitchAnalysis.cpp")
        target_include_directories(test_engine PRIVATE "${CMAKE_SOURCE_DIR}/tools/soundmaker")
    endif()
endfunction()
cmake_language(DEFER CALL mv_share_pitch_analysis_with_tests)
