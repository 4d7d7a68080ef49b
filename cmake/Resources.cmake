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
