#include "quillet/conversion_rounds.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "line_conversion/image_format.h"
#include "platform/file_replace.h"
#include "platform/threads.h"

namespace quillet {

namespace {

// Where bytes may be cut into two pieces that read as the whole does: after
// the last line end that is sure to be one, a line feed, or a carriage
// return with a byte after it that is no line feed (a CR LF pair is one
// line end, not to be cut in two). 0 when there is none.
std::size_t cut_after_last_line_end(const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t k = size; k > 0; --k) {
        std::uint8_t c = bytes[k - 1];
        // Scanned from the end, a line feed after a carriage return would
        // have been found first.
        if (c == '\n' || (c == '\r' && k < size)) return k;
    }
    return 0;
}

struct Round {
    bool converted = false;              // by a worker, since it was read
    std::unique_ptr<std::uint8_t[]> in;  // the round's bytes
    std::size_t size = 0;                // whole lines, or all that is left of the input
    // Its records, one after another: they take fewer bytes than the lines
    // they come from, but for the shortest lines, and a round whose records
    // do not fit is converted again as they are written.
    std::unique_ptr<std::uint8_t[]> out;
    std::size_t out_size = 0;
    bool sure = false;       // every line converted, and every record fitted `out`
    bool ends_text = false;  // a Ctrl-Z ended the text within it
    unsigned first = 0;      // the numbers of its first and last record
    unsigned last = 0;
    std::uint64_t records = 0;
    std::uint64_t unnumbered = 0;
};

// A round converted as though no line came before it. What comes of it is
// sure when every line converted and every record fitted; whether its first
// number is above the rounds' before is for the merge to tell.
void convert_round(Round& r, std::size_t out_bytes, platform::TextReader& reader, LineState& st) {
    reader.attach({r.in.get(), r.size}, platform::TextPart::within);
    st.max_zeilennr = 0;
    r.out_size = 0;
    r.first = r.last = 0;
    LoopResult loop =
        convert_lines(reader, st, records_to([&r, out_bytes](std::span<const std::uint8_t> record) {
                          if (record.size() > out_bytes - r.out_size) return false;
                          std::memcpy(r.out.get() + r.out_size, record.data(), record.size());
                          r.out_size += record.size();
                          unsigned number = record[0] * 256u + record[1];
                          if (r.first == 0) r.first = number;  // a record's number is never 0
                          r.last = number;
                          return true;
                      }));
    r.sure = loop.end == LoopEnd::input_over;
    r.records = loop.records;
    r.unnumbered = loop.unnumbered;
    r.ends_text = reader.offset() < r.size;
}

// What a worker converts with, made before it starts, so that a worker
// never fails for want of memory.
struct WorkerState {
    platform::TextReader reader;
    LineState line;
};

// Hands on the records that lie one after another in `records`, one at a
// time, as the loop on one thread hands them on: the output takes the same
// pieces, and a write that fails, fails at the same record.
bool hand_on_each(const RecordTaker& take, const std::uint8_t* records, std::size_t size) {
    for (std::size_t at = 0; at < size;) {
        std::size_t bytes = record_header_bytes + records[at + 2];
        if (!take({records + at, bytes})) return false;
        at += bytes;
    }
    return true;
}

class Rounds {
  public:
    Rounds(platform::TextReader& source, LineState& line, const RecordTaker& take, RoundPlan plan)
        : source_(source), line_(line), take_(take), plan_(plan) {}
    Rounds(const Rounds&) = delete;
    Rounds& operator=(const Rounds&) = delete;
    ~Rounds() { stop_workers(); }

    LoopResult run();

  private:
    Round& slot(std::uint64_t round) { return slots_[round % slots_.size()]; }
    bool make_buffers();
    bool start_workers();
    void stop_workers();
    void work(WorkerState& state);
    void publish(Round& r, std::size_t size);
    bool merge_next();
    bool drain();
    bool merge(Round& r);
    LoopResult rest_on_this_thread(const Round& r, std::size_t size);

    platform::TextReader& source_;
    LineState& line_;
    const RecordTaker& take_;
    RoundPlan plan_;
    std::vector<Round> slots_;  // as many as the workers, and two more being read and merged
    std::vector<std::unique_ptr<WorkerState>> worker_states_;
    std::vector<std::thread> workers_;
    std::unique_ptr<platform::TextReader> again_;  // for a round converted again
    LoopResult result_;

    std::uint64_t merged_ = 0;  // rounds merged, which only this thread does
    std::mutex mutex_;          // guards what follows, and whether each round is converted
    std::condition_variable changed_;
    std::uint64_t read_ = 0;        // rounds read, for the workers to take in turn
    std::uint64_t converting_ = 0;  // rounds a worker has taken
    bool stopping_ = false;
};

// Everything the rounds take, at once, before any is read into; false,
// with the loop on one thread to do the work, when the memory is not there.
bool Rounds::make_buffers() {
    try {
        slots_.resize(plan_.workers + 2);
        for (Round& r : slots_) {
            // Left as they are: each is written before it is read.
            r.in.reset(new std::uint8_t[plan_.round_bytes]);
            r.out.reset(new std::uint8_t[plan_.round_bytes]);
        }
        for (unsigned k = 0; k < plan_.workers; ++k)
            worker_states_.push_back(std::make_unique<WorkerState>());
        workers_.reserve(plan_.workers);
        again_ = std::make_unique<platform::TextReader>();
    } catch (const std::bad_alloc&) {
        slots_.clear();
        worker_states_.clear();
        return false;
    }
    return true;
}

// As many workers as start do the work; with none, this thread does.
bool Rounds::start_workers() {
    if constexpr (!platform::runs_threads) return false;
    platform::start_threads_without_ending_signals([this] {
        try {
            for (std::unique_ptr<WorkerState>& state : worker_states_)
                workers_.emplace_back(&Rounds::work, this, std::ref(*state));
        } catch (const std::system_error&) {
        }
    });
    return !workers_.empty();
}

void Rounds::stop_workers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
}

void Rounds::work(WorkerState& state) {
    for (;;) {
        Round* r = nullptr;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || converting_ < read_; });
            if (stopping_) return;
            r = &slot(converting_++);
        }
        convert_round(*r, plan_.round_bytes, state.reader, state.line);
        {
            std::lock_guard lock(mutex_);
            r->converted = true;
        }
        changed_.notify_all();
    }
}

void Rounds::publish(Round& r, std::size_t size) {
    r.size = size;
    {
        std::lock_guard lock(mutex_);
        r.converted = false;
        ++read_;
    }
    changed_.notify_all();
}

// Waits for the next round to be converted and merges it; false when the
// loop has come to its end.
bool Rounds::merge_next() {
    Round& r = slot(merged_);
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&r] { return r.converted; });
    }
    bool goes_on = merge(r);
    ++merged_;
    return goes_on;
}

bool Rounds::drain() {
    while (merged_ < read_) {
        if (!merge_next()) return false;
    }
    return true;
}

// A round whose records follow those before it is written as it is;
// any other is converted again from the line state as it stands, record
// by record, which also finds the line that ends the loop.
bool Rounds::merge(Round& r) {
    if (r.sure && (r.records == 0 || r.first > line_.max_zeilennr)) {
        if (!hand_on_each(take_, r.out.get(), r.out_size)) {
            result_.end = LoopEnd::stopped;
            return false;
        }
        if (r.records > 0)
            line_.zeilennummer = line_.max_zeilennr = static_cast<std::uint16_t>(r.last);
        result_.records += r.records;
        result_.unnumbered += r.unnumbered;
        return !r.ends_text;
    }
    again_->attach({r.in.get(), r.size}, platform::TextPart::within);
    LoopResult loop = convert_lines(*again_, line_, records_to(take_));
    result_.records += loop.records;
    result_.unnumbered += loop.unnumbered;
    if (loop.end != LoopEnd::input_over) {
        result_.end = loop.end;
        result_.failed = loop.failed;
        return false;
    }
    return again_->offset() == r.size;
}

// What is left, from the round's first `size` bytes on, read as the text it
// continues on this thread: every round before is merged first.
LoopResult Rounds::rest_on_this_thread(const Round& r, std::size_t size) {
    stop_workers();
    source_.read_next({r.in.get(), size});
    LoopResult loop = convert_lines(source_, line_, records_to(take_));
    loop.records += result_.records;
    loop.unnumbered += result_.unnumbered;
    return loop;
}

LoopResult Rounds::run() {
    if (plan_.workers == 0 || !make_buffers())
        return convert_lines(source_, line_, records_to(take_));
    Round* r = &slot(0);
    platform::TakenBytes taken = source_.take_bytes(r->in.get(), plan_.round_bytes);
    if (taken.input_over || !start_workers()) return rest_on_this_thread(*r, taken.count);
    for (std::uint64_t round = 0;; ++round) {
        std::size_t cut = cut_after_last_line_end(r->in.get(), taken.count);
        if (taken.input_over && !taken.failed) {
            publish(*r, taken.count);
            break;
        }
        // A read error, or a line longer than a round: read on this thread,
        // as the loop on one thread reads it, from here on.
        if (taken.failed || cut == 0) {
            if (!drain()) return result_;
            return rest_on_this_thread(*r, taken.count);
        }
        publish(*r, cut);
        while (read_ - merged_ == slots_.size()) {
            if (!merge_next()) return result_;
        }
        const Round& before = *r;
        r = &slot(round + 1);
        std::size_t carried = taken.count - cut;
        std::memcpy(r->in.get(), before.in.get() + cut, carried);
        taken = source_.take_bytes(r->in.get() + carried, plan_.round_bytes - carried);
        taken.count += carried;
    }
    drain();
    return result_;
}

}  // namespace

RoundPlan round_plan_here(std::uint64_t source_bytes) {
    RoundPlan plan;
    unsigned cores = std::thread::hardware_concurrency();
    plan.workers = cores > 1 ? std::min(cores - 1, max_workers) : 0;
    if (source_bytes <= plan.round_bytes || !platform::runs_threads) plan.workers = 0;
    return plan;
}

LoopResult convert_in_rounds(platform::TextReader& source, LineState& line, const RecordTaker& take,
                             RoundPlan plan) {
    Rounds rounds(source, line, take, plan);
    return rounds.run();
}

}  // namespace quillet
