// The I/O floor of a conversion: pugixml reads the drawing and writes it back
// unchanged. Usage: pugixml_floor INPUT.svg OUTPUT.svg
#include <pugixml.hpp>

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pugixml_floor INPUT.svg OUTPUT.svg\n");
        return 2;
    }
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(argv[1]);
    if (!parsed) {
        std::fprintf(stderr, "pugixml_floor: %s: %s\n", argv[1], parsed.description());
        return 1;
    }
    if (!document.save_file(argv[2], "", pugi::format_raw)) {
        std::fprintf(stderr, "pugixml_floor: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
