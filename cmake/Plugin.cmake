# The plug-in (Standalone, VST3, LV2) and the shared code that tests link.

juce_add_plugin(Tarnwell
    PRODUCT_NAME "Tarnwell"
    COMPANY_NAME "Brisvale"
    COMPANY_WEBSITE "https://tarnwell.invalid"
    BUNDLE_ID "invalid.tarnwell.Tarnwell"
    PLUGIN_MANUFACTURER_CODE Brsv
    PLUGIN_CODE Trnw
    FORMATS Standalone VST3 LV2
    LV2URI "https://tarnwell.invalid/plugins/Tarnwell"
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT TRUE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    COPY_PLUGIN_AFTER_BUILD FALSE
    VST3_CATEGORIES Instrument Tools
    VERSION ${PROJECT_VERSION})

file(GLOB_RECURSE TW_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/processor/*.cpp"
    "${CMAKE_SOURCE_DIR}/editor/*.cpp"
    "${CMAKE_SOURCE_DIR}/console/*.cpp"
    "${CMAKE_SOURCE_DIR}/app/*.cpp")
target_sources(Tarnwell PRIVATE ${TW_SOURCES})
target_include_directories(Tarnwell PUBLIC "${CMAKE_SOURCE_DIR}")

target_compile_definitions(Tarnwell
    PUBLIC
        # Debian strips JUCE's bundled FLAC and Ogg Vorbis.
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        # Lets tests pump the message loop for a bounded time.
        JUCE_MODAL_LOOPS_PERMITTED=1
        # The program is our own application (app/), holding the plug-in through JUCE's standalone window.
        JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1
        # Debian's headers fix the LV2 URI to the product name before the LV2URI argument is read.
        JucePlugin_LV2URI="https://tarnwell.invalid/plugins/Tarnwell")

target_link_libraries(Tarnwell
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_devices
        juce::juce_gui_extra
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# console assets
add_subdirectory(assets)
target_link_libraries(Tarnwell PRIVATE tw_console_assets)

# Our own sources get the strict warning set; JUCE's module sources keep JUCE's.
set_source_files_properties(${TW_SOURCES} PROPERTIES COMPILE_OPTIONS "-Wall;-Wextra;-Wshadow;-Wnon-virtual-dtor")

# The program sits in the application bundle's MacOS folder; JUCE puts the plug-in bundles under the shared
# target's output folder, one per configuration.
set_target_properties(Tarnwell_Standalone PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${TW_BUNDLE_CONTENTS}/MacOS")
get_target_property(TW_PLUGIN_PRODUCTS Tarnwell LIBRARY_OUTPUT_DIRECTORY)
set(TW_VST3_BUNDLE "${TW_PLUGIN_PRODUCTS}/VST3/Tarnwell.vst3")
set(TW_LV2_BUNDLE "${TW_PLUGIN_PRODUCTS}/LV2/Tarnwell.lv2")
set(TW_VST3_CONTENTS "${TW_VST3_BUNDLE}/Contents")
set(TW_LV2_CONTENTS "${TW_LV2_BUNDLE}")

tw_complete_bundle(Tarnwell_Standalone "${TW_APP_BUNDLE}" "${TW_BUNDLE_CONTENTS}")
tw_complete_bundle(Tarnwell_VST3 "${TW_VST3_BUNDLE}" "${TW_VST3_CONTENTS}")
tw_complete_bundle(Tarnwell_LV2 "${TW_LV2_BUNDLE}" "${TW_LV2_CONTENTS}")
tw_write_bundle_list()

# Tests and benchmarks link the shared code with JUCE's include paths and definitions.
add_library(tw_core INTERFACE)
target_link_libraries(tw_core INTERFACE Tarnwell)
target_include_directories(tw_core INTERFACE
    "${CMAKE_SOURCE_DIR}"
    $<TARGET_PROPERTY:Tarnwell,INCLUDE_DIRECTORIES>)
target_compile_definitions(tw_core INTERFACE
    $<TARGET_PROPERTY:Tarnwell,COMPILE_DEFINITIONS>)
