# The application bundle the build lays out, mirroring the macOS layout:
#   Tarnwell.app/Contents/{MacOS,Helpers,Resources}
# Perform finds the launcher, the interpreter and the engine script relative to Contents.

set(TW_BUNDLE_CONTENTS "${CMAKE_BINARY_DIR}/Tarnwell.app/Contents")
set(TW_SYSTEM_PYTHON "/usr/bin/python3" CACHE FILEPATH "Interpreter linked into the bundle as runtime/bin/python3")

file(MAKE_DIRECTORY
    "${TW_BUNDLE_CONTENTS}/MacOS"
    "${TW_BUNDLE_CONTENTS}/Helpers"
    "${TW_BUNDLE_CONTENTS}/Resources/closure"
    "${TW_BUNDLE_CONTENTS}/Resources/runtime/bin")

file(CREATE_LINK "${TW_SYSTEM_PYTHON}" "${TW_BUNDLE_CONTENTS}/Resources/runtime/bin/python3" SYMBOLIC)

# Copies the shared resources into a Contents folder (the app bundle and the VST3 bundle).
function(tw_copy_resources target contents_dir)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory "${contents_dir}/Resources"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different
                "${CMAKE_SOURCE_DIR}/processor/ui_manifest.json" "${contents_dir}/Resources/ui_manifest.json"
        VERBATIM)
endfunction()
