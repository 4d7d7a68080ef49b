# tests/fuzz/<name>_fuzz.cpp are libFuzzer targets (fuzz_<name>). Each runs as a
# CTest test for a fixed number of inputs (MV_FUZZ_RUNS), starting from the seed
# inputs in tests/fuzz/corpus/<name>/ when that folder exists.

set(MV_FUZZ_RUNS 20000 CACHE STRING "Inputs each fuzz target runs in CTest")
file(GLOB MV_FUZZ_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp")
foreach(src IN LISTS MV_FUZZ_SOURCES)
    get_filename_component(name "${src}" NAME_WE)
    string(REGEX REPLACE "_fuzz$" "" name "${name}")
    add_executable(fuzz_${name} "${src}")
    target_link_libraries(fuzz_${name} PRIVATE mvcore)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    add_test(NAME fuzz.${name}
        COMMAND "${CMAKE_SOURCE_DIR}/tools/run-fuzzer.sh" "$<TARGET_FILE:fuzz_${name}>"
                "${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name}" "${MV_FUZZ_RUNS}")
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 900)
endforeach()
