#include "host/format_decoders.h"
Result<Picture_Part> Decode_Jpeg(const std::string& path, const Picture_File&, const Decode_Request&) { return Refuse_Picture(path, "todo"); }
Result<Picture_Part> Decode_Gif(const std::string& path, const Picture_File&, const Decode_Request&) { return Refuse_Picture(path, "todo"); }
Result<Picture_Part> Decode_Bmp(const std::string& path, const Picture_File&, const Decode_Request&) { return Refuse_Picture(path, "todo"); }
