# The read-only assets folder beside the program (bin/assets). Generated
# resources (factory sounds and their archives) are produced here at build time;
# nothing generated is committed.

add_custom_target(mv_assets ALL
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${MV_ASSETS_DIR}")
