# JUCE 7.0.5's VST3 wrapper copies each input bus's channel mapping by value on every process
# call ("const auto mapping = map[busIndex];" in juce_VST3Common.h). The mapping holds a
# std::vector, so the plug-in would allocate and free memory on the audio thread every block.
#
# The wrapper's translation unit is the only one in the plug-in that includes this header (the
# shared code hosts no VST3 plug-ins), so the plug-in holds one definition of its classes. That
# unit is compiled against a copy in the build tree that takes the mapping by reference;
# everything else comes from the installed JUCE as it is. A JUCE that already takes the mapping
# by reference is used unchanged; any other text stops the configure step, as the correction
# can then no longer be vouched for. So does VST3 hosting switched on anywhere in the code
# linked into the plug-in: JUCE's VST3 hosting includes the original header, and the plug-in
# would then hold two different definitions of the same classes.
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

    # Checked once the whole project is read, so that definitions added later count too. A
    # deferred call reads its variables only when it runs, so the arguments are written in now.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]]
        CALL klompar_refuse_vst3_hosting [[${wrapperTarget}]] [[${header}]])")
endfunction()

# Every compile definition and flag that reaches the code of pluginTarget and of the targets it
# links, directly or through others: their own definitions, their interface definitions, those
# of their folders, and the compiler flags of the build type.
function(klompar_collect_plugin_definitions pluginTarget outVar)
    set(pending "${pluginTarget}")
    set(visited "")
    set(found "")
    while(pending)
        list(POP_FRONT pending target)
        if(NOT TARGET "${target}" OR "${target}" IN_LIST visited)
            continue()
        endif()
        list(APPEND visited "${target}")
        get_target_property(aliased "${target}" ALIASED_TARGET)
        if(aliased)
            list(APPEND pending "${aliased}")
            continue()
        endif()

        set(properties INTERFACE_COMPILE_DEFINITIONS INTERFACE_COMPILE_OPTIONS INTERFACE_LINK_LIBRARIES)
        get_target_property(imported "${target}" IMPORTED)
        get_target_property(type "${target}" TYPE)
        if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
            list(APPEND properties COMPILE_DEFINITIONS COMPILE_OPTIONS LINK_LIBRARIES)
            get_target_property(folder "${target}" SOURCE_DIR)
            get_directory_property(folderDefinitions DIRECTORY "${folder}" COMPILE_DEFINITIONS)
            get_directory_property(folderOptions DIRECTORY "${folder}" COMPILE_OPTIONS)
            list(APPEND found ${folderDefinitions} ${folderOptions})
        endif()
        foreach(property IN LISTS properties)
            get_target_property(values "${target}" ${property})
            if(values)
                list(APPEND found ${values})
                if(property MATCHES "LINK_LIBRARIES$")
                    # Links may be wrapped in generator expressions such as $<LINK_ONLY:...>.
                    string(REGEX REPLACE "\\$<[A-Z_]+:([^>]*)>" "\\1" linked "${values}")
                    list(APPEND pending ${linked})
                endif()
            endif()
        endforeach()
    endwhile()

    string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
    separate_arguments(flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}}")
    list(APPEND found ${flags})
    set(${outVar} "${found}" PARENT_SCOPE)
endfunction()

# Stops the configure step when VST3 hosting (JUCE_PLUGINHOST_VST3 other than 0) reaches code
# linked into the plug-in, which is compiled against the corrected header.
function(klompar_refuse_vst3_hosting pluginTarget header)
    klompar_collect_plugin_definitions("${pluginTarget}" definitions)
    foreach(definition IN LISTS definitions)
        if(definition MATCHES "JUCE_PLUGINHOST_VST3" AND NOT definition MATCHES "JUCE_PLUGINHOST_VST3=0$")
            message(FATAL_ERROR "VST3 hosting is switched on for code linked into ${pluginTarget} "
                "(\"${definition}\"). That code would include JUCE's original ${header}, while "
                "the VST3 wrapper is compiled against a corrected copy of it: the plug-in would "
                "hold two different definitions of the same classes. Keep VST3 hosting out of the "
                "plug-in's code (the host-level tests host it in a program of their own).")
        endif()
    endforeach()
endfunction()
