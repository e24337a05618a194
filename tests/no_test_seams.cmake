# Fails when a program carries a test seam: a TAVIMO_TEST_ variable it reads, or a hook that
# makes its writes fail or stall. Read as `strings` would, so a stripped program is checked
# as well. Run as: cmake -DPROGRAMS=<file;file> -P no_test_seams.cmake

if(NOT PROGRAMS)
    message(FATAL_ERROR "no_test_seams.cmake needs -DPROGRAMS=<programs>")
endif()
set(found "")
foreach(program IN LISTS PROGRAMS)
    if(NOT EXISTS "${program}")
        message(FATAL_ERROR "${program} does not exist")
    endif()
    file(STRINGS "${program}" seams REGEX "TAVIMO_TEST_|Simulate_Full_Disk|Stall_Write")
    foreach(seam IN LISTS seams)
        string(APPEND found "\n  ${program}: ${seam}")
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "test seams in a shipped program:${found}")
endif()
