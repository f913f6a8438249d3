// Any bytes as a program renumbered in memory by the renumbering library, as
// the language server renumbers the text it holds: no file, no stream, the
// renumbered text spliced from the new numbers; held to the rules of
// renumbering_checks.h.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fuzz/renumbering_checks.h"
#include "renumbering/new_numbers.h"
#include "renumbering/renumbering.h"

namespace {

using quillet::renumbering::NewNumber;

quillet::fuzz::Renumbered renumber(const std::string& source,
                                   const quillet::oracle::Renumbering& how) {
    quillet::renumbering::RenumberingState st;
    st.program = std::span(reinterpret_cast<const std::uint8_t*>(source.data()), source.size());
    st.options = {how.start, how.step, how.from, how.to};
    if (!quillet::renumbering::renumber(st)) return {1, {}, st.refusal.message};
    quillet::fuzz::Renumbered run;
    std::size_t done = 0;
    quillet::renumbering::NewNumbers numbers(st);
    for (NewNumber n; numbers.next(n);) {
        run.out.append(source, done, static_cast<std::size_t>(n.offset) - done);
        run.out += std::string_view(quillet::renumbering::Decimal(n.number));
        done = static_cast<std::size_t>(n.offset) + n.length;
    }
    run.out.append(source, done);
    return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quillet::fuzz::check_renumbering(data, size, renumber);
    return 0;
}
