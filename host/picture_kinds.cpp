/*
 * Answers from the one table of kinds, in its order: which kind some bytes are, how a sentence
 * lists the kinds, and which name filters fit them.
 */
#include "picture_kinds.h"

const Picture_Kind* Picture_Kind_Of_Content(std::string_view first_bytes) {
    // Unused signature places must be skipped: any content starts with an empty text, so BMP, the
    // first kind, would match everything.
    for (const Picture_Kind& kind : Picture_Kinds)
        for (std::string_view signature : kind.signatures)
            if (!signature.empty() && first_bytes.starts_with(signature))
                return &kind;
    return nullptr;
}

std::string Picture_Kinds_Text() { return Picture_Kinds_Message().Text(); }

Message Picture_Kinds_Message() {
    // Only the last pair is joined by a word; the rest by commas.
    std::string first;
    for (std::size_t i = 0; i + 1 < Picture_Kinds.size(); ++i) {
        if (i > 0)
            first += ", ";
        first += Picture_Kinds[i].name;
    }
    return Message(TAVIMO_TEXT("Picture_File", "%1 or %2"))
        .Arg(first)
        .Arg(Picture_Kinds.back().name);
}

std::string Picture_Name_Filters() {
    std::string filters;
    for (const Picture_Kind& kind : Picture_Kinds)
        for (std::string_view extension : kind.extensions)
            if (!extension.empty()) {
                // Tested on the result, so no separator leads.
                if (!filters.empty())
                    filters += ';';
                filters += '*';
                filters += extension;
            }
    return filters;
}
