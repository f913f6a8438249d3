// A program's text as an editor holds it, judged line by line as quillet
// reads it: what is wrong with each line, what each part of it is to the
// converter's scan, where its targets lead, and the edits that renumber,
// rename or lay it out. Places are bytes: a line of the document (from 0,
// lines ending at LF, CR LF or a lone CR) and a byte of that line's text
// (its line end not counted). No I/O and no JSON: the language server and
// `quillet-lsp --check` turn these into their own forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "renumbering/renumbering.h"

namespace quillet::analysis {

struct Place {
    std::size_t line = 0;
    std::size_t byte = 0;
    friend bool operator==(const Place&, const Place&) = default;
};

/// From `begin` up to, not including, `end`.
struct Span {
    Place begin;
    Place end;
    friend bool operator==(const Span&, const Span&) = default;
};

enum class Severity { error, warning, information };

struct Diagnostic {
    Span span;
    Severity severity = Severity::error;
    std::string_view code;  // "line-order", "missing-line", ...
    std::string message;
};

enum class TokenKind {
    keyword,      // a span the converter's scan takes as a keyword
    line_number,  // a line's own number
    number,       // a target's digits
    string,
    comment,   // a remark, REM included
    variable,  // other letters
};

struct Token {
    std::size_t line = 0;
    std::size_t begin = 0;  // bytes in the line
    std::size_t length = 0;
    TokenKind kind = TokenKind::variable;
};

struct TextEdit {
    Span span;
    std::string text;
};

/// The options of a renumbering, as quillet-renum's command line gives them.
using RenumberOptions = renumbering::Options;

/// What an action changes, which is all it takes to make its edits once
/// they are asked for: the program renumbered with `options`, or the
/// machine's abbreviations written out in the lines from `first` up to
/// `last`.
struct ActionChange {
    enum class Kind { renumber, expand };
    Kind kind = Kind::renumber;
    RenumberOptions options;  // renumber
    std::size_t first = 0;    // expand
    std::size_t last = 0;
};

/// An action as it is offered, without its edits: a renumbering's edits
/// change every line of a program, and an editor lists the actions each
/// time the cursor moves.
struct CodeAction {
    std::string title;
    ActionChange change;
    std::string disabled_reason;  // why quillet-renum refuses it; empty when it may be done
};

struct Completion {
    std::string label;
    std::string detail;
};

struct Symbol {
    std::string name;
    Span span;  // the line that defines it
};

/// A rename refused: why, in the words the server sends.
struct Refusal {
    std::string message;
};

class Document {
  public:
    /// The whole text as the editor holds it: its bytes as UTF-8. With
    /// `as_file`, read as quillet reads a file: a UTF-8 byte-order mark at
    /// the start is no part of line 0 (its bytes are not counted in line 0's
    /// places), and the text is judged to be UTF-16 as quillet judges it.
    explicit Document(std::string text, bool as_file = false);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    /// Replaces the text from `begin` to `end` with `text`. Only the lines
    /// it touches are judged again, and what the order of the numbers and
    /// the references need.
    void edit(Span span, std::string_view text);

    const std::string& text() const;
    std::size_t line_count() const;
    /// A line's text, without its line end.
    std::string_view line(std::size_t line) const;

    /// True when the text is UTF-16 as quillet tells it; then diagnostics()
    /// holds the one error that says so, and nothing else is judged.
    bool is_utf16() const;

    /// Every diagnostic, in the order of the text.
    std::vector<Diagnostic> diagnostics() const;
    /// The parts of the lines from `first` up to `last` (not including), in
    /// the order of the text.
    std::vector<Token> tokens(std::size_t first, std::size_t last) const;

    /// What hovering at `at` shows, as plain text; nothing where it shows
    /// nothing.
    std::optional<std::string> hover(Place at) const;
    /// From a target (a number or a label) to the line it leads to.
    std::optional<Span> definition(Place at) const;
    /// From a line's number to every target that names it.
    std::vector<Span> references(Place at) const;

    /// The line number at `at` (a line's own, or a reference to one) that a
    /// rename would change; nothing where there is none.
    std::optional<Span> rename_range(Place at) const;
    /// The line gets `new_number`, and every reference to it follows; or
    /// the reason why not.
    std::variant<std::vector<TextEdit>, Refusal> rename(Place at,
                                                        std::string_view new_number) const;

    /// The actions offered on `span`: renumbering the program, renumbering
    /// from its line, expanding the machine's abbreviations in its line and
    /// in the whole text. Each is offered only when it changes something,
    /// a renumbering quillet-renum refuses with its reason.
    std::vector<CodeAction> actions(Span span) const;
    /// The edits of an action that actions() offered, made for the text as
    /// it is; or quillet-renum's reason for refusing the renumbering.
    std::variant<std::vector<TextEdit>, Refusal> action_edits(const ActionChange& change) const;
    /// Every numbered line that converts written in the machine's layout.
    std::vector<TextEdit> format() const;
    std::vector<Completion> complete(Place at) const;
    std::vector<Symbol> symbols() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace quillet::analysis
