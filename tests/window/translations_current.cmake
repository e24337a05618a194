# The German texts must be what lupdate finds in the sources today: a text added, changed or
# moved to another class without its translation in the .ts would show in English, and a
# merge of two .ts files can leave a text in a context the code no longer asks.
cmake_minimum_required(VERSION 3.22)
set(work "${WORK}")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")
execute_process(COMMAND ${CMAKE_COMMAND} -DIN_FILE=${PROJECT_IN} -DOUT_FILE=${work}/project.json
                        -P ${GENERATE}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "could not make lupdate's project file")
endif()
get_filename_component(name "${TS}" NAME)
file(COPY "${TS}" DESTINATION "${work}")
execute_process(COMMAND ${LUPDATE} -project ${work}/project.json ${OPTIONS} -ts ${work}/${name}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed:\n${out}${err}")
endif()
file(READ "${TS}" kept)
file(READ "${work}/${name}" found)
string(REGEX MATCHALL "<source>[^<]*</source>\n[ ]*<translation type=\"(unfinished|vanished)\""
       untranslated "${found}")
if(untranslated)
    string(REPLACE ";" "\n" untranslated "${untranslated}")
    message(FATAL_ERROR "texts without a German translation:\n${untranslated}")
endif()
if(NOT kept STREQUAL found)
    message(FATAL_ERROR "${TS} is not what lupdate makes of the sources; run "
                        "`cmake --build build --target update_translations`")
endif()
