# Fails when a source file includes a header of a folder above its own, or Qt where the
# layers promise none. Every folder sees the project root as its include root, so only this
# check keeps the dependencies pointing one way: app -> window -> workspace -> core -> host,
# cli -> core -> host. Run as: cmake -DROOT=<source folder> -P check_layers.cmake

cmake_minimum_required(VERSION 3.22)

if(NOT ROOT)
    message(FATAL_ERROR "check_layers.cmake needs -DROOT=<source folder>")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

set(layers app window workspace core cli host)
set(allowed_app app window workspace core host)
set(allowed_window window workspace core host)
set(allowed_workspace workspace core host)
set(allowed_core core host)
set(allowed_cli cli core host)
set(allowed_host host)
# Layers whose headers and sources name no Qt at all.
set(without_qt workspace core)

set(problems "")
foreach(layer IN LISTS layers)
    file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp")
    foreach(source IN LISTS sources)
        # host/'s interfaces and workspace/ need no Qt; only host/qt/ holds the Qt-backed
        # services and workspace/qt/ the window surface's text drawn by Qt.
        set(qt_free FALSE)
        if((layer IN_LIST without_qt AND NOT source MATCHES "^workspace/qt/")
           OR (layer STREQUAL "host" AND NOT source MATCHES "^host/qt/"))
            set(qt_free TRUE)
        endif()
        file(STRINGS "${ROOT}/${source}" lines)
        set(number 0)
        foreach(line IN LISTS lines)
            math(EXPR number "${number} + 1")
            if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">]")
                continue()
            endif()
            set(included "${CMAKE_MATCH_1}")
            set(why "")
            if(included MATCHES "(^|/)\\.\\.(/|$)")
                set(why "reaches out of its folder with ..")
            elseif(included MATCHES "^([a-z_]+)/")
                set(top "${CMAKE_MATCH_1}")
                if(top IN_LIST layers AND NOT top IN_LIST allowed_${layer})
                    set(why "is in ${top}/, which ${layer}/ may not use")
                elseif(qt_free AND included MATCHES "^(host|workspace)/qt/")
                    set(why "is a Qt-backed form, and ${layer}/ holds no Qt")
                endif()
            elseif(qt_free AND included MATCHES "^Q")
                set(why "is Qt, and ${layer}/ holds no Qt")
            endif()
            if(why)
                string(APPEND problems "  ${source}:${number}: ${included} ${why}\n")
            endif()
        endforeach()
    endforeach()
endforeach()

if(problems)
    message(FATAL_ERROR "Includes against the layers:\n${problems}")
endif()
