# Semicolons and square brackets would split or join CMake list items: the scripts that make
# the documents from text carry them as placeholders until the text is written.

function(Hide_List_Characters out text)
    string(REPLACE ";" "<tavimo-semicolon>" text "${text}")
    string(REPLACE "[" "<tavimo-open>" text "${text}")
    string(REPLACE "]" "<tavimo-close>" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(Restore_List_Characters out text)
    string(REPLACE "<tavimo-semicolon>" ";" text "${text}")
    string(REPLACE "<tavimo-open>" "[" text "${text}")
    string(REPLACE "<tavimo-close>" "]" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
