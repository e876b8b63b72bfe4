// SVG import and export: whatever import takes, export writes a file that
// import takes again, and exporting that gives the same text (the export of
// an import of an export is identical). A refused input is refused with an
// SvgError, never anything else.
#include <optional>
#include <string>

#include "document/dictionary_store.h"
#include "document/document.h"
#include "fuzz_support.h"
#include "svg/svg_error.h"
#include "svg/svg_export.h"
#include "svg/svg_import.h"

namespace {

// Imports text into a fresh document and exports it; false when import refuses it.
bool ImportAndExport(const std::string &text, std::string *exported, std::string *problem) {
    vx::Document document;
    vx::DictionaryStore dictionaries;
    vx::ImportedSvg svg;
    try {
        svg = vx::ImportSvgText(text, "fuzz.svg", document);
    } catch (const vx::SvgError &e) {
        *problem = e.what();
        return false;
    }
    const vx::InstanceLookup none = [](uint32_t) { return std::optional<vx::ExportedInstance>(); };
    try {
        *exported = vx::ExportSvg(document, dictionaries, svg.canvas, none, vx::SvgExportOptions{});
    } catch (const vx::SvgError &e) {
        vx::fuzz::Broken("export writes whatever import took", e.what());
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string first, second, problem;
    if (!ImportAndExport(vx::fuzz::Text(data, size), &first, &problem)) return 0;
    if (!ImportAndExport(first, &second, &problem))
        vx::fuzz::Broken("import takes what export wrote", problem + "\n--- exported:\n" + first);
    if (second != first)
        vx::fuzz::Broken("the export of an import of an export is that export", first + "\n--- then:\n" + second);
    return 0;
}
