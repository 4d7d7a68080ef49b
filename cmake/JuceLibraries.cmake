# JUCE's modules compiled once into two static libraries, so the core library,
# the application, the tests and the benchmarks do not each recompile them:
#   mv_juce_core: the modules without a GUI (core, events, data, audio, graphics, dsp)
#   mv_juce_gui:  the GUI modules on top (gui_basics, gui_extra, audio_processors, audio_utils)
# The GUI modules are compiled from their module sources directly: linking their
# CMake targets would compile the non-GUI modules a second time.

set(MV_JUCE_CORE_MODULES
    juce_core juce_events juce_data_structures juce_audio_basics juce_audio_devices
    juce_audio_formats juce_graphics juce_dsp)
set(MV_JUCE_GUI_MODULES juce_gui_basics juce_gui_extra juce_audio_processors juce_audio_utils)

add_library(mv_juce_core STATIC)
foreach(m IN LISTS MV_JUCE_CORE_MODULES)
    target_link_libraries(mv_juce_core PRIVATE juce::${m})
endforeach()
target_compile_definitions(mv_juce_core PUBLIC
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_USE_CURL=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_MP3AUDIOFORMAT=1
    JUCE_ALSA=1
    JUCE_JACK=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    $<IF:$<CONFIG:Debug>,DEBUG=1 _DEBUG=1,NDEBUG=1 _NDEBUG=1>)
target_include_directories(mv_juce_core SYSTEM INTERFACE $<TARGET_PROPERTY:mv_juce_core,INCLUDE_DIRECTORIES>)
target_compile_definitions(mv_juce_core INTERFACE $<TARGET_PROPERTY:mv_juce_core,COMPILE_DEFINITIONS>)
target_link_libraries(mv_juce_core PUBLIC PkgConfig::MV_JUCE_SYSTEM Threads::Threads ${CMAKE_DL_LIBS} rt)

if(MV_BUILD_GUI)
    add_library(mv_juce_gui STATIC)
    foreach(m IN LISTS MV_JUCE_GUI_MODULES)
        target_sources(mv_juce_gui PRIVATE "${JUCE_MODULES_DIR}/${m}/${m}.cpp")
        target_compile_definitions(mv_juce_gui PUBLIC JUCE_MODULE_AVAILABLE_${m}=1)
    endforeach()
    # X11 is loaded at run time by JUCE; only its headers are needed here.
    target_link_libraries(mv_juce_gui PUBLIC mv_juce_core)
    set_target_properties(mv_juce_gui PROPERTIES JUCE_NEEDS_CURL FALSE)
endif()
