// The dialog layout language of 'EXVW' resources: assignments, then one
// `dialog` view tree. This file only reads the text into a tree; names are
// resolved and expressions evaluated by the dialog template.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vx::dialog {

struct SourcePos {
    int line = 1;    // 1-based
    int column = 1;  // 1-based, in bytes
};

// A problem in a layout script, with where it was found.
struct LayoutError {
    std::string source;  // "layout 16000" or a file name
    SourcePos pos;
    std::string message;  // "expected ':' after attribute name 'placement', found ';'"
    // "layout 16000:3:14: expected ..."
    std::string Describe() const;
};

struct Expr {
    enum class Kind { String, Number, Name, Negate, Binary, Call };
    struct Argument {
        std::string name;  // empty for a positional argument
        SourcePos pos;
        std::unique_ptr<Expr> value;
    };
    Kind kind = Kind::Number;
    SourcePos pos;
    std::string text;  // String: its characters; Name and Call: the name
    double number = 0;
    char op = 0;       // Binary: '+', '-' or '*'
    std::unique_ptr<Expr> left, right;  // Binary: both; Negate: left
    std::vector<Argument> arguments;    // Call
    int depth = 1;                      // levels of this tree, itself included (bounded by the parser)
};

struct Assignment {
    std::string name;
    SourcePos pos;
    std::unique_ptr<Expr> value;
};

struct ViewAttribute {
    std::string name;
    SourcePos pos;
    std::unique_ptr<Expr> value;
};

struct ViewNode {
    std::string kind;  // "dialog", "group", "static_text", ...
    SourcePos pos;
    std::vector<ViewAttribute> attributes;
    bool container = false;  // written with braces (even empty ones)
    std::vector<ViewNode> children;
};

struct LayoutScript {
    std::vector<Assignment> assignments;
    ViewNode root;
};

// Parses text (ASCII; CRLF or LF line ends; // and /* */ comments). On failure
// returns false and fills *error with the first problem found.
bool ParseLayoutScript(std::string_view text, const std::string &source, LayoutScript *script, LayoutError *error);

}  // namespace vx::dialog
