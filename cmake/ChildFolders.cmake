# Adds every child folder of the current source folder that has a CMakeLists.txt, so a subsystem's
# tests or benchmarks join the build by living in their own folder.
function(tw_add_child_folders)
    file(GLOB children LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/*")
    foreach(child IN LISTS children)
        if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
            add_subdirectory("${child}")
        endif()
    endforeach()
endfunction()
