/*
 * Reads path data in one pass into cubic outlines, or gives up with nothing at the first thing it
 * does not take. Read walks the text and hands each command to Command, which reads the arguments
 * through Point and Number and appends to the outline in progress. A moveto starts that outline,
 * and Finish stores it when the next moveto or the end of the data comes. The current point, the
 * start point and the open and closed flags carry the state between commands, so a Reader serves
 * for one text.
 */
#include "svg/simple_path_data.h"

#include <charconv>
#include <cmath>

#include "svg/plain_decimal.h"

namespace vx {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class Reader {
public:
    explicit Reader(std::string_view data) : data_(data) {}

    std::optional<std::vector<CubicOutline>> Read() {
        SkipSpace();
        char command = 0;
        while (at_ < data_.size()) {
            const char c = data_[at_];
            if (IsCommand(c)) {
                command = c;
                ++at_;
                if (!Command(command, true)) return std::nullopt;
            } else if (command && command != 'Z' && command != 'z') {
                // More arguments: the command again (a moveto's are linetos).
                if (command == 'M') command = 'L';
                // In "m 1 1 2 0" the second pair is a relative lineto, so it ends at 3 1.
                if (command == 'm') command = 'l';
                if (!Command(command, false)) return std::nullopt;
            } else {
                return std::nullopt;
            }
            SkipSpace();
        }
        Finish();
        return std::move(outlines_);
    }

private:
    static bool IsCommand(char c) {
        switch (c) {
            case 'M': case 'm': case 'L': case 'l': case 'H': case 'h': case 'V': case 'v':
            case 'C': case 'c': case 'Z': case 'z':
                return true;
            default:
                return false;
        }
    }

    // letter is false when arguments follow without a new letter; just then may a comma stand
    // before them, as in "L 1 2, 3 4".
    bool Command(char command, bool letter) {
        const bool relative = command >= 'a';
        switch (command) {
            case 'M': case 'm': {
                Geom::Point p;
                // Read before current_ is reset, because a relative moveto counts from where the
                // previous subpath left off: after "M 10 10 h 5 z", "m 5 5" starts at 15 15, since
                // Close went back to 10 10.
                if (!Point(&p, relative, !letter)) return false;
                Finish();
                open_ = true;
                outline_ = CubicOutline{};
                outline_.points.reserve(16);  // a few segments, as most subpaths hold
                outline_.points.push_back(p);
                current_ = initial_ = p;
                lastIsLine_ = false;
                return true;
            }
            case 'Z': case 'z':
                // A closepath must end a subpath that holds something, and only a moveto or the
                // end may follow it: anything else is left to the general reader.
                if (!open_ || closed_) return false;
                Close();
                return true;
            default:
                break;
        }
        if (!open_ || closed_) return false;
        if (!letter && !SkipComma()) return false;
        switch (command) {
            case 'L': case 'l': {
                Geom::Point p;
                if (!Point(&p, relative, false)) return false;
                Line(p);
                return true;
            }
            case 'H': case 'h': {
                double x = 0;
                if (!Number(&x)) return false;
                Line(Geom::Point(relative ? current_[Geom::X] + x : x, current_[Geom::Y]));
                return true;
            }
            case 'V': case 'v': {
                double y = 0;
                if (!Number(&y)) return false;
                Line(Geom::Point(current_[Geom::X], relative ? current_[Geom::Y] + y : y));
                return true;
            }
            case 'C': case 'c': {
                Geom::Point c1, c2, end;
                // All three points count from the segment's start, as current_ moves only
                // afterwards: from 10 10, "c 1 1 2 2 3 0" gives 11 11, 12 12 and 13 10.
                if (!Point(&c1, relative, false) || !Separator() || !Point(&c2, relative, false) || !Separator() ||
                    !Point(&end, relative, false))
                    return false;
                outline_.points.insert(outline_.points.end(), {c1, c2, end});
                current_ = end;
                lastIsLine_ = false;
                return true;
            }
            default:
                return false;
        }
    }

    void Line(Geom::Point p) {
        // A straight segment is a cubic with its handles on its ends, so an outline holds one
        // start point plus three for each segment.
        outline_.points.insert(outline_.points.end(), {current_, p, p});
        current_ = p;
        lastIsLine_ = true;
    }

    // A last straight segment back to the start is the closing segment itself.
    void Close() {
        const size_t n = outline_.points.size();
        // "M 0 0 H 10 V 10 L 0 0 Z" has 10 points here and keeps 7. A curve that ends at the start
        // stays, because its handles carry shape.
        if (n >= 4 && lastIsLine_ && outline_.points[n - 1] == initial_) outline_.points.resize(n - 3);
        outline_.closed = true;
        closed_ = true;
        current_ = initial_;
    }

    // A moveto with no segment leaves nothing behind unless closed: "M 5 5 M 0 0 H 1" gives one
    // outline. outline_ is moved from, and the next moveto assigns a fresh one before it is used
    // again.
    void Finish() {
        if (open_ && (outline_.points.size() > 1 || outline_.closed)) outlines_.push_back(std::move(outline_));
        open_ = false;
        closed_ = false;
    }

    bool Point(Geom::Point *p, bool relative, bool moreArguments) {
        if (moreArguments && !SkipComma()) return false;
        double x = 0, y = 0;
        if (!Number(&x) || !Separator() || !Number(&y)) return false;
        *p = relative ? current_ + Geom::Point(x, y) : Geom::Point(x, y);
        return true;
    }

    // Between the arguments of one command: spaces and at most one comma.
    bool Separator() { return SkipComma(); }
    // Gives true with or without a comma, so it can stand in a chain of conditions; a second comma
    // is left for Number to reject.
    bool SkipComma() {
        SkipSpace();
        if (at_ < data_.size() && data_[at_] == ',') {
            ++at_;
            SkipSpace();
        }
        return true;
    }
    void SkipSpace() {
        while (at_ < data_.size() && IsSpace(data_[at_])) ++at_;
    }

    // sign? digits ('.' digits*)? exponent? | sign? '.' digits exponent?, followed by nothing that
    // could continue a number ("1.5.5" and "2e" are left to the general reader).
    bool Number(double *value) {
        SkipSpace();
        // A plain decimal, most numbers of path data, in one reading; anything else below.
        size_t plain = at_;
        if (plain < data_.size() && data_[plain] == '+') ++plain;
        // A minus after a skipped plus would make "+-5" a number, so that goes to the scan below,
        // which rejects it.
        if (const char *end = nullptr; (plain == at_ || plain >= data_.size() || data_[plain] != '-') &&
                                       ReadPlainDecimal(data_.data() + plain, data_.data() + data_.size(), value, &end)) {
            const size_t i = size_t(end - data_.data());
            if (i < data_.size() && (data_[i] == '.' || IsDigit(data_[i]))) return false;
            at_ = i;
            return std::isfinite(*value);
        }
        size_t i = at_;
        if (i < data_.size() && (data_[i] == '+' || data_[i] == '-')) ++i;
        const size_t digitsStart = i;
        while (i < data_.size() && IsDigit(data_[i])) ++i;
        bool digits = i > digitsStart;
        if (i < data_.size() && data_[i] == '.') {
            ++i;
            const size_t fraction = i;
            while (i < data_.size() && IsDigit(data_[i])) ++i;
            // "5." and ".5" pass, a lone "." does not.
            digits = digits || i > fraction;
        }
        if (!digits) return false;
        if (i < data_.size() && (data_[i] == 'e' || data_[i] == 'E')) {
            size_t j = i + 1;
            if (j < data_.size() && (data_[j] == '+' || data_[j] == '-')) ++j;
            const size_t exponent = j;
            while (j < data_.size() && IsDigit(data_[j])) ++j;
            if (j == exponent) return false;
            i = j;
        }
        if (i < data_.size() && (data_[i] == '.' || data_[i] == 'e' || data_[i] == 'E' || IsDigit(data_[i])))
            return false;
        size_t from = at_;
        if (data_[from] == '+') ++from;  // from_chars takes no plus sign; a digit or '.' follows it here
        const auto [end, error] = std::from_chars(data_.data() + from, data_.data() + i, *value);
        // The conversion must use up exactly the text scanned; a number too large for a double,
        // such as 1e999, is declined.
        if (error != std::errc() || end != data_.data() + i || !std::isfinite(*value)) return false;
        at_ = i;
        return true;
    }

    std::string_view data_;
    size_t at_ = 0;
    std::vector<CubicOutline> outlines_;
    CubicOutline outline_;
    // Both stay set from a closepath until Finish, and in that state Command accepts just a
    // moveto.
    bool open_ = false, closed_ = false;
    bool lastIsLine_ = false;  // the subpath's last segment came from L, H or V
    Geom::Point current_{0, 0}, initial_{0, 0};
};

}  // namespace

std::optional<std::vector<CubicOutline>> SimplePathDataOutlines(std::string_view data) { return Reader(data).Read(); }

}  // namespace vx
