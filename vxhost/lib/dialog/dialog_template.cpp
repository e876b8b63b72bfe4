/*
 * Turns a parsed layout script into a checked tree of views, and lists the views in such a tree
 * that are dialog items. A Builder first runs the script's assignments through its Evaluator,
 * which keeps the variables, then walks the view nodes from the root down, checking kind, braces
 * and attributes and computing attribute values with the same Evaluator. The first failure fills
 * the caller's LayoutError and passes false back up the calls, so nothing after it is evaluated.
 * CollectItems works on a finished tree and hands out pointers into it.
 */
#include "dialog/dialog_template.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace vx::dialog {

// The spellings match those KindFromName accepts, so an error message names a kind just as a
// script writes it.
const char *ViewKindName(ViewKind kind) {
    switch (kind) {
    case ViewKind::Dialog: return "dialog";
    case ViewKind::Group: return "group";
    case ViewKind::Cluster: return "cluster";
    case ViewKind::RadioCluster: return "radio_cluster";
    case ViewKind::StaticText: return "static_text";
    case ViewKind::Button: return "button";
    case ViewKind::CheckBox: return "check_box";
    case ViewKind::RadioButton: return "radio_button";
    case ViewKind::Popup: return "popup";
    case ViewKind::EditText: return "edit_text";
    }
    return "?";
}

// Builder relies on this twice: to decide whether a node must have braces, and whether it may
// carry placement, spacing, margins and alignment for its children.
bool IsContainer(ViewKind kind) {
    return kind == ViewKind::Dialog || kind == ViewKind::Group || kind == ViewKind::Cluster || kind == ViewKind::RadioCluster;
}

namespace {

// The result of an expression; just the member that belongs to kind is meaningful. A Symbol is a
// bare name that is neither variable nor constant. It carries words such as align_left up to the
// attribute that expects one, and other uses report it as unknown.
struct Value {
    enum class Kind { Number, String, Symbol };
    Kind kind = Kind::Number;
    double number = 0;
    std::string text;  // String: the text; Symbol: the name
};

const char *KindWord(Value::Kind kind) {
    switch (kind) {
    case Value::Kind::Number: return "a number";
    case Value::Kind::String: return "a string";
    case Value::Kind::Symbol: return "a name";
    }
    return "?";
}

// Computes expressions against one set of variables. It keeps a reference to the context and the
// caller's error pointer, so both must outlive it, and error must not be null.
class Evaluator {
public:
    Evaluator(const TemplateContext &context, LayoutError *error) : context_(context), error_(error) {
        constants_ = {{"gLargeSpace", kLargeSpace},
                      {"gClusterDefaultMarginWidth", kClusterDefaultMarginWidth},
                      {"gClusterBoundaryThickness", kClusterBoundaryThickness}};
    }

    // Returns false so that a check can record its error and leave in one statement.
    bool Fail(SourcePos pos, std::string message) {
        error_->source = context_.source;
        error_->pos = pos;
        error_->message = std::move(message);
        return false;
    }

    bool Assign(const Assignment &assignment) {
        // Eval looks at variables before constants, so an accepted assignment to a constant's name
        // would hide the constant from the rest of the script.
        if (constants_.count(assignment.name))
            return Fail(assignment.pos, "'" + assignment.name + "' is a constant of the dialog manager and cannot be assigned");
        Value value;
        if (!Eval(*assignment.value, &value)) return false;
        // Refusing a Symbol here keeps variables_ to numbers and strings, so reading a variable
        // can't bring back an unresolved name.
        if (value.kind == Value::Kind::Symbol) return Unknown(*assignment.value);
        // The value is computed before it is stored, so an assignment may use the earlier value of
        // its own name: with x at 5, assigning x + 3 to x stores 8.
        variables_[assignment.name] = std::move(value);
        return true;
    }

    // Evaluates e; an unknown name yields a Symbol, for the attributes that take one.
    bool Eval(const Expr &e, Value *out) {
        switch (e.kind) {
        case Expr::Kind::String:
            out->kind = Value::Kind::String;
            out->text = e.text;
            return true;
        case Expr::Kind::Number:
            out->kind = Value::Kind::Number;
            out->number = e.number;
            return true;
        case Expr::Kind::Name: {
            // Variables win over symbols too: after an assignment to align_left, that name yields
            // the variable's value and no longer works as an alignment.
            auto variable = variables_.find(e.text);
            if (variable != variables_.end()) {
                *out = variable->second;
                return true;
            }
            auto constant = constants_.find(e.text);
            if (constant != constants_.end()) {
                out->kind = Value::Kind::Number;
                out->number = constant->second;
                return true;
            }
            out->kind = Value::Kind::Symbol;
            out->text = e.text;
            return true;
        }
        case Expr::Kind::Negate: {
            double operand;
            if (!EvalNumber(*e.left, "the operand of '-'", &operand)) return false;
            out->kind = Value::Kind::Number;
            out->number = -operand;
            return true;
        }
        case Expr::Kind::Binary: {
            double left, right;
            std::string what = std::string("the operands of '") + e.op + "'";
            // The left operand goes first and its failure skips the right one, so the leftmost
            // error is the one reported. Strings are refused, so '+' does not join text.
            if (!EvalNumber(*e.left, what, &left) || !EvalNumber(*e.right, what, &right)) return false;
            out->kind = Value::Kind::Number;
            out->number = e.op == '+' ? left + right : e.op == '-' ? left - right : left * right;
            return true;
        }
        case Expr::Kind::Call: return Call(e, out);
        }
        return false;
    }

    bool EvalNumber(const Expr &e, const std::string &what, double *out) {
        Value value;
        if (!Eval(e, &value)) return false;
        // Tested before the general kind check, so that a misspelt variable is reported as an
        // unknown name rather than as a value of the wrong kind.
        if (value.kind == Value::Kind::Symbol) return Unknown(e);
        if (value.kind != Value::Kind::Number)
            return Fail(e.pos, "expected a number for " + what + ", found " + KindWord(value.kind));
        *out = value.number;
        return true;
    }
    bool EvalString(const Expr &e, const std::string &what, std::string *out) {
        Value value;
        if (!Eval(e, &value)) return false;
        if (value.kind == Value::Kind::Symbol) return Unknown(e);
        if (value.kind != Value::Kind::String)
            return Fail(e.pos, "expected a string for " + what + ", found " + KindWord(value.kind));
        *out = value.text;
        return true;
    }
    // The reverse of the two above: here an unresolved name is the wanted result, and a name that
    // is a variable or constant fails because it evaluates to its value.
    bool EvalSymbol(const Expr &e, const std::string &what, std::string *out) {
        Value value;
        if (!Eval(e, &value)) return false;
        if (value.kind != Value::Kind::Symbol)
            return Fail(e.pos, "expected a name for " + what + ", found " + KindWord(value.kind));
        *out = value.text;
        return true;
    }

private:
    // Needs an expression that evaluated to a Symbol. That comes from a Name expression alone, so
    // e.text is the name to report.
    bool Unknown(const Expr &e) {
        return Fail(e.pos, "unknown name '" + e.text + "' (neither assigned above nor a constant of the dialog manager)");
    }

    bool Call(const Expr &e, Value *out) {
        out->kind = Value::Kind::Number;
        if (e.text == "max") {
            if (e.arguments.empty()) return Fail(e.pos, "max needs at least one argument");
            // Starting below every finite number lets negative arguments win: for -7 and -3, best
            // goes from -INFINITY to -7 to -3. The check for an empty list above keeps -INFINITY
            // from being the result of a call without arguments.
            double best = -INFINITY;
            for (const auto &argument : e.arguments) {
                if (!argument.name.empty()) return Fail(argument.pos, "max takes no named arguments");
                double value;
                if (!EvalNumber(*argument.value, "an argument of max", &value)) return false;
                best = std::max(best, value);
            }
            out->number = best;
            return true;
        }
        if (e.text == "max_digit_width") {
            if (!e.arguments.empty()) return Fail(e.arguments[0].pos, "max_digit_width takes no arguments");
            // Both text-measuring functions dereference the metrics, so the context must supply
            // them for scripts that call either.
            out->number = MaxDigitWidth(*context_.metrics);
            return true;
        }
        if (e.text == "control_width") {
            const Expr *typeArg = nullptr, *nameArg = nullptr;
            for (const auto &argument : e.arguments) {
                // The two arguments may come in either order. A second one of the same name fails
                // its test for null and ends in the error branch, as do unnamed and unknown
                // arguments. Values are evaluated after the loop, so a wrong argument list is
                // reported ahead of a wrong value.
                if (argument.name == "type" && !typeArg)
                    typeArg = argument.value.get();
                else if (argument.name == "name" && !nameArg)
                    nameArg = argument.value.get();
                else
                    return Fail(argument.pos, argument.name.empty()
                                                  ? "control_width takes named arguments type: and name:"
                                                  : "control_width has no argument '" + argument.name + "' (or it is given twice)");
            }
            if (!typeArg || !nameArg) return Fail(e.pos, "control_width needs both type: and name:");
            std::string typeName, text;
            if (!EvalSymbol(*typeArg, "the type of control_width", &typeName)) return false;
            ControlType type;
            if (!ControlTypeFromName(typeName, &type))
                return Fail(typeArg->pos, "control_width: '" + typeName + "' is not a control type");
            if (!EvalString(*nameArg, "the name of control_width", &text)) return false;
            // The name is resolved through the translations before it is measured, so the width
            // follows the resolved text and not the keyed text in the script.
            out->number = NaturalControlSize(type, ResolveText(text, context_.translations).text, *context_.metrics).width;
            return true;
        }
        return Fail(e.pos, "unknown function '" + e.text + "' (known: control_width, max, max_digit_width)");
    }

    const TemplateContext &context_;
    LayoutError *error_;
    std::map<std::string, double> constants_;
    std::map<std::string, Value> variables_;
};

// Exact, case-sensitive match; *kind is left alone when the name is unknown. A new kind has to be
// added here, in ViewKindName, in the list inside View's error message and, if it takes children,
// in IsContainer.
bool KindFromName(const std::string &name, ViewKind *kind) {
    static const std::pair<const char *, ViewKind> kKinds[] = {
        {"dialog", ViewKind::Dialog},       {"group", ViewKind::Group},         {"cluster", ViewKind::Cluster},
        {"radio_cluster", ViewKind::RadioCluster}, {"static_text", ViewKind::StaticText}, {"button", ViewKind::Button},
        {"check_box", ViewKind::CheckBox},  {"radio_button", ViewKind::RadioButton}, {"popup", ViewKind::Popup},
        {"edit_text", ViewKind::EditText}};
    for (const auto &entry : kKinds) {
        if (name == entry.first) {
            *kind = entry.second;
            return true;
        }
    }
    return false;
}

// Builds the views of a single dialog. The variables and the set of used item ids last as long as
// the object, so a second dialog needs its own Builder.
class Builder {
public:
    Builder(const TemplateContext &context, LayoutError *error) : eval_(context, error) {}

    bool Run(const LayoutScript &script, ViewSpec *root) {
        // Assignments run in script order and are finished before the first view is read. A name
        // used in an assignment ahead of its own is unknown, and views see the last value: x set
        // to 5 and later to 8 is 8 in every view.
        for (const auto &assignment : script.assignments)
            if (!eval_.Assign(assignment)) return false;
        return View(script.root, root, true);
    }

private:
    // The enum is written dialog::Align because this method's name hides it inside the class.
    bool Align(const ViewAttribute &a, bool horizontal, std::optional<dialog::Align> *out) {
        std::string name;
        if (!eval_.EvalSymbol(*a.value, "'" + a.name + "'", &name)) return false;
        static const std::pair<const char *, dialog::Align> kHorizontal[] = {
            {"align_left", dialog::Align::Start}, {"align_center", dialog::Align::Center},
            {"align_right", dialog::Align::End}, {"align_fill", dialog::Align::Fill}};
        static const std::pair<const char *, dialog::Align> kVertical[] = {
            {"align_top", dialog::Align::Start}, {"align_center", dialog::Align::Center},
            {"align_bottom", dialog::Align::End}, {"align_fill", dialog::Align::Fill}};
        // Both tables must keep the same length. Arrays of different sizes would turn the
        // conditional into a pointer, which a range-based for cannot walk.
        for (const auto &entry : horizontal ? kHorizontal : kVertical) {
            if (name == entry.first) {
                *out = entry.second;
                return true;
            }
        }
        return eval_.Fail(a.value->pos, "'" + a.name + "' cannot be '" + name + "' (expected " +
                                            (horizontal ? "align_left, align_center, align_right or align_fill"
                                                        : "align_top, align_center, align_bottom or align_fill") + ")");
    }
    bool Number(const ViewAttribute &a, std::optional<double> *out) {
        double value;
        if (!eval_.EvalNumber(*a.value, "'" + a.name + "'", &value)) return false;
        // isfinite is needed besides the sign test: a NaN is not below 0 and would pass it, and an
        // overflowing product gives infinity.
        if (!std::isfinite(value) || value < 0)
            return eval_.Fail(a.value->pos, "'" + a.name + "' must be a length of 0 or more, found " + std::to_string(value));
        *out = value;
        return true;
    }
    bool Id(const ViewAttribute &a, int32_t *out) {
        double value;
        if (!eval_.EvalNumber(*a.value, "'" + a.name + "'", &value)) return false;
        // The range is checked before the cast, since converting a double that int32_t can't hold
        // is undefined. A NaN differs from its own floor and fails the first test, as 2.5 does
        // against 2. Ids start at 1 because 0 marks a view that is no item.
        if (value != std::floor(value) || value < 1 || value > 2147483647.0)
            return eval_.Fail(a.value->pos, "'" + a.name + "' must be a whole number from 1, found " + std::to_string(value));
        *out = int32_t(value);
        return true;
    }
    // item_id and radio_item_id share one set, so neither may repeat the other's number.
    // resource_id goes through Id alone, so several popups may name the same menu.
    bool UniqueId(const ViewAttribute &a, int32_t *out) {
        if (!Id(a, out)) return false;
        if (!ids_.insert(*out).second)
            return eval_.Fail(a.value->pos, "item id " + std::to_string(*out) + " is used twice in this dialog");
        return true;
    }

    // Fills one view, then its children by recursion. Attributes come before children, so when a
    // parent and a descendant share an id, the error points at the descendant. On failure the view
    // stays partly filled.
    bool View(const ViewNode &node, ViewSpec *viewDef, bool top) {
        viewDef->pos = node.pos;
        if (!KindFromName(node.kind, &viewDef->kind))
            return eval_.Fail(node.pos, "unknown view kind '" + node.kind +
                                            "' (known: dialog, group, cluster, radio_cluster, static_text, button, "
                                            "check_box, radio_button, popup, edit_text)");
        if (viewDef->kind == ViewKind::Dialog && !top)
            return eval_.Fail(node.pos, "a 'dialog' view may only be the top view");
        bool container = IsContainer(viewDef->kind);
        if (container && !node.container)
            return eval_.Fail(node.pos, std::string("'") + node.kind + "' is a container: expected '{' with its children, not ';'");
        if (!container && node.container)
            return eval_.Fail(node.pos, std::string("'") + node.kind + "' is a leaf: expected ';', not children in braces");
        std::set<std::string> seen;
        for (const auto &a : node.attributes) {
            // Compares the names as written, so margin and margin_left may stand together. They
            // apply in script order: margin_left 4 and then margin 10 leaves 10 on the left, while
            // the opposite order leaves 4.
            if (!seen.insert(a.name).second)
                return eval_.Fail(a.pos, "attribute '" + a.name + "' is given twice");
            if (!Attribute(a, viewDef, container)) return false;
        }
        // Checked after the loop because attributes may come in any order. Id accepts nothing
        // below 1, so 0 can only mean that the attribute was not given.
        if (viewDef->kind == ViewKind::RadioCluster && viewDef->radioItemId == 0)
            return eval_.Fail(node.pos, "a 'radio_cluster' needs 'radio_item_id'");
        for (const auto &child : node.children) {
            viewDef->children.emplace_back();
            // The reference to back() stays valid during the call, which grows the child's own
            // vector and not this one. The next emplace_back may move finished siblings, so
            // pointers to views must wait until the tree is complete.
            if (!View(child, &viewDef->children.back(), false)) return false;
        }
        return true;
    }

    // Checks that the attribute suits the view's kind, then evaluates and stores it. Optional
    // fields that no attribute sets stay empty, which keeps an explicit 0 distinct from a value
    // not given.
    bool Attribute(const ViewAttribute &a, ViewSpec *viewDef, bool container) {
        const std::string &n = a.name;
        // Reports a misplaced attribute at its name. In the chains below, && stops at its false,
        // so the value of a misplaced attribute is not evaluated and can't replace this error with
        // another.
        auto only = [&](bool allowed) {
            return allowed ? true
                           : eval_.Fail(a.pos, "'" + n + "' is not an attribute of '" + ViewKindName(viewDef->kind) + "'");
        };
        if (n == "name") {
            if (viewDef->kind == ViewKind::Group && !only(false)) return false;
            // Stored without translation, unlike the text that control_width measures.
            return eval_.EvalString(*a.value, "'name'", &viewDef->text);
        }
        if (n == "item_id") return only(viewDef->kind != ViewKind::Dialog) && UniqueId(a, &viewDef->itemId);
        if (n == "radio_item_id") return only(viewDef->kind == ViewKind::RadioCluster) && UniqueId(a, &viewDef->radioItemId);
        if (n == "resource_id") return only(viewDef->kind == ViewKind::Popup) && Id(a, &viewDef->resourceId);
        if (n == "placement") {
            if (!only(container)) return false;
            std::string name;
            if (!eval_.EvalSymbol(*a.value, "'placement'", &name)) return false;
            if (name == "place_row") viewDef->placement = Placement::Row;
            else if (name == "place_column") viewDef->placement = Placement::Column;
            else return eval_.Fail(a.value->pos, "'placement' cannot be '" + name + "' (expected place_row or place_column)");
            return true;
        }
        if (n == "child_horizontal") return only(container) && Align(a, true, &viewDef->childHorizontal);
        if (n == "child_vertical") return only(container) && Align(a, false, &viewDef->childVertical);
        if (n == "horizontal") return Align(a, true, &viewDef->horizontal);
        if (n == "vertical") return Align(a, false, &viewDef->vertical);
        if (n == "spacing") return only(container) && Number(a, &viewDef->spacing);
        if (n == "width") return Number(a, &viewDef->width);
        if (n == "height") return Number(a, &viewDef->height);
        if (n == "margin_left") return only(container) && Number(a, &viewDef->marginLeft);
        if (n == "margin_top") return only(container) && Number(a, &viewDef->marginTop);
        if (n == "margin_right") return only(container) && Number(a, &viewDef->marginRight);
        if (n == "margin_bottom") return only(container) && Number(a, &viewDef->marginBottom);
        if (n == "margin") {
            if (!only(container)) return false;
            std::optional<double> all;
            if (!Number(a, &all)) return false;
            // Reached only with a value in all, as Number has succeeded; the four sides can still
            // be changed one by one by later attributes.
            viewDef->marginLeft = viewDef->marginTop = viewDef->marginRight = viewDef->marginBottom = all;
            return true;
        }
        return eval_.Fail(a.pos, "unknown attribute '" + n + "' of '" + ViewKindName(viewDef->kind) + "'");
    }

    Evaluator eval_;
    std::set<int32_t> ids_;
};

// Lists a view ahead of its children. A radio cluster can add two entries that point to the same
// view: with item_id 5, radio_item_id 6 and a child 7, the order is 5, 6, 7.
void Collect(const ViewSpec &view, std::vector<TemplateItem> *items) {
    if (view.itemId) items->push_back({view.itemId, view.kind, &view});
    if (view.radioItemId) items->push_back({view.radioItemId, ViewKind::RadioButton, &view});
    for (const auto &child : view.children) Collect(child, items);
}

}  // namespace

// Clears *root first, so nothing of an earlier tree survives. After false, *root may hold part of
// a tree and should be dropped; after true, *error has not been touched.
bool BuildDialogTemplate(const LayoutScript &script, const TemplateContext &context, ViewSpec *root, LayoutError *error) {
    *root = ViewSpec{};
    Builder builder(context, error);
    return builder.Run(script, root);
}

// The entries point into root, so it must outlive them, and its children vectors must not change
// while they are in use.
std::vector<TemplateItem> CollectItems(const ViewSpec &root) {
    std::vector<TemplateItem> items;
    Collect(root, &items);
    return items;
}

}  // namespace vx::dialog
