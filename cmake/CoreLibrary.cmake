# mvcore: the subsystems that need no window (model, state, engine, controller,
# midi), linked by the application, the tests and the benchmarks. Sources are
# picked up by folder, so a new file needs no edit here.

file(GLOB_RECURSE MV_CORE_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/model/*.cpp"
    "${CMAKE_SOURCE_DIR}/state/*.cpp"
    "${CMAKE_SOURCE_DIR}/engine/*.cpp"
    "${CMAKE_SOURCE_DIR}/controller/*.cpp"
    "${CMAKE_SOURCE_DIR}/midi/*.cpp")
# Page helpers that use the music model only, so that core tests and fuzz targets
# link them without the GUI.
set(MV_CORE_PAGE_SOURCES "${CMAKE_SOURCE_DIR}/pages/presets/DrillChartFormatConverter.cpp")
list(APPEND MV_CORE_SOURCES ${MV_CORE_PAGE_SOURCES})

add_library(mvcore STATIC ${MV_CORE_SOURCES})
target_include_directories(mvcore PUBLIC "${CMAKE_SOURCE_DIR}")
target_compile_options(mvcore PRIVATE ${MV_WARNINGS})
target_compile_definitions(mvcore PRIVATE MV_BUILD_ASSETS_DIR="${MV_ASSETS_DIR}")
mv_precompile_headers(mvcore CORE)
target_link_libraries(mvcore PUBLIC
    mv_juce_core
    PkgConfig::MV_SQLITE PkgConfig::MV_FFTW PkgConfig::MV_RUBBERBAND PkgConfig::MV_SODIUM PkgConfig::MV_AV
    Ableton::Link Boost::date_time)

# mvcore.pc in the build folder lets an outside program compile and link against
# this build tree:  g++ -std=c++20 prog.cpp $(PKG_CONFIG_PATH=build pkg-config --cflags --libs mvcore)
set(_mv_defs "$<TARGET_PROPERTY:mv_juce_core,COMPILE_DEFINITIONS>")
set(_mv_link_defs "$<TARGET_PROPERTY:Ableton::Link,INTERFACE_COMPILE_DEFINITIONS>")
file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/mvcore.pc" CONTENT
"Name: mvcore
Description: MV Tuner core library (music model, settings, audio engine, controller, MIDI)
Version: ${PROJECT_VERSION}
Requires: ${MV_PKGCONFIG_REQUIRES}
Cflags: -std=c++20 -I${CMAKE_SOURCE_DIR} -I${JUCE_MODULES_DIR} $<$<BOOL:${_mv_link_defs}>:-D$<JOIN:${_mv_link_defs}, -D>> -I$<JOIN:$<TARGET_PROPERTY:Ableton::Link,INTERFACE_INCLUDE_DIRECTORIES>, -I> -D$<JOIN:${_mv_defs}, -D>
Libs: $<TARGET_FILE:mvcore> $<TARGET_FILE:mv_juce_core> -lboost_date_time -lpthread -ldl -lrt
")
