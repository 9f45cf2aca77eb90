# Every bundle the build makes carries what Perform needs, laid out the same way under its Contents folder:
#   Helpers/BrisvaleZn4Launcher
#   Resources/{ui_manifest.json, zn4_helper.py, closure/, runtime/bin/python3}
# The processor and the launcher find all of it relative to Contents: Tarnwell.app/Contents for the program,
# Tarnwell.vst3/Contents for the VST3, and the Tarnwell.lv2 folder itself for the LV2, whose binary sits there.

set(TW_APP_BUNDLE "${CMAKE_BINARY_DIR}/Tarnwell.app")
set(TW_BUNDLE_CONTENTS "${TW_APP_BUNDLE}/Contents")
set(TW_SYSTEM_PYTHON "/usr/bin/python3" CACHE FILEPATH "Interpreter linked into the bundles as runtime/bin/python3")

# The engine folder stages the engine here (zn4_helper.py and closure/); each bundle copies it from there.
set(TW_ENGINE_PAYLOAD "${CMAKE_BINARY_DIR}/engine/payload")
set(TW_ENGINE_PAYLOAD_STAMP "${CMAKE_BINARY_DIR}/engine/payload.stamp")

# tw_complete_bundle(<target> <bundle folder> <contents folder>)
# Lays out <contents folder> before <target> builds, so that building a plug-in or the program gives a complete
# bundle, and again whenever the launcher, the engine or the manifest change. The folders may hold $<CONFIG>.
# Each bundle also joins tw_bundles and the list that `tarnwell.sh install` reads (bundles.txt in the build folder).
function(tw_complete_bundle target bundle contents)
    set(launcher "${contents}/Helpers/BrisvaleZn4Launcher")
    set(resources "${contents}/Resources")
    # The closure folder is replaced whole so that a removed module leaves no stale copy behind.
    add_custom_command(
        OUTPUT "${launcher}" "${resources}/ui_manifest.json" "${resources}/zn4_helper.py"
        COMMAND ${CMAKE_COMMAND} -E rm -rf "${resources}/closure"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${contents}/Helpers" "${resources}/runtime/bin"
        COMMAND ${CMAKE_COMMAND} -E copy_directory "${TW_ENGINE_PAYLOAD}" "${resources}"
        COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/processor/ui_manifest.json" "${resources}/ui_manifest.json"
        COMMAND ${CMAKE_COMMAND} -E create_symlink "${TW_SYSTEM_PYTHON}" "${resources}/runtime/bin/python3"
        # Copied, not linked: the launcher finds the bundle from its own resolved path.
        COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:BrisvaleZn4Launcher>" "${launcher}"
        DEPENDS BrisvaleZn4Launcher tw_engine_payload "${TW_ENGINE_PAYLOAD_STAMP}"
                "${CMAKE_SOURCE_DIR}/processor/ui_manifest.json"
        COMMENT "Laying out the bundle of ${target}"
        VERBATIM)
    add_custom_target(${target}_bundle DEPENDS "${launcher}" "${resources}/ui_manifest.json" "${resources}/zn4_helper.py")
    add_dependencies(${target} ${target}_bundle)

    if(NOT TARGET tw_bundles)
        add_custom_target(tw_bundles ALL)
    endif()
    add_dependencies(tw_bundles ${target})
    set_property(GLOBAL APPEND PROPERTY TW_BUNDLES "${bundle}")
endfunction()

# Writes the list of bundle folders, one a line, for the install step.
function(tw_write_bundle_list)
    get_property(bundles GLOBAL PROPERTY TW_BUNDLES)
    list(JOIN bundles "\n" lines)
    file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/bundles.txt" CONTENT "${lines}\n")
endfunction()
