/*
 * Reads layout text in two layers: a lexer cuts it into tokens with line and column, and a
 * recursive-descent parser builds the assignments and the view tree from them. The parser holds
 * one token ahead: each method starts with its first token, or for a view the '(' after its name,
 * already in token_, and on success leaves the token after its construct there. A failure fills
 * the shared LayoutError and returns false, which callers pass straight up, so parsing stops at
 * the first problem. Nesting of views and expressions is capped to bound the recursion.
 */
#include "dialog/layout_script.h"

#include <algorithm>

#include <cctype>
#include <cstdlib>

namespace vx::dialog {

std::string LayoutError::Describe() const {
    return source + ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column) + ": " + message;
}

namespace {

// The parser reuses one token for its reads: kind, text and pos are set anew, while number is
// meaningful only for Kind::Number and otherwise keeps an older value.
struct Token {
    enum class Kind { End, Name, Number, String, Punct };
    Kind kind = Kind::End;
    std::string text;  // Name/String: the characters; Punct: the character; Number: as written
    double number = 0;
    SourcePos pos;
};

// Words a token for the "found ..." part of error messages.
std::string Shown(const Token &t) {
    switch (t.kind) {
    case Token::Kind::End: return "the end of the script";
    case Token::Kind::Name: return "name '" + t.text + "'";
    case Token::Kind::Number: return "number " + t.text;
    case Token::Kind::String: return "string '" + t.text + "'";
    case Token::Kind::Punct: return "'" + t.text + "'";
    }
    return "?";
}

class Lexer {
public:
    // Keeps a view of text, not a copy, so the text must stay alive while the lexer is in use.
    Lexer(std::string_view text, std::string source) : text_(text), source_(std::move(source)) {}

    // Reads the next token into *t; false with *error on a lexical problem.
    bool Next(Token *t, LayoutError *error) {
        if (!SkipSpaceAndComments(error)) return false;
        // Taken after blanks and comments are skipped, so an error points at the token itself.
        t->pos = pos_;
        t->text.clear();
        if (at_ >= text_.size()) {
            t->kind = Token::Kind::End;
            return true;
        }
        char c = text_[at_];
        // The cast matters: passing a negative char to the cctype functions is undefined
        // behaviour.
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            t->kind = Token::Kind::Name;
            while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_'))
                t->text += Advance();
            return true;
        }
        // A number may start with '.', but only if a digit follows. A sign is not part of it; the
        // parser turns a leading '-' into a Negate node.
        if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && at_ + 1 < text_.size() &&
                                                          std::isdigit(static_cast<unsigned char>(text_[at_ + 1])))) {
            t->kind = Token::Kind::Number;
            while (at_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '.'))
                t->text += Advance();
            char *end = nullptr;
            t->number = std::strtod(t->text.c_str(), &end);
            // The loop above accepts any run of digits and dots, and strtod then has to use all of
            // it: for "1.2.3" it stops after "1.2", so the number is rejected.
            if (end != t->text.c_str() + t->text.size())
                return Fail(error, t->pos, "malformed number '" + t->text + "'");
            return true;
        }
        if (c == '\'') {
            t->kind = Token::Kind::String;
            Advance();
            while (true) {
                // A string must close on its own line, so a forgotten quote is reported where the
                // string began instead of swallowing the lines after it.
                if (at_ >= text_.size() || text_[at_] == '\n' || text_[at_] == '\r')
                    return Fail(error, t->pos, "string is not closed on its line (expected ')");
                char d = Advance();
                if (d == '\'') break;
                // A backslash escapes only a quote or another backslash: 'it\'s' gives it's.
                // Before any other character it is kept as written.
                if (d == '\\' && at_ < text_.size() && (text_[at_] == '\'' || text_[at_] == '\\')) d = Advance();
                t->text += d;
            }
            return true;
        }
        // Each of these is a token of one character, which is what IsPunct compares against.
        static const std::string_view kPunct = "=;:,(){}+-*";
        if (kPunct.find(c) != std::string_view::npos) {
            t->kind = Token::Kind::Punct;
            t->text = std::string(1, Advance());
            return true;
        }
        // An unprintable byte is named by its number, so the message stays readable.
        std::string shown = std::isprint(static_cast<unsigned char>(c)) ? std::string("'") + c + "'"
                                                                         : "byte " + std::to_string(static_cast<unsigned char>(c));
        return Fail(error, pos_, "unexpected character " + shown);
    }

    // Returns false in every case, so callers can report and give up in one statement. The parser
    // reports through it too, which puts the source name into its errors as well.
    bool Fail(LayoutError *error, SourcePos pos, std::string message) {
        error->source = source_;
        error->pos = pos;
        error->message = std::move(message);
        return false;
    }

private:
    // Characters are consumed only through here, which keeps pos_ in step with at_. It does not
    // test for the end of the text; callers do that first. A '\r' does not advance the column.
    char Advance() {
        char c = text_[at_++];
        if (c == '\n') {
            ++pos_.line;
            pos_.column = 1;
        } else if (c != '\r') {
            ++pos_.column;
        }
        return c;
    }
    bool SkipSpaceAndComments(LayoutError *error) {
        while (at_ < text_.size()) {
            char c = text_[at_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                Advance();
            } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '/') {
                while (at_ < text_.size() && text_[at_] != '\n') Advance();
            } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '*') {
                // Kept so that an unclosed comment is reported at its opening, not at the end of
                // the text.
                SourcePos start = pos_;
                Advance();
                Advance();
                while (true) {
                    if (at_ + 1 >= text_.size()) return Fail(error, start, "comment is not closed (expected */)");
                    if (text_[at_] == '*' && text_[at_ + 1] == '/') break;
                    Advance();
                }
                Advance();
                Advance();
            } else {
                break;
            }
        }
        return true;
    }

    std::string_view text_;
    std::string source_;
    size_t at_ = 0;
    SourcePos pos_;
};

class Parser {
public:
    Parser(std::string_view text, const std::string &source, LayoutError *error) : lexer_(text, source), error_(error) {}

    // An assignment and the dialog view both begin with a name; only the token after it tells them
    // apart.
    bool Script(LayoutScript *script) {
        if (!Read()) return false;
        // Assignments run until the first name followed by '(' (the dialog view).
        while (true) {
            if (token_.kind != Token::Kind::Name)
                return Fail(token_.pos, "expected an assignment or the dialog view, found " + Shown(token_));
            // Copied because the next Read overwrites token_, while the name and its position are
            // still needed.
            Token name = token_;
            if (!Read()) return false;
            if (IsPunct("(")) break;
            if (!IsPunct("="))
                return Fail(token_.pos, "expected '=' after '" + name.text + "' (or '(' to start the dialog view), found " +
                                            Shown(token_));
            Assignment assignment;
            assignment.name = name.text;
            assignment.pos = name.pos;
            if (!Read()) return false;
            if (!Expression(&assignment.value)) return false;
            if (!Expect(";", "after the value of '" + name.text + "'")) return false;
            script->assignments.push_back(std::move(assignment));
        }
        // token_ is '(' and the view's kind was the previous name.
        if (!View(&script->root)) return false;
        // Checked after the whole view is parsed, so a syntax error inside it is reported ahead of
        // a wrong top view.
        if (script->root.kind != "dialog")
            return Fail(script->root.pos, "expected the 'dialog' view at the top, found '" + script->root.kind + "'");
        if (token_.kind != Token::Kind::End)
            return Fail(token_.pos, "expected the end of the script after the dialog view, found " + Shown(token_));
        return true;
    }

private:
    bool Read() {
        // Saves the outgoing name: by the time '(' shows that a name was a view kind, token_ has
        // moved on, and View picks it up from here.
        if (token_.kind == Token::Kind::Name) {
            lastName_ = token_.text;
            lastNamePos_ = token_.pos;
        }
        return lexer_.Next(&token_, error_);
    }
    bool IsPunct(const char *p) const { return token_.kind == Token::Kind::Punct && token_.text == p; }
    bool Fail(SourcePos pos, std::string message) { return lexer_.Fail(error_, pos, std::move(message)); }
    // On success the expected character is also consumed, so false can mean either a mismatch or a
    // lexical error in the token after it.
    bool Expect(const char *p, const std::string &where) {
        if (!IsPunct(p)) return Fail(token_.pos, std::string("expected '") + p + "' " + where + ", found " + Shown(token_));
        return Read();
    }

    // On entry token_ is '(' and lastName_ the view kind; depth counts the views around it.
    bool View(ViewNode *view, int depth = 1) {
        // Must be copied before anything is read, as attribute names and values will overwrite
        // lastName_.
        view->kind = lastName_;
        view->pos = lastNamePos_;
        // The top view has depth 1, so 200 levels are accepted and the 201st fails.
        if (depth > kMaxNesting)
            return Fail(view->pos, "views are nested more than " + std::to_string(kMaxNesting) + " deep");
        if (!Read()) return false;
        // An empty "()" is allowed, but after a ',' the loop insists on another attribute name, so
        // a trailing comma is an error.
        if (!IsPunct(")")) {
            while (true) {
                if (token_.kind != Token::Kind::Name)
                    return Fail(token_.pos, "expected an attribute name in '" + view->kind + "', found " + Shown(token_));
                ViewAttribute attribute;
                attribute.name = token_.text;
                attribute.pos = token_.pos;
                if (!Read()) return false;
                if (!Expect(":", "after attribute name '" + attribute.name + "'")) return false;
                if (!Expression(&attribute.value)) return false;
                view->attributes.push_back(std::move(attribute));
                if (IsPunct(",")) {
                    if (!Read()) return false;
                    continue;
                }
                if (IsPunct(")")) break;
                return Fail(token_.pos, "expected ',' or ')' in the attributes of '" + view->kind + "', found " +
                                            Shown(token_));
            }
        }
        if (!Read()) return false;  // past ')'
        // A leaf ends with ';', a container with its '}' and no ';' after it.
        if (IsPunct(";")) return Read();
        if (!IsPunct("{"))
            return Fail(token_.pos, "expected ';' to end leaf '" + view->kind + "' or '{' to open its children, found " +
                                        Shown(token_));
        view->container = true;
        if (!Read()) return false;
        while (!IsPunct("}")) {
            if (token_.kind != Token::Kind::Name)
                return Fail(token_.pos, "expected a view or '}' to close '" + view->kind + "' (opened at line " +
                                            std::to_string(view->pos.line) + "), found " + Shown(token_));
            if (!Read()) return false;
            if (!IsPunct("("))
                return Fail(token_.pos, "expected '(' after view kind '" + lastName_ + "', found " + Shown(token_));
            // token_ is now '(' and lastName_ the child's kind, as View requires on entry.
            ViewNode child;
            if (!View(&child, depth + 1)) return false;
            view->children.push_back(std::move(child));
        }
        return Read();  // past '}'
    }

    // Lowest precedence: sums of Terms. The loop groups from the left, so 10 - 4 - 3 becomes (10 -
    // 4) - 3.
    bool Expression(std::unique_ptr<Expr> *out) {
        if (!Term(out)) return false;
        while (IsPunct("+") || IsPunct("-")) {
            if (!Binary(out, token_.text[0], &Parser::Term)) return false;
        }
        return true;
    }
    // Products bind tighter than sums because Expression takes whole Terms as operands: 1 + 2 * 3
    // becomes 1 + (2 * 3).
    bool Term(std::unique_ptr<Expr> *out) {
        if (!Unary(out)) return false;
        while (IsPunct("*")) {
            if (!Binary(out, '*', &Parser::Unary)) return false;
        }
        return true;
    }
    // On entry token_ is the operator and *out holds the left operand. That operand moves into a
    // new node, which then takes its place in *out; the operand method passed in sets how much the
    // right side takes.
    bool Binary(std::unique_ptr<Expr> *out, char op, bool (Parser::*operand)(std::unique_ptr<Expr> *)) {
        auto node = std::make_unique<Expr>();
        node->kind = Expr::Kind::Binary;
        node->pos = token_.pos;
        node->op = op;
        if (!Read()) return false;
        node->left = std::move(*out);
        if (!(this->*operand)(&node->right)) return false;
        // A long chain such as a + b + c deepens the tree to the left without any parser
        // recursion, so nesting_ does not see it. A chain of 200 plain operands has depth 200 and
        // passes; one more fails.
        node->depth = 1 + std::max(node->left->depth, node->right->depth);
        if (!WithinNesting(*node)) return false;
        *out = std::move(node);
        return true;
    }
    // Evaluating, laying out and freeing a tree recurse over it, so its depth is bounded here.
    bool WithinNesting(const Expr &e) {
        if (e.depth <= kMaxNesting) return true;
        return Fail(e.pos, "the expression is nested more than " + std::to_string(kMaxNesting) + " deep");
    }
    // Negation binds tighter than '*', so -a * b becomes (-a) * b. Repeated signs recurse, one
    // nesting level each.
    bool Unary(std::unique_ptr<Expr> *out) {
        if (IsPunct("-")) {
            auto node = std::make_unique<Expr>();
            node->kind = Expr::Kind::Negate;
            node->pos = token_.pos;
            if (!Read() || !Enter(node->pos)) return false;
            if (!Unary(&node->left)) return false;
            // Lowered only on success; after a failure the whole parse ends, so the count no
            // longer matters.
            --nesting_;
            node->depth = 1 + node->left->depth;
            if (!WithinNesting(*node)) return false;
            *out = std::move(node);
            return true;
        }
        return Primary(out);
    }
    bool Primary(std::unique_ptr<Expr> *out) {
        auto node = std::make_unique<Expr>();
        node->pos = token_.pos;
        switch (token_.kind) {
        case Token::Kind::String:
            node->kind = Expr::Kind::String;
            node->text = token_.text;
            break;
        case Token::Kind::Number:
            node->kind = Expr::Kind::Number;
            node->number = token_.number;
            break;
        case Token::Kind::Name:
            node->kind = Expr::Kind::Name;
            node->text = token_.text;
            break;
        case Token::Kind::Punct:
            if (token_.text == "(") {
                if (!Enter(token_.pos) || !Read()) return false;
                // The inner expression goes straight into *out: parentheses add no node to the
                // tree, though they count towards nesting_ while open.
                if (!Expression(out)) return false;
                --nesting_;
                return Expect(")", "to close the parenthesis");
            }
            // Any other punctuation cannot start a value and shares the error for the end of the
            // script.
            [[fallthrough]];
        case Token::Kind::End:
            return Fail(token_.pos, "expected a value (string, number, name or call), found " + Shown(token_));
        }
        if (!Read()) return false;
        // A name becomes a call only if '(' is the token right after it.
        if (node->kind == Expr::Kind::Name && IsPunct("(") && !CallArguments(*node)) return false;
        *out = std::move(node);
        return true;
    }
    // A name followed by '(': the call's arguments, each a value or name: value, up to ')'.
    bool CallArguments(Expr &node) {
        // The node was built as a Name, so its text already holds the name of the call.
        node.kind = Expr::Kind::Call;
        if (!Read() || !Enter(node.pos)) return false;
        if (!IsPunct(")")) {
            while (true) {
                Expr::Argument argument;
                argument.pos = token_.pos;
                if (!Expression(&argument.value)) return false;
                // What came before ':' was parsed as an ordinary value, so it must turn out to be
                // a bare name. Its text is copied out before the second Expression replaces the
                // value: f(x: 2) yields an argument named x with value 2.
                if (IsPunct(":")) {
                    if (argument.value->kind != Expr::Kind::Name)
                        return Fail(token_.pos, "expected ',' or ')' in the arguments of '" + node.text + "', found ':'");
                    argument.name = argument.value->text;
                    if (!Read()) return false;
                    if (!Expression(&argument.value)) return false;
                }
                // The call lies one level above its deepest argument; a call without arguments
                // keeps depth 1.
                node.depth = std::max(node.depth, 1 + argument.value->depth);
                if (!WithinNesting(node)) return false;
                node.arguments.push_back(std::move(argument));
                if (IsPunct(",")) {
                    if (!Read()) return false;
                    continue;
                }
                if (IsPunct(")")) break;
                return Fail(token_.pos,
                            "expected ',' or ')' in the arguments of '" + node.text + "', found " + Shown(token_));
            }
        }
        if (!Read()) return false;
        --nesting_;
        return true;
    }
    // A parenthesis, a negation or a call's arguments: one level more of the parser's own recursion.
    bool Enter(SourcePos pos) {
        if (++nesting_ <= kMaxNesting) return true;
        return Fail(pos, "the expression is nested more than " + std::to_string(kMaxNesting) + " deep");
    }

    // One limit serves three counts: nested views, the parser's recursion in nesting_, and the
    // depth of the finished expression tree.
    static constexpr int kMaxNesting = 200;  // far beyond any dialog; well within the stack
    int nesting_ = 0;
    Lexer lexer_;
    LayoutError *error_;
    Token token_;
    std::string lastName_;
    SourcePos lastNamePos_;
};

}  // namespace

// script is emptied first, so nothing from an earlier parse remains, but after a failure it may
// hold the assignments read so far. The tree keeps its own copies of names and strings, so text
// need only live for the call. Both script and error must be non-null.
bool ParseLayoutScript(std::string_view text, const std::string &source, LayoutScript *script, LayoutError *error) {
    *script = LayoutScript{};
    Parser parser(text, source, error);
    return parser.Script(script);
}

}  // namespace vx::dialog
