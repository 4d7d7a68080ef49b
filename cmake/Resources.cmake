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
        "${CMAKE_SOURCE_DIR}/model/OutsideFile.cpp"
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

# Resources compiled into the program as byte arrays of BinaryData (header
# "BinaryData.h"), each named after its file with the dot before the extension
# made an underscore: every hand-written drawing under images/ ("particle_star.svg"
# gives BinaryData::particle_star_svg and particle_star_svgSize), read through
# widgets/ResourceDrawings or by name, and the translations, which the
# localisation finds by name ("localized_de_strings"). Fonts are not compiled in:
# the look-and-feel reads them from Debian's font packages.
#
# Each translation is written as fragments, one per area of the program, under
# resources/translations/<folder>/ (see the README there); they are joined here
# into one file per resource. Codes whose texts are the same share a folder.
set(MV_TRANSLATIONS
    de=de es=es fr=fr it=it ja=ja
    pt=pt ptpt=pt ptbr=ptbr
    zh=zhhans zhcn=zhhans zhhans=zhhans
    zhhant=zhhant zhhk=zhhant zhmo=zhhant zhtw=zhhant)
set(MV_TRANSLATIONS_SOURCE_DIR "${CMAKE_SOURCE_DIR}/resources/translations")
set(MV_TRANSLATIONS_DIR "${CMAKE_BINARY_DIR}/translations")

# Joined at configure time, because the resource generator wants its input files
# to exist then; an edited fragment makes the build configure again.
set(MV_TRANSLATION_FILES)
foreach(pair IN LISTS MV_TRANSLATIONS)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 code)
    list(GET pair 1 folder)
    file(GLOB fragments CONFIGURE_DEPENDS "${MV_TRANSLATIONS_SOURCE_DIR}/${folder}/*.strings")
    list(SORT fragments)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${fragments})
    set(joined "")
    foreach(fragment IN LISTS fragments)
        file(READ "${fragment}" part)
        if(NOT part STREQUAL "" AND NOT part MATCHES "\n$")
            string(APPEND part "\n")
        endif()
        string(APPEND joined "${part}")
    endforeach()
    set(out "${MV_TRANSLATIONS_DIR}/localized_${code}.strings")
    set(previous "")
    if(EXISTS "${out}")
        file(READ "${out}" previous)
    endif()
    # Written only when changed, so an unrelated configure remakes nothing.
    if(NOT EXISTS "${out}" OR NOT previous STREQUAL joined)
        file(WRITE "${out}" "${joined}")
    endif()
    list(APPEND MV_TRANSLATION_FILES "${out}")
endforeach()

if(MV_BUILD_GUI)
    file(GLOB_RECURSE MV_IMAGE_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/images/*")
    juce_add_binary_data(mv_resources HEADER_NAME BinaryData.h NAMESPACE BinaryData
        SOURCES ${MV_IMAGE_FILES} ${MV_TRANSLATION_FILES})
    # JUCE 7.0.5's rule makes the arrays again only when the list of files changes;
    # this makes it follow their contents too.
    add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_mv_resources/JuceLibraryCode/BinaryData1.cpp"
        APPEND DEPENDS ${MV_IMAGE_FILES} ${MV_TRANSLATION_FILES})
endif()

# mv_translations (tools/translations): lists the texts the sources translate and
# checks that every translation holds each of them; test_app runs the same check.
add_library(mv_translation_catalogue STATIC "${CMAKE_SOURCE_DIR}/tools/translations/TranslationCatalogue.cpp")
target_include_directories(mv_translation_catalogue PUBLIC "${CMAKE_SOURCE_DIR}/tools/translations")
target_compile_options(mv_translation_catalogue PRIVATE ${MV_WARNINGS})
target_link_libraries(mv_translation_catalogue PUBLIC mv_juce_core)
add_executable(mv_translations "${CMAKE_SOURCE_DIR}/tools/translations/Main.cpp")
target_compile_options(mv_translations PRIVATE ${MV_WARNINGS})
target_compile_definitions(mv_translations PRIVATE MV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(mv_translations PRIVATE mv_translation_catalogue)
set_target_properties(mv_translations PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")

function(mv_share_translation_check_with_tests)
    if(TARGET test_app)
        target_link_libraries(test_app PRIVATE mv_translation_catalogue)
        target_compile_definitions(test_app PRIVATE MV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    endif()
endfunction()
cmake_language(DEFER CALL mv_share_translation_check_with_tests)
