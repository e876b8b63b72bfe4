// The typed entries of a live-effect instance in vxhost's SVG (svg_markup.h):
// <formix:entry key="..." type="integer|real|boolean|string" value="..."/>,
// one per dictionary entry of its parameters or instance info. The splice
// writes values with EntryValueText and the import reads them back with
// ParseEntryValue, so a value survives the round trip bit for bit.
#pragma once

#include <optional>
#include <string>

#include "document/dictionary_store.h"

namespace vx {

// The value attribute's text: a real in the shortest form that reads back as the same
// 32-bit float (-0 as 0), a boolean as true or false.
std::string EntryValueText(const DictionaryValue &value);

// The value of an entry of that type. Nothing when the type is none of integer, real,
// boolean, string; throws SvgValueError saying what is wrong with text.
std::optional<DictionaryValue> ParseEntryValue(const std::string &type, const char *text);

}  // namespace vx
