# The layer check must fail on tests/data/layers and name each include that breaks a layer,
# and only those.
cmake_minimum_required(VERSION 3.22)
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${ROOT} -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result EQUAL 0)
    message(FATAL_ERROR "the check passed includes that break the layers")
endif()
set(expected
    "core/upward.h:3: workspace/workspace.h is in workspace/, which core/ may not use"
    "core/upward.h:4: QImage is Qt, and core/ holds no Qt"
    "core/upward.h:5: ../window/form1.h reaches out of its folder with .."
    "host/fine_and_not.h:3: host/qt/qt_text_renderer.h is a Qt-backed form, and host/ holds no Qt")
string(REPLACE "\n" " " said "${out}${err}")
string(REGEX REPLACE "[ \t]+" " " said "${said}")
foreach(line IN LISTS expected)
    string(FIND "${said}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the check did not say \"${line}\":\n${out}${err}")
    endif()
endforeach()
if(said MATCHES "fine_and_not.h:4")
    message(FATAL_ERROR "the check refused an include of the file's own folder:\n${out}${err}")
endif()
