#include "picture_kinds.h"

const Picture_Kind* Picture_Kind_Of_Content(std::string_view first_bytes) {
    for (const Picture_Kind& kind : Picture_Kinds)
        for (std::string_view signature : kind.signatures)
            if (!signature.empty() && first_bytes.starts_with(signature))
                return &kind;
    return nullptr;
}

std::string Picture_Kinds_Text() {
    std::string text;
    for (std::size_t i = 0; i < Picture_Kinds.size(); ++i) {
        if (i > 0)
            text += i + 1 == Picture_Kinds.size() ? " or " : ", ";
        text += Picture_Kinds[i].name;
    }
    return text;
}

std::string Picture_Name_Filters() {
    std::string filters;
    for (const Picture_Kind& kind : Picture_Kinds)
        for (std::string_view extension : kind.extensions)
            if (!extension.empty()) {
                if (!filters.empty())
                    filters += ';';
                filters += '*';
                filters += extension;
            }
    return filters;
}
