# The application "MV Tuner". Its binary is bin/mv-tuner with the assets beside it.

juce_add_gui_app(MVTuner
    PRODUCT_NAME "MV Tuner"
    COMPANY_NAME "Marovin"
    VERSION ${PROJECT_VERSION})
target_sources(MVTuner PRIVATE "${CMAKE_SOURCE_DIR}/app/Main.cpp")
target_compile_options(MVTuner PRIVATE ${MV_WARNINGS})
target_link_libraries(MVTuner PRIVATE mvgui)
set_target_properties(MVTuner PROPERTIES
    OUTPUT_NAME "mv-tuner"
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
add_dependencies(MVTuner mv_assets)
