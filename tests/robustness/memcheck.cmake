# Runs the built converter under valgrind's memory checker over copies of pictures, all in one
# process: any use of a value no one wrote, any read or write outside a block, fails the test.
# A picture may be refused; only the checker's findings count.
#
#   cmake -DVALGRIND=... -DCONVERTER=... -DWORK=folder -DPICTURES="a;b;..." -P memcheck.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
# Numbered copies: the sprite files land beside them, one for each even where names repeat.
set(copies "")
set(number 0)
foreach(picture IN LISTS PICTURES)
    math(EXPR number "${number} + 1")
    get_filename_component(name "${picture}" NAME)
    set(copy "${WORK}/${number}-${name}")
    configure_file("${picture}" "${copy}" COPYONLY)
    list(APPEND copies "${copy}")
endforeach()
list(LENGTH copies count)
if(count EQUAL 0)
    message(FATAL_ERROR "no pictures to check")
endif()

function(check_under_valgrind what)
    execute_process(
        COMMAND "${VALGRIND}" --tool=memcheck --error-exitcode=99 --track-origins=yes
                --read-var-info=no --show-error-list=yes "${CONVERTER}" ${ARGN}
        RESULT_VARIABLE result
        OUTPUT_QUIET
        ERROR_VARIABLE errors)
    if(result EQUAL 99)
        message(FATAL_ERROR "the memory checker found faults ${what}:\n${errors}")
    elseif(NOT result MATCHES "^[01]$")
        message(FATAL_ERROR "the converter ended with ${result} ${what}:\n${errors}")
    endif()
endfunction()

check_under_valgrind("" ${copies})
# The GIFs again with every frame composed, at the largest area.
set(gifs "")
foreach(copy IN LISTS copies)
    if(copy MATCHES "\\.gif$")
        list(APPEND gifs "${copy}")
    endif()
endforeach()
list(LENGTH gifs gif_count)
if(gif_count GREATER 0)
    check_under_valgrind("with --gif-frames" --gif-frames --width 128 --height 96 ${gifs})
endif()
message(STATUS "${count} pictures converted or refused, ${gif_count} GIFs also with "
               "--gif-frames, no fault found")
file(REMOVE_RECURSE "${WORK}")
