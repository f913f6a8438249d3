// Nanoseconds per line converted and per keyword lookup, without a process
// or a file around them.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "line_conversion/line_framing.h"
#include "reference/probe_tokenizer.h"
#include "tools/keywords.h"
#include "tools/probe_search.h"

namespace {

// Representative lines: what a typist enters, one filled to the limit with
// statements run together, a remark, and DATA items.
const std::string typical_line = "120 S$=\"down\":IF V>=0 LET S$=\"up\"\n";
const std::string longest_line =
    "65279 FORI=1TO10:X1=SIN(Y)*COS(Z)+ABS(A-B)/2:IFX1>=TOTALGOTO65000:PRINT\"Total: \";"
    "TOTAL;\" of \";COUNT:GPRINT\"Score\";S$:POKE#&4000,12:A$=MID$(B$,2,3):GOSUB 1200:NEXTI:"
    "CURSOR 5:INPUT \"Name\";NAME$:WAIT 10:LPRINT USING \"##.##\";X:BEEP 3:DIM A(20)\n";
const std::string remark_line =
    "300 REM Biorhythm for the pocket computer: the three curves of a life, day by day\n";
const std::string data_line =
    "400 DATA 23,28,33,\"Physical\",\"Emotional\",\"Mental\",1.5,-2,ONE\n";

// Both converters take the same state and line and give the same result type, so one timed loop
// can measure either; the branch on the flag is timed for both.
quillet::LineResult convert_line(quillet::LineState& st, const std::string& line,
                                 bool probe_search) {
    return probe_search ? quillet::reference::convert_line_by_probes(st, line)
                        : quillet::convert_line(st, line);
}

void convert(benchmark::State& state, const std::string& line, bool probe_search) {
    quillet::LineState st;
    // A trial conversion outside the timing. SkipWithError does not return from here: it makes the
    // loop below run no passes, so a line that gives no record yields an error instead of a
    // figure.
    if (convert_line(st, line, probe_search).outcome != quillet::LineOutcome::record)
        state.SkipWithError("the line gives no record");
    for (auto _ : state) {
        // The trial and every pass share one state, so this field goes back to 0 before each
        // conversion and no pass starts from the number a previous one left.
        st.max_zeilennr = 0;
        quillet::LineResult r = convert_line(st, line, probe_search);
        // Letting the record's address escape, then clobbering memory, obliges the compiler to
        // carry out the writes to the record.
        benchmark::DoNotOptimize(r.record.data());
        benchmark::ClobberMemory();
    }
    // The size counts the closing newline: typical_line is 34 bytes, so 1000 passes report 34000.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}

BENCHMARK_CAPTURE(convert, typical_line, typical_line, false);
BENCHMARK_CAPTURE(convert, longest_line, longest_line, false);
BENCHMARK_CAPTURE(convert, remark_line, remark_line, false);
BENCHMARK_CAPTURE(convert, data_line, data_line, false);
// The same lines through the reference tokenizer, which splits words by probes.
BENCHMARK_CAPTURE(convert, typical_line_probe_search, typical_line, true);
BENCHMARK_CAPTURE(convert, longest_line_probe_search, longest_line, true);

using Lookup = quillet::TokenCode (*)(std::string_view);

void lookup(benchmark::State& state, Lookup look_up, std::string_view word) {
    for (auto _ : state) {
        // Hides the constant argument from the optimizer, which could otherwise work out the
        // lookup once and reuse it.
        benchmark::DoNotOptimize(word);
        benchmark::DoNotOptimize(look_up(word));
    }
}

// Reduces the result of front_keyword to its code, so that it fits the Lookup signature.
quillet::TokenCode front_keyword_code(std::string_view word) {
    return quillet::front_keyword(word).code;
}

BENCHMARK_CAPTURE(lookup, istoken_keyword, quillet::istoken, "PRINT");
BENCHMARK_CAPTURE(lookup, istoken_last_keyword, quillet::istoken, "ZONE");
BENCHMARK_CAPTURE(lookup, istoken_front_piece, quillet::istoken, "PRIN");
BENCHMARK_CAPTURE(lookup, istoken_no_keyword, quillet::istoken, "X1");
BENCHMARK_CAPTURE(lookup, istoken_13_characters, quillet::istoken, "ABCDEFGHIJKLM");
BENCHMARK_CAPTURE(lookup, tokensuche_keyword, quillet::tokensuche, "PRINT");
BENCHMARK_CAPTURE(lookup, front_keyword_keyword, front_keyword_code, "PRINT");
// Unlike the case above, more text follows the keyword with no blank between.
BENCHMARK_CAPTURE(lookup, front_keyword_in_word, front_keyword_code, "PRINTX1;A$");
BENCHMARK_CAPTURE(lookup, front_keyword_no_keyword, front_keyword_code, "X1");

}  // namespace

BENCHMARK_MAIN();
