// Command-line options shared by `vxhost convert` and `vxhost blend`.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "app/convert_job.h"

namespace vxcli {

// The texts behind --absolute W,H and friends, turned into ConvertOptions by Finish.
struct ParameterTexts {
    std::string shape, absolute, relative, radius, inputLimit;
};

// Refuses a number that a float cannot hold; for options CLI11 reads into a float.
extern const CLI::Validator FitsFloat;

void AddParameterOptions(CLI::App &command, vx::ConvertOptions &options, ParameterTexts &texts);
// --input-limit, and --fault through the options every module-running command shares.
void AddInputOptions(CLI::App &command, ParameterTexts &texts);
void AddOutputOptions(CLI::App &command, vx::ConvertOptions &options);
// Fills options from texts; throws CLI::ValidationError naming the option.
void FinishParameterOptions(vx::ConvertOptions &options, const ParameterTexts &texts);

}  // namespace vxcli
