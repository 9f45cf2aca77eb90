# JUCE 7.0.5's VST3 wrapper keeps the run loops its views were attached with in one multiset shared by every
# instance, and a view's removal erases its loop by key, which takes every view's entry for that loop. A host
# that hands all views the same run loop (Ardour) then no longer serves the other instances' X and message
# events: their editors stop painting and taking clicks. The VST3 target compiles a copy of the wrapper that
# erases one entry instead.

get_target_property(_tw_client_path juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(_tw_client "${_tw_client_path}/juce_audio_plugin_client")
set(_tw_wrapper_source "${_tw_client}/VST3/juce_VST3_Wrapper.cpp")
set(_tw_wrapper_entry "${_tw_client}/juce_audio_plugin_client_VST3.cpp")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_tw_wrapper_source}")

function(_tw_replace_once text_var old new)
    string(FIND "${${text_var}}" "${old}" _first)
    string(FIND "${${text_var}}" "${old}" _last REVERSE)
    if(_first EQUAL -1 OR NOT _first EQUAL _last)
        message(FATAL_ERROR "JUCE's VST3 wrapper (${_tw_wrapper_source}) does not hold this text exactly once, "
                            "so its run-loop fix cannot be applied; check the JUCE version:\n${old}")
    endif()
    string(REPLACE "${old}" "${new}" _replaced "${${text_var}}")
    set(${text_var} "${_replaced}" PARENT_SCOPE)
endfunction()

file(READ "${_tw_wrapper_source}" _tw_wrapper)
_tw_replace_once(_tw_wrapper
    "refreshAttachedEventLoop ([this, runLoop] { hostRunLoops.erase (runLoop); });"
    "refreshAttachedEventLoop ([this, runLoop] { const auto found = hostRunLoops.find (runLoop); if (found != hostRunLoops.end()) hostRunLoops.erase (found); });")
# The copy lives outside the module, so its includes of the module's own headers name them in place.
string(REPLACE "#include \"../utility/" "#include \"${_tw_client}/utility/" _tw_wrapper "${_tw_wrapper}")

set(_tw_patched_wrapper "${CMAKE_BINARY_DIR}/juce_patched/juce_VST3_Wrapper.cpp")
set(_tw_written "")
if(EXISTS "${_tw_patched_wrapper}")
    file(READ "${_tw_patched_wrapper}" _tw_written)
endif()
if(NOT _tw_written STREQUAL _tw_wrapper)
    file(WRITE "${_tw_patched_wrapper}" "${_tw_wrapper}")
endif()

get_target_property(_tw_vst3_client_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(FIND _tw_vst3_client_sources "${_tw_wrapper_entry}" _tw_entry_index)
if(_tw_entry_index EQUAL -1)
    message(FATAL_ERROR "JUCE's VST3 client target no longer compiles ${_tw_wrapper_entry}; "
                        "the patched wrapper cannot take its place")
endif()
list(REMOVE_AT _tw_vst3_client_sources ${_tw_entry_index})
list(APPEND _tw_vst3_client_sources "${_tw_patched_wrapper}")
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES ${_tw_vst3_client_sources})
