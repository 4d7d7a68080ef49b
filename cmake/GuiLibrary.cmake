# mvgui: the look-and-feel, widget kit, pages and application shell, on top of
# mvcore. Everything of app/ except the entry point goes here so GUI tests can
# link it without starting the application.

file(GLOB_RECURSE MV_GUI_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/widgets/*.cpp"
    "${CMAKE_SOURCE_DIR}/pages/*.cpp"
    "${CMAKE_SOURCE_DIR}/app/*.cpp")
list(FILTER MV_GUI_SOURCES EXCLUDE REGEX "/app/Main\\.cpp$")

add_library(mvgui STATIC ${MV_GUI_SOURCES})
target_compile_options(mvgui PRIVATE ${MV_WARNINGS})
target_link_libraries(mvgui PUBLIC mvcore mv_juce_gui)

# Drawings compiled into the program: every file under images/ becomes a byte
# array in BinaryData named after the file ("particle_star.svg" gives
# BinaryData::particle_star_svg and BinaryData::particle_star_svgSize); pages read
# them through widgets/ResourceDrawings or by name.
file(GLOB_RECURSE MV_IMAGE_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/images/*")
juce_add_binary_data(mv_images HEADER_NAME BinaryData.h NAMESPACE BinaryData SOURCES ${MV_IMAGE_FILES})
# JUCE regenerates the data only when the list of files changes; an edited
# drawing must rebuild it too.
add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_mv_images/JuceLibraryCode/BinaryData1.cpp"
    APPEND DEPENDS ${MV_IMAGE_FILES})
target_link_libraries(mvgui PUBLIC mv_images)
