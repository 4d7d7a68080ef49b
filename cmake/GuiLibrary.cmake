# mvgui: the look-and-feel, widget kit, pages and application shell, on top of
# mvcore. Everything of app/ except the entry point goes here so GUI tests can
# link it without starting the application.

file(GLOB_RECURSE MV_GUI_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/widgets/*.cpp"
    "${CMAKE_SOURCE_DIR}/pages/*.cpp"
    "${CMAKE_SOURCE_DIR}/app/*.cpp")
list(FILTER MV_GUI_SOURCES EXCLUDE REGEX "/app/Main\\.cpp$")
list(REMOVE_ITEM MV_GUI_SOURCES ${MV_CORE_PAGE_SOURCES}) # already in mvcore

add_library(mvgui STATIC ${MV_GUI_SOURCES})
target_compile_options(mvgui PRIVATE ${MV_WARNINGS})
mv_precompile_headers(mvgui GUI)
target_link_libraries(mvgui PUBLIC mvcore mv_juce_gui)

# The drawings and translations compiled into the program (cmake/Resources.cmake).
target_link_libraries(mvgui PUBLIC mv_resources)
