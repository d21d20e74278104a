# Build-time step: turns a small binary file into C++ source with an accessor returning its bytes.
# Run as: cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DNAME=<function> -P embed_bytes.cmake
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${NAME}. Do not edit.\n#include <span>\n\nnamespace {\nconst unsigned char data[] = {\n"
  "${bytes}\n};\n}  // namespace\n\nstd::span<const unsigned char> ${NAME}() noexcept { return data; }\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
