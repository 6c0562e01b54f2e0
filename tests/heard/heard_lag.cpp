// The counting sound and the judge of what was heard (heard_lag.h).
#include "tests/heard/heard_lag.h"

#include <algorithm>
#include <cmath>

namespace {
struct point {
    double at_s;   // on the recording's clock
    long frame;    // -1: nothing heard
    double lag_ms; // the recording's clock less the heard frame's moment
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

void heard_count(long frame, int16_t* left_right)
{
    left_right[0] = (int16_t)(1 + frame % heard_block);
    left_right[1] = (int16_t)(1 + frame / heard_block * 256);
}

long heard_frame_at(const std::vector<int16_t>& recording, size_t at)
{
    auto decode = [&](size_t i) -> long {
        int left = recording[2 * i], right = recording[2 * i + 1];
        if (left < 1 || left > heard_block || right < 1 || (right - 1) % 256)
            return -1;
        return (long)(right - 1) / 256 * heard_block + left - 1;
    };
    if (2 * (at + 1) + 1 >= recording.size())
        return -1;
    long here = decode(at);
    return here >= 0 && decode(at + 1) == here + 1 ? here : -1;
}

bool heard_lag(const std::vector<int16_t>& recording, const heard_bound& held, FILE* out, FILE* err)
{
    const size_t frames = recording.size() / 2;

    // Every 100 ms of the recording; the table shows every half second.
    const size_t step = heard_rate / 10;
    std::vector<point> points;
    size_t first = 0, last = 0; // the first and one past the last point where the sound is heard
    for (size_t at = 0; at < frames; at += step) {
        long f = heard_frame_at(recording, at);
        points.push_back({(double)at / heard_rate, f, f < 0 ? 0.0 : ((double)at - (double)f) * 1000.0 / heard_rate});
        if (f >= 0) {
            if (last == 0)
                first = points.size() - 1;
            last = points.size();
        }
    }
    if (last == 0) {
        size_t at = std::min(frames, (size_t)heard_rate * 5);
        std::fprintf(err, "heard: the sound is nowhere in %.1f s of recording (at %.1f s: %d, %d)\n",
            (double)frames / heard_rate, (double)at / heard_rate, at < frames ? recording[2 * at] : 0,
            at < frames ? recording[2 * at + 1] : 0);
        return false;
    }
    // The lags heard among points [from, to), and the level: the median of
    // the sound's second and third seconds.
    auto heard_lags = [&](size_t from, size_t to) {
        std::vector<double> lags;
        for (size_t i = from; i < to && i < last; i++)
            if (points[i].frame >= 0)
                lags.push_back(points[i].lag_ms);
        return lags;
    };
    const size_t judged_from = first + 10;
    std::vector<double> early = heard_lags(judged_from, first + 30);
    if (early.size() < 10) {
        std::fprintf(err, "heard: %zu points heard in the sound's second and third seconds, too few for a level\n",
            early.size());
        return false;
    }
    const double level = median(early);

    const double two_frames = 80, one_frame = 40, back_within_s = 1.5;
    auto off_by = [&](size_t i, double from_level) {
        return points[i].frame < 0 || std::fabs(points[i].lag_ms - from_level) > two_frames;
    };
    // The stall: the first point off the level past the last one heard
    // before the second it was made at. Where its loss stays, the music is
    // level again, at a new level (that of the second after), once the time
    // to come back is past.
    size_t stall = last, settled = last;
    double late_level = level;
    if (held.stall_s >= 0) {
        size_t reached = judged_from;
        for (size_t i = judged_from; i < last; i++)
            if (points[i].frame >= 0 && points[i].frame < (long)held.stall_s * heard_rate)
                reached = i + 1;
        for (stall = reached; stall < last && !off_by(stall, level);)
            stall++;
    }
    if (held.late_ms >= 0 && stall < last) {
        settled = stall;
        while (settled < last && points[settled].at_s < points[stall].at_s + back_within_s - 1e-6)
            settled++;
        std::vector<double> after = heard_lags(settled, settled + 10);
        if (after.size() < 5) {
            std::fprintf(err, "heard: the sound ends within a second of settling after the stall\n");
            return false;
        }
        late_level = median(after);
    }
    auto level_at = [&](size_t i) { return i >= settled ? late_level : level; };

    // Where the music leaves two frames of its level (or stops: a device
    // starved, a stall) and where it is back within one frame. A stall whose
    // loss stays is away until it settles.
    struct excursion {
        size_t from, back; // back == last: never
    };
    std::vector<excursion> away;
    int silent = 0;
    for (size_t i = judged_from; i < last; i++) {
        const point& p = points[i];
        const double off = p.lag_ms - level_at(i);
        const bool open = !away.empty() && away.back().back == last;
        const bool out = off_by(i, level_at(i)) || (held.late_ms >= 0 && i >= stall && i < settled);
        if (p.frame < 0)
            silent++;
        if (out && !open)
            away.push_back({i, last});
        else if (!out && open && (i == settled || std::fabs(off) <= one_frame))
            away.back().back = i;
    }
    std::fprintf(out,
        "recording %.1f s; sound heard from %.1f s to %.1f s; level %.1f ms behind the recording's clock\n",
        (double)frames / heard_rate, points[first].at_s, points[last - 1].at_s, level);
    std::fprintf(out, "   at s  sound s  off level ms\n");
    for (size_t i = judged_from; i < last; i++) {
        const point& p = points[i];
        bool edge = false;
        for (const excursion& e : away)
            edge = edge || i == e.from || i == e.back;
        if ((i - first) % 5 && !edge)
            continue;
        if (p.frame < 0)
            std::fprintf(out, "%7.1f  silent\n", p.at_s);
        else
            std::fprintf(out, "%7.1f  %7.2f  %+6.1f\n", p.at_s, (double)p.frame / heard_rate, p.lag_ms - level);
    }
    // Where the music kept its level (the level in force), the worst of it
    // anywhere and where it ended (against the first level).
    double low = 1e9, high = -1e9, worst = 0, worst_at = points[judged_from].at_s;
    for (size_t i = judged_from, e = 0; i < last; i++) {
        while (e < away.size() && away[e].back <= i)
            e++;
        if (points[i].frame < 0)
            continue;
        const double off = points[i].lag_ms - level;
        if (std::fabs(off) > std::fabs(worst))
            worst = off, worst_at = points[i].at_s;
        if (e == away.size() || i < away[e].from) {
            const double kept = points[i].lag_ms - level_at(i);
            low = std::min(low, kept), high = std::max(high, kept);
        }
    }
    size_t end = last - 1;
    while (points[end].frame < 0)
        end--;
    std::fprintf(out,
        "off its level %+.1f to %+.1f ms where kept; worst %+.1f ms at %.1f s; at the end (%.1f s) %+.1f ms; "
        "%d of %zu points silent; %zu time%s away\n",
        low, high, worst, worst_at, points[end].at_s, points[end].lag_ms - level, silent, last - judged_from,
        away.size(), away.size() == 1 ? "" : "s");

    int bad = 0;
    for (const excursion& e : away) {
        const double from_s = points[e.from].at_s;
        if (e.back == last) {
            // The run may end before the music could come back.
            if (points[last - 1].at_s - from_s < back_within_s) {
                std::fprintf(out, "away at %.1f s, not back by the sound's end\n", from_s);
                continue;
            }
            std::fprintf(err, "heard: away from its level at %.1f s, the music never came back: %+.1f ms at %.1f s\n",
                from_s, points[end].lag_ms - level_at(end), points[end].at_s);
            return false;
        }
        const double took = points[e.back].at_s - from_s;
        if (e.from == stall && held.late_ms >= 0)
            std::fprintf(out, "away at %.1f s: the stall, level again %.1f s later, %+.0f ms late\n", from_s, took,
                late_level - level);
        else
            std::fprintf(out, "away at %.1f s%s, back within %.0f ms %.1f s later\n", from_s,
                e.from == stall ? " (the stall)" : "", one_frame, took);
        if (took > back_within_s + 1e-6)
            bad++;
    }
    if (bad) {
        std::fprintf(err, "heard: %d time%s the music took over %.1f s to come back within %.0f ms of its level\n", bad,
            bad == 1 ? "" : "s", back_within_s, one_frame);
        return false;
    }
    if (held.stall_s >= 0 && stall == last) {
        std::fprintf(err,
            "heard: the stall is not heard: the music stays within %.0f ms of its level after %d s of it\n", two_frames,
            held.stall_s);
        return false;
    }
    if (held.late_ms >= 0 && late_level - level > held.late_ms + one_frame) {
        std::fprintf(
            err, "heard: the stall cost %.0f ms, over its own %d ms and a frame\n", late_level - level, held.late_ms);
        return false;
    }
    return true;
}
