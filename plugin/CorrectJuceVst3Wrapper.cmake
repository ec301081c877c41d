# JUCE 7.0.5's VST3 wrapper copies each input bus's channel mapping by value on every process
# call ("const auto mapping = map[busIndex];" in juce_VST3Common.h). The mapping holds a
# std::vector, so the plug-in would allocate and free memory on the audio thread every block.
#
# The wrapper's translation unit is the only one in the plug-in that includes this header (the
# shared code hosts no VST3 plug-ins), so the plug-in holds one definition of its classes. That
# unit is compiled against a copy in the build tree that takes the mapping by reference;
# everything else comes from the installed JUCE as it is. A JUCE that already takes the mapping
# by reference is used unchanged; any other text stops the configure step, as the correction
# can then no longer be vouched for.
function(klompar_correct_juce_vst3_wrapper wrapperTarget)
    get_target_property(modulesPath juce::juce_audio_processors INTERFACE_JUCE_MODULE_PATH)
    set(header "juce_audio_processors/format_types/juce_VST3Common.h")
    set(installedHeader "${modulesPath}/${header}")
    if(NOT EXISTS "${installedHeader}")
        message(FATAL_ERROR "JUCE's ${header} is not at ${installedHeader}; "
            "the VST3 wrapper's per-block copy of the channel mapping cannot be checked.")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${installedHeader}")

    set(copyLine "const auto mapping = map[busIndex];")
    set(referenceLine "const auto& mapping = map[busIndex];")
    file(READ "${installedHeader}" installedText)
    string(FIND "${installedText}" "${copyLine}" copyAt)
    if(copyAt EQUAL -1)
        string(FIND "${installedText}" "${referenceLine}" referenceAt)
        if(referenceAt EQUAL -1)
            message(FATAL_ERROR "${installedHeader} has neither \"${copyLine}\" nor "
                "\"${referenceLine}\". Check whether this JUCE's VST3 wrapper still allocates in "
                "setUpInputChannels and update ${CMAKE_CURRENT_FUNCTION_LIST_FILE}.")
        endif()
        message(STATUS "VST3 wrapper: JUCE takes channel mappings by reference already")
        return()
    endif()

    set(correctedRoot "${CMAKE_CURRENT_BINARY_DIR}/corrected-juce")
    string(REPLACE "${copyLine}" "${referenceLine}" correctedText "${installedText}")
    # The copy is rewritten only when its text changes, so a new configure run rebuilds nothing.
    set(staged "${CMAKE_CURRENT_BINARY_DIR}/juce_VST3Common.h.corrected")
    file(WRITE "${staged}" "${correctedText}")
    configure_file("${staged}" "${correctedRoot}/${header}" COPYONLY)

    get_target_property(wrapperSources juce::juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    list(FILTER wrapperSources INCLUDE REGEX "/juce_audio_plugin_client_VST3\\.cpp$")
    if(NOT wrapperSources)
        message(FATAL_ERROR "JUCE's VST3 wrapper source was not found; the corrected ${header} "
            "cannot be put on its include path.")
    endif()
    set_source_files_properties(${wrapperSources} TARGET_DIRECTORY ${wrapperTarget}
        PROPERTIES INCLUDE_DIRECTORIES "${correctedRoot}")
    message(STATUS "VST3 wrapper: channel mappings taken by reference (${correctedRoot}/${header})")
endfunction()
