# Writes OUT, a C++ source holding every file of the folder DIR as a byte
# array, with the table FindWebAsset looks up (see studio/web_assets.h).
file(GLOB FILES ${DIR}/*)
list(SORT FILES)
set(body "")
set(table "")
set(index 0)
foreach(file ${FILES})
  get_filename_component(name ${file} NAME)
  get_filename_component(ext ${file} EXT)
  if(ext STREQUAL ".html")
    set(type "text/html; charset=utf-8")
  elseif(ext STREQUAL ".css")
    set(type "text/css; charset=utf-8")
  elseif(ext STREQUAL ".js")
    set(type "text/javascript; charset=utf-8")
  elseif(ext STREQUAL ".svg")
    set(type "image/svg+xml")
  else()
    message(FATAL_ERROR "embed_web_assets: no content type for ${name}")
  endif()
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" length)
  math(EXPR size "${length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND body "const char kAsset${index}[] = {${bytes} 0};\n")
  string(APPEND table "    {\"${name}\", \"${type}\", std::string_view(kAsset${index}, ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUT}.tmp "// Generated from vxhost/web/ by cmake/embed_web_assets.cmake.\n"
  "#include \"studio/web_assets.h\"\n\nnamespace vx::studio {\n\nnamespace {\n${body}\n"
  "const WebAsset kAssets[] = {\n${table}};\n\n}  // namespace\n\n"
  "const WebAsset *FindWebAsset(std::string_view name) {\n"
  "    for (const WebAsset &asset : kAssets)\n"
  "        if (asset.name == name) return &asset;\n"
  "    return nullptr;\n}\n\n}  // namespace vx::studio\n")
file(RENAME ${OUT}.tmp ${OUT})
