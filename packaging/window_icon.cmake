# The window's icon, built into the program from the icon's 256 px PNG.
set(HV_WINDOW_ICON_PNG ${CMAKE_CURRENT_LIST_DIR}/icons/harmovista-256.png)
set(HV_WINDOW_ICON_SOURCE ${CMAKE_BINARY_DIR}/hv_window_icon_data.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${HV_WINDOW_ICON_PNG})
file(READ ${HV_WINDOW_ICON_PNG} hv_icon_hex HEX)
string(LENGTH "${hv_icon_hex}" hv_icon_hex_length)
math(EXPR hv_icon_size "${hv_icon_hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hv_icon_bytes "${hv_icon_hex}")
# Written through a copy, so an unchanged icon does not rebuild the program.
file(WRITE ${HV_WINDOW_ICON_SOURCE}.new
     "// Generated from packaging/icons/harmovista-256.png.\n"
     "#include <cstddef>\n"
     "namespace hv::pc {\n"
     "extern const unsigned char kWindowIconPng[];\n"
     "extern const std::size_t kWindowIconPngSize;\n"
     "const unsigned char kWindowIconPng[] = {${hv_icon_bytes}};\n"
     "const std::size_t kWindowIconPngSize = ${hv_icon_size};\n"
     "}  // namespace hv::pc\n")
configure_file(${HV_WINDOW_ICON_SOURCE}.new ${HV_WINDOW_ICON_SOURCE} COPYONLY)
