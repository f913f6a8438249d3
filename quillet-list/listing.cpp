#include "quillet-list/listing.h"

#include <algorithm>
#include <vector>

#include "quillet-list/record_decoder.h"
#include "quillet-list/shortest_text.h"
#include "quillet-list/text_rules.h"
#include "quillet/line_conversion/line_framing.h"
#include "quillet/line_conversion/tokenizer.h"

namespace quillet::list {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Characters after which a keyword follows without a blank.
bool opens_expression(char c) {
    return std::string_view(":;,(=<>+-*/^").find(c) != std::string_view::npos;
}

// Characters before which a keyword needs no blank after it.
bool closes_expression(std::uint8_t c) {
    return c == ')' || c == ',' || c == ';';
}

char upper(std::uint8_t c) {
    return static_cast<char>(is_lower(c) ? c - 'a' + 'A' : c);
}

// Builds the readable line. It follows the run of word characters that the
// converter will split as one word, so that it can set a blank where adding
// a character or keyword would make the split come out differently.
class ReadableWriter {
  public:
    explicit ReadableWriter(unsigned number)
        : out_(std::to_string(number) + " "), start_(out_.size()) {}

    char last() const { return out_.size() > start_ ? out_.back() : '\0'; }
    bool at_start() const { return out_.size() == start_; }

    void blank() {
        if (!at_start() && out_.back() != ' ') out_ += ' ';
        end_run();
    }

    // A character or keyword inside a word.
    void word_part(std::string_view upper_text, std::size_t keyword_length,
                   std::string_view as_stored) {
        if (!run_accepts(upper_text, keyword_length)) blank();
        units_.push_back({run_.size(), keyword_length});
        run_ += upper_text;
        out_ += as_stored;
    }

    // Bytes that end the run: stop characters, strings, bytes no keyword holds.
    void run_breaker(std::string_view as_stored) {
        out_ += as_stored;
        end_run();
    }

    std::string take() {
        if (at_start()) out_.pop_back();  // no blank after the number of an empty line
        return std::move(out_);
    }

  private:
    struct RunUnit {
        std::size_t offset;
        std::size_t keyword_length;  // 0 for a character
    };

    void end_run() {
        run_.clear();
        units_.clear();
    }

    // Every unit that can see the new text still finds its own keyword (or
    // none, for a character) at its place.
    bool run_accepts(std::string_view text, std::size_t keyword_length) const {
        std::string joined = run_ + std::string(text);
        auto finds = [&](std::size_t offset) {
            return keyword_at(std::string_view(joined).substr(offset)).length;
        };
        if (finds(run_.size()) != keyword_length) return false;
        return std::all_of(units_.begin(), units_.end(), [&](const RunUnit& u) {
            return u.offset + longest_keyword <= run_.size() || finds(u.offset) == u.keyword_length;
        });
    }

    std::string out_;
    std::size_t start_;  // where the body starts in out_
    std::string run_;    // the current run of word characters, upper-cased
    std::vector<RunUnit> units_;
};

std::string_view as_text(Bytes bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void write_keyword(ReadableWriter& w, const Keyword& k, bool blank_wanted) {
    if (blank_wanted || (!w.at_start() && !opens_expression(w.last()))) w.blank();
    w.word_part(k.name, k.name.size(), k.name);
}

// REM must begin a word, so that the remark is copied as stored.
void write_remark(ReadableWriter& w, Bytes remark) {
    if (!w.at_start() && w.last() != ':' && w.last() != '=') w.blank();
    w.run_breaker("REM");
    w.run_breaker(as_text(remark));
}

void write_character(ReadableWriter& w, std::uint8_t c) {
    std::string_view stored(reinterpret_cast<const char*>(&c), 1);
    if (is_high(c) || is_stop(c) || ends_source_line(c)) {
        w.run_breaker(stored);
    } else {
        char u = upper(c);
        w.word_part(std::string_view(&u, 1), 0, stored);
    }
}

// The line number's digits must not run on into digits of the body.
std::string number_text(unsigned number, Bytes body) {
    bool digit_first = !body.empty() && body[0] >= '0' && body[0] <= '9';
    return std::to_string(number) + (digit_first ? " " : "");
}

// No line for the body is shorter: every body byte comes from at least one
// character of the line, except a closing quote that the converter adds.
bool some_line_could_fit(unsigned number, Bytes body) {
    std::size_t free_quote = !body.empty() && body.back() == '"';
    return number_text(number, body).size() + body.size() - free_quote <= max_line_chars;
}

std::string shortest_line(unsigned number, Bytes body, bool raw_codes) {
    std::optional<std::string> text = shortest_text(body, raw_codes);
    return text ? number_text(number, body) + *text : std::string{};
}

}  // namespace

std::string readable_line(unsigned number, Bytes body) {
    ReadableWriter w(number);
    std::vector<Item> items = decode_body(body);
    bool blank_wanted = false;  // a keyword was just written
    for (std::size_t k = 0; k < items.size(); ++k) {
        const Item& item = items[k];
        Bytes bytes = body.subspan(item.offset, item.size);
        bool was_wanted = blank_wanted;
        blank_wanted = false;
        if (item.kind == ItemKind::keyword && item.keyword->code == rem_code) {
            write_remark(w, k + 1 < items.size() ? body.subspan(items[k + 1].offset) : Bytes{});
            break;
        }
        if (item.kind == ItemKind::keyword) {
            write_keyword(w, *item.keyword, was_wanted);
            blank_wanted = k + 1 < items.size() && !(items[k + 1].kind == ItemKind::character &&
                                                     closes_expression(body[items[k + 1].offset]));
            continue;
        }
        if (was_wanted) w.blank();
        if (item.kind == ItemKind::string) {
            w.run_breaker(as_text(bytes));
        } else {
            // A code the table does not know is two characters to the converter.
            for (std::uint8_t c : bytes) write_character(w, c);
        }
    }
    return w.take();
}

bool converts_to(std::string_view line, Bytes record) {
    // Reading a source file would end the line (or the input) at these bytes
    // before convert_line saw them.
    if (!fits_a_source_line({reinterpret_cast<const std::uint8_t*>(line.data()), line.size()}))
        return false;
    LineState st;
    LineResult result = convert_line(st, line);
    return result.outcome == LineOutcome::record &&
           std::equal(result.record.begin(), result.record.end(), record.begin(), record.end());
}

ListedLine list_record(Bytes record) {
    unsigned number = record[0] * 256u + record[1];
    Bytes body = record.subspan(record_header_bytes, record.size() - record_header_bytes - 1);
    std::string readable = readable_line(number, body);
    if (converts_to(readable, record)) return {readable, true};
    if (!some_line_could_fit(number, body)) return {readable, false};
    for (bool raw_codes : {false, true}) {
        std::string line = shortest_line(number, body, raw_codes);
        if (!line.empty() && converts_to(line, record)) return {line, true};
    }
    return {readable, false};
}

}  // namespace quillet::list
